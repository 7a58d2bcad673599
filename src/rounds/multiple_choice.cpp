/*
 * Plays a multiple-choice question, and the buzz that claims any question. A buzz picks the
 * answering player; then a number key from 1 to 4 is judged against strAnswer's leading number,
 * crediting or charging the question's value. tmrTimer drives both countdowns, the one for
 * answering and the one for nobody buzzing, and hands gibberish questions to gibberish_tick. Every
 * ending goes to state CTopic with the score flash started.
 */
#include <array>
#include <string>

#include "core/game.h"
#include "rounds/messages.h"

namespace qf {

namespace {

// Indexed by the right choice's number minus one; the choice's caption is appended after the
// comma.
constexpr std::array<std::string_view, 4> kCorrectWas{
    "The correct answer was number one, ",
    "The correct answer was number two, ",
    "The correct answer was number three, ",
    "The correct answer was number four, ",
};

constexpr std::string_view kCorrect = "CORRECT!";
constexpr std::string_view kWrong = "WRONG";

constexpr int kAnswerSeconds = 6;
constexpr int kTypingSeconds = 25;

}  // namespace

void FrmGame::buzz(char16_t key) {
    const int player = buzzer(key);
    // Keys that name no plate, or a plate not in play for this number of players, are ignored.
    if (!plate_in_play(player, intPlayers)) {
        return;
    }
    // A pending result or the reveal belongs to whoever answered; the box is the only way in.
    if (is_gibberish_id(intQuestion) && txtGAnswer.visible()) {
        return;
    }
    intPlayer = static_cast<std::int16_t>(player);
    std::string prompt = "Answer ";
    prompt.append(name_plate(intPlayer)->caption());
    lblAPlayer.set_caption(prompt);
    lblAPlayer.show();
    // A gibberish answer is typed, not keyed, so the state is left alone and gibberish_tick counts
    // the 25 down.
    if (!is_gibberish_id(intQuestion)) {
        set_state(state::Answer);
        lblTimer.set_number(kAnswerSeconds);
    } else {
        txtGAnswer.set_enabled(true);
        txtGAnswer.show();
        lblTimer.set_number(kTypingSeconds);
    }
}

void FrmGame::answer(char16_t key) {
    // Only keys 1 to 4 end the answer; any other key leaves the countdown running.
    if (key < u'1' || key > u'4') {
        return;
    }
    const int chosen = key - u'0';
    tmrTimer.stop();
    if (chosen == leading_number(strAnswer)) {
        credit(intPlayer, lblValue.number());
        choice(chosen)->set_back_color(kGreen);
        game_.message(kCorrect);
    } else {
        charge(intPlayer, lblValue.number());
        choice(chosen)->set_back_color(kRed);
        game_.message(kWrong);
        announce_correct_choice();
    }
    tmrMonColor.start();
    set_state(state::CTopic);
}

// An answer the bank does not number 1 to 4 has no correct choice to announce.
void FrmGame::announce_correct_choice() {
    const auto n = leading_number(strAnswer);
    // choice returns null outside 1 to 4, which also keeps the kCorrectWas index in range below.
    Label* correct = choice(static_cast<int>(n));
    if (correct == nullptr) {
        return;
    }
    correct->set_back_color(kGreen);
    std::string text(kCorrectWas[static_cast<std::size_t>(n - 1)]);
    text.append(correct->caption());
    game_.message(text);
}

void FrmGame::tmrTimer_Timer() {
    if (is_gibberish_id(intQuestion)) {
        if (state_is(state::Question)) {
            gibberish_tick();
        }
        return;
    }
    if (state_is(state::Answer)) {
        // Compared as caption text: set to 6, five ticks take it to 1 and the sixth times out,
        // about six seconds at tmrTimer's 1000 ms.
        if (!lblTimer.reads("1")) {
            lblTimer.set_number(lblTimer.number() - 1);
            return;
        }
        lblTimer.set_caption("0");
        tmrTimer.stop();
        announce_correct_choice();
        game_.message(kTooLate);
        charge(intPlayer, lblValue.number());
        tmrMonColor.start();
        lblTimer.hide();
        set_state(state::CTopic);
    } else if (state_is(state::Question) && lblr.number() < kFinalQuestion) {
        if (!lblTimer.reads("1")) {
            lblTimer.show();
            lblTimer.set_number(lblTimer.number() - 1);
            return;
        }
        // Nobody buzzed: the answer is shown and nobody scores.
        lblTimer.set_caption("0");
        tmrTimer.stop();
        announce_correct_choice();
        tmrMonColor.start();
        lblTimer.hide();
        set_state(state::CTopic);
    }
}

}  // namespace qf
