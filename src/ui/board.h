#pragma once

// frmGame, the board: every control of the game with the values it is
// created with, and the game's variables. Its handlers are defined in the
// folder of the subsystem that owns them.

#include <cstdint>
#include <string>

#include "core/questions.h"
#include "core/states.h"
#include "ui/controls.h"

namespace qf {

struct Game;

inline constexpr Color kRound1Color = 0xFFC080;
inline constexpr Color kRound2Color = 0x8080FF;
inline constexpr Color kFinalColor = 0x000000;
inline constexpr Color kPlateRest = 0x80FFFF;
inline constexpr Color kGreen = 0x00FF00;
inline constexpr Color kRed = 0xFF0000;
inline constexpr Color kChoiceYellow = 0xFFFF00;

// The final round, and the game, end once more than this many targets have finished.
inline constexpr int kFinishedTargetsBeforeEnd = 9;

// The board's plain variables: 16-bit integers and owned texts. Kept apart
// so that a driver can tell whether a poll tick changed any of them.
struct BoardVariables {
    std::int16_t intPlayers = 0;
    // The player answering, 1 left, 2 middle, 3 right; 0 while nobody is.
    std::int16_t intPlayer = 0;
    std::string strQuestion;
    // A multiple-choice item's four choices, a gibberish item's four accepted
    // answers; in the final round the caught marks of subjects 1 to 4.
    std::string strChoice1, strChoice2, strChoice3, strChoice4;
    // The correct choice's number, or the gibberish answer as shown; in the
    // final round subject 5's caught mark.
    std::string strAnswer;
    // The final round's caught marks of subjects 6 to 9.
    std::int16_t intUsed6 = 0, intUsed7 = 0, intUsed8 = 0, intUsed9 = 0;
    // The final round's caught subjects, bit s for subject s: what the round reads. The marks above are
    // written beside it, as the round's state has always shown them.
    std::uint16_t caught_subjects = 0;
    // The subject the final round's ticker shows.
    std::int16_t intTicker = 0;
    // A gibberish item's three clues; in the final round the three category
    // numbers drawn for the topic choice.
    std::string strClue1, strClue2, strClue3;
    // The id of the item asked (gibberish ids above kGibberishIdBase); while
    // the final round's topics are loaded, a count of loader ticks; then 0.
    std::int16_t intQuestion = 0;
    std::string strTopic;
    // intPickA: the item drawn for topic 1 at the start, then the final
    // round's target subject (0 once all are caught). intPickB: topic 2's.
    std::int16_t intPickA = 0, intPickB = 0;
    std::int16_t intPickQ[kFinalQuestion] = {};  // intPickQ1 to intPickQ14 at [1] to [14]
    // The final round's chosen category; while topics load, the one being read.
    std::int16_t intCategory = 0;
    // The final round's target subject, 1 to 9, as drawn.
    std::int16_t intSubject = 0;
    std::int16_t intQuestionCount = 0, intGibberishCount = 0, intCategoryCount = 0;
    // The item id (a category number in the final round) behind topic slots 1 to 3.
    std::int16_t intSlot1 = 0, intSlot2 = 0, intSlot3 = 0;
    // The loaded item's value, before the round doubles it.
    std::int16_t intValue = 0;

    friend bool operator==(const BoardVariables&, const BoardVariables&) = default;
};

// Whether player n's plate is in play with this many players: one player plays on the middle plate,
// two on the left and right ones, three on all.
[[nodiscard]] constexpr bool plate_in_play(int player, int players) {
    switch (players) {
        case 1: return player == 2;
        case 2: return player == 1 || player == 3;
        case 3: return player >= 1 && player <= 3;
        default: return false;
    }
}

// The plate of the n-th player named: one player plays on the middle plate, two on the left and right ones,
// three on all in order; 0 for a player beyond the count.
[[nodiscard]] constexpr int plate_of_player(int n, int players) {
    if (n < 1 || n > players || players > 3) {
        return 0;
    }
    return players == 1 ? 2 : players == 2 ? (n == 1 ? 1 : 3) : n;
}

class FrmGame : public Screen, public BoardVariables {
public:
    explicit FrmGame(Game& game);

    // Player-count chooser.
    Label lblPNumber, lbl1P, lbl2P, lbl3P;
    // Name prompts and the name box.
    Label lblName1, lblName2, lblName3;
    TextBox txtInput;
    // Name plates and score plates.
    Label lblName10, lblName20, lblName30;
    Label lblQ, lblB, lblP;
    // Round, countdown and value line.
    // lblQNumber: the round, 1 or 2; in the final round the targets finished.
    // lblTimer: a countdown's seconds; in the final round the target's ticks.
    // lblValue: the question's value; in the final round the ticker's subject.
    Label lblRound, lblQNumber, lblTimer, lblFor, lblValue;
    Label lblAPlayer;
    // Topic list and choices.
    Label lbl1, lbl2, lbl3, lblTopic1, lblTopic2, lblTopic3;
    Label lblQuestion, lbl4, lblChoice1, lblChoice2, lblChoice3, lblChoice4;
    // Gibberish question.
    TextBox txtGAnswer;
    Label lblClue1, lblClue2, lblClue3;
    // Final round.
    Label lblVesk, lblCA, lblCB, lblCC, lblCD, lblCE, lblCF, lblCG, lblCH, lblCI;
    // Hidden labels that carry the game's state.
    // lblCheckpoint: the state's name. lblr: the question number, 0 to 15.
    // lblG: 0 for a multiple-choice question, 1 for a gibberish one, 2 for the final round.
    Label lblCheckpoint, lblr, lblG;

    Timer tmrQList, tmrQNumber, tmrTimer, tmrPost, tmrGAnswer, tmrMonColor;
    Timer tmrName1, tmrName2, tmrName3, tmrP1Anim, tmrP2Anim, tmrP3Anim;

    [[nodiscard]] bool state_is(State s) const { return lblCheckpoint.reads(s.name); }
    void set_state(State s) { lblCheckpoint.set_caption(s.name); }

    // The player whose plate the key buzzes (q left, b middle, p right), or 0.
    [[nodiscard]] static int buzzer(char16_t key);
    // The key that buzzes player n's plate, or 0 for any other n.
    [[nodiscard]] static char16_t plate_key(int player);
    // Player n (1 left, 2 middle, 3 right) plays on these plates; nullptr for
    // any other n, such as 0 while nobody holds the turn.
    [[nodiscard]] Label* score_plate(int player);
    [[nodiscard]] Label* name_plate(int player);
    [[nodiscard]] const Label* score_plate(int player) const;
    [[nodiscard]] const Label* name_plate(int player) const;
    // Choice n, 1 to 4, of a multiple-choice question; nullptr for any other n.
    [[nodiscard]] Label* choice(int n);
    [[nodiscard]] const Label* choice(int n) const;
    // The final round's name label of subject n, 1 to 9; nullptr for any other n.
    [[nodiscard]] Label* subject_name(int n);
    [[nodiscard]] const Label* subject_name(int n) const;

    // The question asked or last asked, 0 before the first.
    [[nodiscard]] int question_number() const { return static_cast<int>(lblr.number()); }
    [[nodiscard]] bool final_round() const { return question_number() == kFinalQuestion; }
    // The item asked is a gibberish one, answered with a typed line.
    [[nodiscard]] bool gibberish() const { return is_gibberish_id(intQuestion); }
    // The final round's name on show, nullptr while none is.
    [[nodiscard]] const Label* name_on_show() const;
    // The plate whose name the name box asks for, 0 while no name is asked.
    [[nodiscard]] int plate_being_named() const;
    // The final round has run all its targets: the game is over.
    [[nodiscard]] bool over() const;

    // core/startup.cpp
    void Form_Load();
    void Form_Unload();
    // core/checkpoint.cpp
    void lblCheckpoint_Change();
    void Form_KeyPress(char16_t key);
    // core/draw.cpp
    void draw_question();
    void count_final_categories();
    void place_final_category();
    void convey_topics();
    void choose_topic(char16_t key);
    // content/loader.cpp
    void tmrQList_Timer();
    // ui/plates.cpp
    void lblQ_Change();
    void lblB_Change();
    void lblP_Change();
    void tmrMonColor_Timer();
    void tmrQNumber_Timer();
    // rounds/setup.cpp
    void count_key(char16_t key);
    void tmrP1Anim_Timer();
    void tmrP2Anim_Timer();
    void tmrP3Anim_Timer();
    void tmrName1_Timer();
    void tmrName2_Timer();
    void tmrName3_Timer();
    void txtInput_KeyDown(int key, int shift);
    void lblName10_Change();
    void lblName20_Change();
    void lblName30_Change();
    // ui/plates.cpp: a scoring step, flashing the plate green or red.
    void credit(int player, std::int64_t points);
    void charge(int player, std::int64_t points);
    // rounds/multiple_choice.cpp
    void buzz(char16_t key);
    void answer(char16_t key);
    void announce_correct_choice();
    void tmrTimer_Timer();
    // rounds/gibberish.cpp
    void gibberish_tick();
    void txtGAnswer_KeyDown(int key, int shift);
    void tmrGAnswer_Timer();
    // rounds/final_round.cpp
    void tmrPost_Timer();
    void final_buzz(char16_t key);
    void draw_target();
    [[nodiscard]] bool caught(int subject) const;
    void mark_caught(int subject);
    // rounds/game_over.cpp
    void announce_game_over();

private:
    void wire();

    Game& game_;
};

}  // namespace qf
