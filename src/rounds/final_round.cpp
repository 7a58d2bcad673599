#include <array>
#include <cstdint>
#include <string>

#include "core/game.h"

namespace qf {

namespace {

constexpr int kSubjects = 9;
// Ticks a target stands before it is dropped: seven names, then a blank tick.
constexpr int kTicksPerTarget = 8;
constexpr int kCatchPoints = 500;
constexpr int kFlashMs = 1000;
// Where the caught marks stand, subject 1 first; the round itself reads caught_subjects.
constexpr std::array kTextMarks{&BoardVariables::strChoice1, &BoardVariables::strChoice2, &BoardVariables::strChoice3,
                                &BoardVariables::strChoice4, &BoardVariables::strAnswer};
constexpr std::array kNumberMarks{&BoardVariables::intUsed6, &BoardVariables::intUsed7, &BoardVariables::intUsed8,
                                  &BoardVariables::intUsed9};

}  // namespace

bool FrmGame::caught(int subject) const {
    return subject >= 1 && subject <= kSubjects && (caught_subjects & (1U << subject)) != 0;
}

void FrmGame::mark_caught(int subject) {
    if (subject < 1 || subject > kSubjects) {
        return;
    }
    caught_subjects = static_cast<std::uint16_t>(caught_subjects | (1U << subject));
    // Each subject's mark takes its own number: 1 to 5 as text in the question's texts, 6 to 9 as integers.
    if (subject <= static_cast<int>(kTextMarks.size())) {
        this->*kTextMarks[static_cast<std::size_t>(subject - 1)] = std::to_string(subject);
    } else {
        this->*kNumberMarks[static_cast<std::size_t>(subject) - kTextMarks.size() - 1] =
            static_cast<std::int16_t>(subject);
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
