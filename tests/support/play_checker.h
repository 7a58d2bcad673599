#pragma once

// Watches a game on the headless pump and checks, after every event the pump
// delivers (timer tick, key, key-down, focus), that it is still sound: a state
// of its own, a question number in range, one screen up, whole numbers on the
// plates, every plate change exactly the points at stake at the moment the rules
// score them, something that can carry the game on; in the final round no
// caught subject comes back. The soak and the fuzzer share it.

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "headless/headless_pump.h"

namespace qf::testing {

class PlayChecker {
public:
    // Call after pump.start(): the checker wraps the game's handlers.
    explicit PlayChecker(HeadlessPump& pump);
    PlayChecker(const PlayChecker&) = delete;
    PlayChecker& operator=(const PlayChecker&) = delete;

    // The first broken rule, with the event it broke under; empty while none.
    [[nodiscard]] const std::string& fault() const { return fault_; }
    [[nodiscard]] bool ok() const { return fault_.empty(); }
    [[nodiscard]] std::uint64_t events_checked() const { return events_; }
    // The virtual time at which the program ended, or -1 while it runs.
    [[nodiscard]] std::int64_t ended_at() const { return ended_at_; }

    // After the program has ended: it ended by the game-over announcement.
    void check_game_over();
    // Records a broken rule found outside the game's events (a hang, say).
    void fail(std::string what);

private:
    struct Event {
        enum Kind { Tick, BoardKey, BlackKey, KeyDown, Focus, Unload } kind;
        const void* source = nullptr;  // the timer or text box
        int key = 0;
    };
    struct PlateChange {
        int player;
        std::int64_t delta;
        friend bool operator==(const PlateChange&, const PlateChange&) = default;
    };

    void wrap_handlers();
    template <typename Call>
    void run(const Event& event, Call&& call);

    void before(const Event& event);
    void after(const Event& event, bool ended);
    void plate_changed(int player);
    std::optional<PlateChange> expected_change(const Event& event);
    std::int64_t multiple_choice_stake(const Event& event);
    void check_state(const Event& event);
    [[nodiscard]] bool can_go_on() const;
    void check_final_round(const Event& event);
    void check_gibberish_value(const Event& event);
    [[nodiscard]] std::string describe(const Event& event) const;
    void fail(const Event& event, const std::string& what);

    HeadlessPump& pump_;
    FrmGame& board_;
    std::string fault_;
    int depth_ = 0;
    std::uint64_t events_ = 0;

    std::array<std::string, 3> plates_;
    std::vector<PlateChange> changes_;
    std::optional<PlateChange> expected_;

    bool black_was_visible_ = false;
    std::int64_t last_question_ = 0;
    std::array<std::int16_t, 16> played_{};  // item played at each question
    std::int64_t ended_at_ = -1;
    std::int64_t gibberish_stake_ = 0;
    bool gibberish_right_ = false;
    std::bitset<10> caught_;
    int pending_catch_ = 0;
    std::int64_t finished_targets_ = 0;
};

}  // namespace qf::testing
