#include <array>

#include "core/game.h"

namespace qf {

namespace {

constexpr int kSubjects = 9;
// Ticks a target stands before it is dropped: seven names, then a blank tick.
constexpr int kTicksPerTarget = 8;
constexpr int kCatchPoints = 500;
constexpr int kFlashMs = 1000;

}  // namespace

// Subjects 1 to 5 keep their marks in the question texts, 6 to 9 in integers;
// a mark holds 0, or the subject's own number once it has been caught.
bool FrmGame::caught(int subject) const {
    switch (subject) {
        case 1: return leading_number(strChoice1) == 1;
        case 2: return leading_number(strChoice2) == 2;
        case 3: return leading_number(strChoice3) == 3;
        case 4: return leading_number(strChoice4) == 4;
        case 5: return leading_number(strAnswer) == 5;
        case 6: return intUsed6 == 6;
        case 7: return intUsed7 == 7;
        case 8: return intUsed8 == 8;
        case 9: return intUsed9 == 9;
        default: return false;
    }
}

void FrmGame::mark_caught(int subject) {
    const std::string mark = std::to_string(subject);
    switch (subject) {
        case 1: strChoice1 = mark; break;
        case 2: strChoice2 = mark; break;
        case 3: strChoice3 = mark; break;
        case 4: strChoice4 = mark; break;
        case 5: strAnswer = mark; break;
        case 6: intUsed6 = 6; break;
        case 7: intUsed7 = 7; break;
        case 8: intUsed8 = 8; break;
        case 9: intUsed9 = 9; break;
        default: break;
    }
}

void FrmGame::draw_target() {
    bool any_left = false;
    for (int s = 1; s <= kSubjects; ++s) {
        any_left = any_left || !caught(s);
    }
    if (!any_left) {
        // Every subject is caught: no target is left to show or catch, so every buzz is
        // wrong and each cycle ends in a drop until the round has run its ten targets.
        intSubject = 0;
        intPickA = 0;
        lblVesk.set_caption("");
        return;
    }
    std::int16_t s = 0;
    do {
        s = game_.draw(kSubjects);
    } while (caught(s));
    intSubject = s;
}

void FrmGame::tmrPost_Timer() {
    lblTimer.set_number(lblTimer.number() + 1);
    if (lblTimer.number() >= kTicksPerTarget) {
        for (int k = 1; k <= kSubjects; ++k) {
            subject_name(k)->hide();
        }
        lblTimer.set_caption("0");
        lblQNumber.set_number(lblQNumber.number() + 1);
        draw_target();
        return;
    }
    std::int16_t shown = 0;
    do {
        shown = game_.draw(kSubjects);
    } while (shown == lblValue.number());
    intTicker = shown;
    lblValue.set_number(shown);
    for (int k = 1; k <= kSubjects; ++k) {
        subject_name(k)->set_visible(k == shown);
    }
}

// All three keys are live in the final round, whatever the number of players.
void FrmGame::final_buzz(char16_t key) {
    const int player = buzzer(key);
    if (player == 0) {
        return;
    }
    // The loader's copy of the target lags a catch by up to a millisecond; a caught subject is
    // never the target again, so a second buzz on it in that moment is wrong.
    if (intPickA != 0 && !caught(intPickA) && lblValue.number() == intPickA) {
        mark_caught(intPickA);
        draw_target();
        lblQNumber.set_number(lblQNumber.number() + 1);
        game_.beep();
        credit(player, kCatchPoints);
    } else {
        charge(player, kCatchPoints);
    }
    tmrMonColor.set_interval(kFlashMs);
    tmrMonColor.start();
}

}  // namespace qf
