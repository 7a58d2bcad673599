#pragma once

// The players every test, bench and fuzzer that plays like people shares, in
// one of three styles. Mashers are players at a party: they mash the whole
// keyboard at random moments, type and paste rubbish and hostile names, leave
// message boxes open for a while, and, when the game has waited on them long
// enough, make the move it waits for. Rushers make the awaited move at once.
// People play along: they think, buzz, answer right or wrong, type their names
// and answers, read the boxes, and now and then press a key that means nothing.
// Never Escape: their games run to the end.

#include <cstdint>
#include <deque>
#include <random>
#include <string>

#include "headless/headless_pump.h"

namespace qf::testing {

struct PlayerStyle {
    // How long the game may wait on the players before they make the move it waits for.
    std::int64_t patience_ms;
    // The longest pause between two actions.
    std::int64_t longest_pause_ms;
    // The longest a message box stays open.
    std::int64_t longest_box_ms;
    // Buzzes one gibberish question takes before the players leave its buzz keys alone:
    // each buzz stands its run-down still, so without a limit it could stand forever.
    int buzzes_per_gibberish;
    // Whether they mash keys and paste rubbish; otherwise they play along.
    bool mashes = true;
};

// Key mashers: the soak's players.
inline constexpr PlayerStyle kMashers{20'000, 5'000, 8'000, 3};
// Players in a hurry, who always make the awaited move at once: they finish a game cheaply.
inline constexpr PlayerStyle kRushers{0, 50, 20, 1};
// People playing along, as the parked-polls test and the whole-game bench want them.
inline constexpr PlayerStyle kPeople{0, 6'000, 2'500, 3, false};

// How long each phase can last once the players have made their move, from the
// game's own timers. The cards are two slides of 1.32 s (twelve 10 ms steps down,
// twenty in from the side, then 1 s), or one slide and the 1.5 s special card.
namespace phase {
inline constexpr std::int64_t kCountTiles = 300;         // three tiles, seven 10 ms steps each
inline constexpr std::int64_t kNamePrompt = 400;         // a prompt slides in: at most 28 steps of 10 ms
inline constexpr std::int64_t kWelcome = 2'000;          // under 80 scroll steps of 10 ms, then 1 s
inline constexpr std::int64_t kCards = 3'000;            // at most 2.82 s
inline constexpr std::int64_t kPoll = 10;                // the 1 ms and 5 ms polls that carry a phase on
inline constexpr std::int64_t kTick = 1'000;             // the question countdown
inline constexpr std::int64_t kReading = 20 * kTick;     // 15 ticks, or a buzz after 14 and six more
inline constexpr std::int64_t kRunDown = 50 * kTick;     // a gibberish value runs out in 50 ticks
inline constexpr std::int64_t kBuzzStall = 30 * kTick;   // 25 typing ticks, then a 5 s result or 1 s and a tick
inline constexpr std::int64_t kReveal = 7'000 + kTick;   // the answer shown after "Too bad!"
inline constexpr std::int64_t kFinalRound = 80 * 1'500;  // ten targets of eight 1.5 s ticks
inline constexpr int kMultipleChoiceBoxes = 2;           // "WRONG" and the right answer, say
inline constexpr int kQuestions = 14;
inline constexpr int kGibberishQuestions = 2;  // items drawn at questions 3 and 10
inline constexpr int kMostPlayers = 3;
}  // namespace phase

// The longest a whole game can take with these players, from the count question
// to the end of the program. A wait on the players is seen at their next action
// and ended at the first action after their patience: at most two pauses more.
// Each phase after it is bounded by its timers and its message boxes.
constexpr std::int64_t longest_game_ms(const PlayerStyle& s) {
    using namespace phase;
    const std::int64_t wait = s.patience_ms + 2 * s.longest_pause_ms + kPoll;
    const std::int64_t box = s.longest_box_ms;
    const std::int64_t setup = wait + kCountTiles + kMostPlayers * (kNamePrompt + wait + box) + kWelcome;
    const std::int64_t multiple_choice = wait + kCards + kReading + kMultipleChoiceBoxes * box + kPoll;
    const std::int64_t gibberish =
        wait + kCards + kRunDown + s.buzzes_per_gibberish * (kBuzzStall + box) + box + kReveal + kPoll;
    const std::int64_t final_round = wait + kCards + kFinalRound + 2 * box + kPoll;
    return setup + (kQuestions - kGibberishQuestions) * multiple_choice + kGibberishQuestions * gibberish + final_round;
}

class RandomPlayer {
public:
    // first_name: the name the first player enters, or null for a random one.
    RandomPlayer(HeadlessPump& pump, std::uint32_t seed, const PlayerStyle& style,
                 const std::string* first_name = nullptr);

    // One action after a random pause: a few milliseconds, a second or two, or now and then longer.
    void act();
    // How long the next message box stays open.
    std::int64_t box_delay();
    // The awaited move, if the game waits on the players for one now.
    bool make_awaited_move();

    // The last actions, one a line, for a failure report.
    [[nodiscard]] std::string recent_actions() const;

private:
    // An action of players who play along.
    void play_along(const TextBox* focus);
    void key(char32_t ch);
    void keys(std::string_view utf8);
    void keys(const std::u32string& text);
    void paste(std::string_view text);
    char32_t random_key();
    char32_t live_buzz_key();
    std::u32string random_text(int length);
    std::int64_t pause();
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }
    void note(std::string what);

    HeadlessPump& pump_;
    FrmGame& board_;
    PlayerStyle style_;
    std::mt19937 rng_;
    const std::string* first_name_;
    int names_entered_ = 0;
    const TextBox* named_box_ = nullptr;

    // What the game waits on and since when.
    std::string waiting_on_;
    std::int64_t waiting_since_ = 0;
    // Buzzes taken by the gibberish question standing at this question number.
    std::int64_t buzz_question_ = -1;
    int buzzes_ = 0;

    std::deque<std::string> recent_;
};

}  // namespace qf::testing
