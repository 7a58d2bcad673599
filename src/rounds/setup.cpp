/*
 * Takes the players through setup. A count key from 1 to 3 collapses the count tiles, then a name
 * prompt slides in, and each Enter in txtInput takes one player's name before the next prompt
 * slides in. One player takes the middle plate, two players take the outer plates, and three take
 * all three. After the last name the state becomes Intro, the board hides and frmBlack shows.
 */
#include "core/game.h"

namespace qf {

namespace {

// The box text shown for a missing name, and the name put in its place.
struct DefaultName {
    std::string_view message;
    std::string_view name;
};

constexpr DefaultName kSinglePlayer{"No name?  Fine.  Now you're Rosencrantz.", "Rosencrantz"};
constexpr DefaultName kFirstOfMany{"No name?  Okay, your new name is Flower Kid.", "Flower Kid"};
constexpr DefaultName kSecondOfTwo{"No name?  Okay.  We'll make you Gertrude.", "Gertrude"};
constexpr DefaultName kSecondOfThree{"No name?  Alright.  Your new name is Bird Brain.", "Bird Brain"};
constexpr DefaultName kThirdOfThree{"No name?  Fine.  You'll be Claudius.", "Claudius"};

constexpr std::string_view kNoNameTitle = "No name!";

constexpr int kSlideStep = 200;
constexpr int kCollapseStep = 40;
// A tile this thin or thinner has collapsed.
constexpr int kTileGone = 80;

}  // namespace

void FrmGame::count_key(char16_t key) {
    // The count prompt hides on any key, even one that sets no count.
    lblPNumber.hide();
    Timer* tiles[] = {&tmrP1Anim, &tmrP2Anim, &tmrP3Anim};
    if (key >= u'1' && key <= u'3') {
        intPlayers = static_cast<std::int16_t>(key - u'0');
        intPlayer = 1;
        // The tile of the chosen count collapses first; collapse starts the others once it has
        // gone.
        tiles[intPlayers - 1]->start();
        set_state(state::Name);
    }
}

namespace {

// One tile shrinks about its centre; when it is gone the others follow, and
// the first name prompt starts once the tile it watches has gone too.
void collapse(Label& tile, bool vertical, Timer& own, std::initializer_list<std::pair<Label*, Timer*>> others,
              const Label& watched, Timer& first_prompt) {
    // Each tick takes kCollapseStep off both sides: a 555-wide tile goes 475, 395, 315, 235, 155,
    // 75 and is gone after six ticks.
    if (vertical) {
        tile.set_top(tile.top() + kCollapseStep);
        tile.set_height(tile.height() - 2 * kCollapseStep);
    } else {
        tile.set_left(tile.left() + kCollapseStep);
        tile.set_width(tile.width() - 2 * kCollapseStep);
    }
    if ((vertical ? tile.height() : tile.width()) > kTileGone) {
        return;
    }
    tile.hide();
    own.stop();
    // Only tiles still visible are started, so the chain stops once every tile is hidden.
    for (auto [other, timer] : others) {
        if (other->visible()) {
            timer->start();
        }
    }
    if (!watched.visible()) {
        first_prompt.start();
    }
}

}  // namespace

void FrmGame::tmrP1Anim_Timer() {
    collapse(lbl1P, false, tmrP1Anim, {{&lbl2P, &tmrP2Anim}, {&lbl3P, &tmrP3Anim}}, lbl2P, tmrName1);
}

void FrmGame::tmrP2Anim_Timer() {
    collapse(lbl2P, true, tmrP2Anim, {{&lbl1P, &tmrP1Anim}, {&lbl3P, &tmrP3Anim}}, lbl3P, tmrName1);
}

void FrmGame::tmrP3Anim_Timer() {
    collapse(lbl3P, false, tmrP3Anim, {{&lbl1P, &tmrP1Anim}, {&lbl2P, &tmrP2Anim}}, lbl1P, tmrName1);
}

// The prompts move first and test after, so they may stop past the mark.
void FrmGame::tmrName1_Timer() {
    lblName1.set_top(lblName1.top() + kSlideStep);
    // From top 120, ten steps of 200 reach 2120, past the 1950 mark, and the name box shows there.
    if (lblName1.top() >= 1950) {
        txtInput.show();
        tmrName1.stop();
    }
}

void FrmGame::tmrName2_Timer() {
    lblName2.set_left(lblName2.left() + kSlideStep);
    // lblName2 starts at left 120 and stops at 4320 after 21 steps; lblName3 comes from 8280 down
    // to 4080, also after 21 steps.
    if (lblName2.left() >= 4200) {
        txtInput.show();
        tmrName2.stop();
    }
}

void FrmGame::tmrName3_Timer() {
    lblName3.set_left(lblName3.left() - kSlideStep);
    if (lblName3.left() <= 4200) {
        txtInput.show();
        tmrName3.stop();
    }
}

void FrmGame::txtInput_KeyDown(int key, int /*shift*/) {
    // An empty box is the only missing name; spaces alone are a name.
    const auto take_name = [this](const DefaultName& fallback, Label& plate) {
        // The fallback goes into the box first, so the plate takes it from the box just like a
        // typed name.
        if (txtInput.text().empty()) {
            game_.message(fallback.message, kNoNameTitle);
            txtInput.set_text(fallback.name);
        }
        plate.set_caption(txtInput.text());
    };

    if (key == kKeyEnter) {
        txtInput.hide();
        if (state_is(state::Name)) {
            // Tested from the last player down, so one Enter takes one name.
            if (intPlayer == 3) {
                lblName3.hide();
                take_name(kThirdOfThree, lblName30);
                lblP.show();
                set_state(state::Intro);
            } else if (intPlayer == 2) {
                lblName2.hide();
                // With two players the second name goes to the third plate, leaving the middle
                // plate unused.
                if (intPlayers == 2) {
                    take_name(kSecondOfTwo, lblName30);
                    lblP.show();
                    set_state(state::Intro);
                }
                if (intPlayers > 2) {
                    take_name(kSecondOfThree, lblName20);
                    lblB.show();
                    intPlayer = 3;
                    tmrName3.start();
                }
            } else if (intPlayer == 1) {
                lblName1.hide();
                if (intPlayers == 1) {
                    // A single player takes the middle plate, lblB, which announce_game_over reads
                    // for one player.
                    take_name(kSinglePlayer, lblName20);
                    lblB.show();
                    set_state(state::Intro);
                }
                if (intPlayers > 1) {
                    take_name(kFirstOfMany, lblName10);
                    lblQ.show();
                    intPlayer = 2;
                    tmrName2.start();
                }
            }
        }
        // Cleared after every Enter, so each following prompt finds an empty box.
        txtInput.set_text("");
    }
    // Checked on every key, so the same Enter that sets Intro also swaps the board for frmBlack.
    if (state_is(state::Intro)) {
        hide();
        game_.frmBlack.show();
    }
    // Escape in the name box ends the game at any point of setup.
    if (key == kKeyEscape) {
        game_.end();
    }
}

// Run from the plates' on_change, as wired in wire: a name plate becomes visible when take_name
// sets its caption.
void FrmGame::lblName10_Change() { lblName10.show(); }
void FrmGame::lblName20_Change() { lblName20.show(); }
void FrmGame::lblName30_Change() { lblName30.show(); }

}  // namespace qf
