/*
 * Defines the fixed list of scenes the screenshot tool and the drawing tests use. Each scene pairs
 * a play function, which drives a game on the headless pump with key presses and waits, with a
 * predicate that reads the model to confirm the described moment was reached. SceneGame plays its
 * scene with kSceneSeed first and only then builds the QtBinding over the finished game, so grab
 * shows a board that no longer changes. scene() finds one by file name.
 */
#include "scenes.h"

#include <QWidget>
#include <stdexcept>
#include <string>

#include "support/scenario.h"
#include "ui/board.h"

namespace qf::testing {

namespace {

// Picked for a board that reads well: the topic prompt and the questions drawn with it.
constexpr std::uint32_t kSceneSeed = 7;
// Run-down ticks of a gibberish question until its second clue shows.
constexpr int kSecondClueTicks = 21;
// The final round's ticker flashes its first name after one period.
constexpr int kFirstNameMs = 1500;

void at_start(HeadlessPump& pump) { pump.start(); }

// Seats Ophelia, then types Horatio's name without pressing Enter, so the box still holds it when
// the predicate reads it.
void name_prompts(HeadlessPump& pump) {
    pump.start();
    pump.press(U'3');
    pump.advance(1000);
    pump.type("Ophelia");
    pump.enter();
    pump.advance(1000);
    pump.type("Horatio");
}

// Seats three players, then waits 3000 ms for the topic prompt to come up.
void topic_choice(HeadlessPump& pump) {
    pump.start();
    seat_players(pump, {"Ophelia", "Horatio", "Laertes"});
    pump.advance(3000);
}

// Picks topic 1, then lets the question count down for two more seconds.
void multiple_choice(HeadlessPump& pump) {
    topic_choice(pump);
    pump.press(U'1');
    wait_for_question(pump);
    pump.advance(2000);
}

// Picks topic 1 and stops 600 ms into the round card, before the first question.
void round_card(HeadlessPump& pump) {
    topic_choice(pump);
    pump.press(U'1');
    // "Round" has fallen and the number slid in; the card holds for a second.
    pump.advance(600);
}

void gibberish(HeadlessPump& pump) {
    topic_choice(pump);
    play_to(pump, 3);
    // Question 3's draw is a gibberish item, and a new draw enters the third slot.
    pump.press(U'3');
    wait_for_question(pump);
    // Waits 21 × 1000 + 500 = 21500 ms, which lands half a tick past the second clue and before
    // the third.
    pump.advance(kSecondClueTicks * 1000 + 500);
}

void final_round(HeadlessPump& pump) {
    topic_choice(pump);
    play_to(pump, 15);
    pump.press(U'1');
    wait_for_question(pump);
    // Waits 1500 + 500 = 2000 ms, which is half a period after the ticker's first name.
    pump.advance(kFirstNameMs + 500);
}

// The board is up only while the black card is not shown over it.
bool board_up(HeadlessPump& pump) { return pump.board().visible() && !pump.black().visible(); }

// Scenes render in this order; each predicate checks both the state and the widgets the caption
// promises.
constexpr Scene kScenes[] = {
    {"board-at-start", "The board at start: how many players?", at_start,
     [](HeadlessPump& p) {
         return board_up(p) && p.board().state_is(state::PNumber) && p.board().lblPNumber.visible();
     }},
    {"name-prompts", "Three players: Ophelia is seated, Horatio types his name", name_prompts,
     [](HeadlessPump& p) {
         const FrmGame& b = p.board();
         return board_up(p) && b.state_is(state::Name) && b.txtInput.visible() && b.txtInput.text() == "Horatio";
     }},
    {"topic-choice", "Three topics, and a player named to pick one", topic_choice,
     [](HeadlessPump& p) {
         const FrmGame& b = p.board();
         return board_up(p) && b.state_is(state::CTopic1) && b.lblTopic3.visible() && b.lblAPlayer.visible();
     }},
    {"multiple-choice-question", "A multiple-choice question counting down", multiple_choice,
     [](HeadlessPump& p) {
         const FrmGame& b = p.board();
         // The two question scenes are told apart by intQuestion: at most 1000 here, above 1000
         // for the gibberish scene.
         return board_up(p) && b.state_is(state::Question) && b.intQuestion <= 1000 && b.lblChoice4.visible();
     }},
    {"gibberish-question", "A gibberish question, its value running down as clues appear", gibberish,
     [](HeadlessPump& p) {
         const FrmGame& b = p.board();
         return board_up(p) && b.state_is(state::Question) && b.intQuestion > 1000 && b.lblClue2.visible() &&
                !b.lblClue3.visible();
     }},
    {"final-round", "The final round: a description, and the names flashing up", final_round,
     [](HeadlessPump& p) {
         FrmGame& b = p.board();
         bool name_shown = false;
         // Checks the nine subject name labels, since any one of them may be the name flashing.
         for (int k = 1; k <= 9; ++k) {
             name_shown = name_shown || b.subject_name(k)->visible();
         }
         return board_up(p) && b.lblr.number() == 15 && b.state_is(state::Question) && b.lblVesk.visible() &&
                name_shown;
     }},
    {"round-card", "The card before the first question", round_card,
     [](HeadlessPump& p) {
         // The round card is read from the black form, not the board, because it covers the board.
         const FrmBlack& c = p.black();
         return c.visible() && c.lblQuestion.reads("Round") && c.lblQNumber.visible();
     }},
};

}  // namespace

std::span<const Scene> scenes() { return kScenes; }

// Looks through the scenes in order and throws std::invalid_argument for a name that is not in the
// list.
const Scene& scene(std::string_view file) {
    for (const Scene& s : kScenes) {
        if (s.file == file) {
            return s;
        }
    }
    throw std::invalid_argument("no scene " + std::string(file));
}

// The pump is built with the fixed seed and the scene is played before the binding exists, so the
// binding mirrors the end state.
SceneGame::SceneGame(const Scene& scene) : pump_(kSceneSeed) {
    scene.play(pump_);
    binding_ = std::make_unique<QtBinding>(pump_.game());
}

SceneGame::~SceneGame() = default;

QImage SceneGame::grab() const {
    QWidget* window = binding_->visible_window();
    // A null QImage when no window is visible. Otherwise the grab is converted to RGB32, so pixel
    // reads do not depend on the backing store's format.
    return window == nullptr ? QImage() : window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace qf::testing
