#pragma once

// The table both race benches print (buzz_fairness, simulated; buzz_loopback, over real sockets): the share of
// races won by the earlier press by gap, arrival order beside the arbiter, for two and three phones with the
// keyboard; the added delay; the clock estimates' error.

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace qf::bench {

inline constexpr std::array kGapsMs = {1, 2, 5, 10, 20, 50};

struct RaceOutcome {
    bool arrival_fair = false;
    bool arbiter_fair = false;
    // The arbiter handed a buzz on (always, on the simulated clock).
    bool judged = true;
    // Lost by the arbiter because the earlier press came after the window closed, not misjudged.
    bool earliest_too_late = false;
    double added_ms = 0;
    // The slowest phone's one-way delay, and the longest its buzz can take (with its jitter).
    double slowest_ms = 0;
    double slowest_longest_ms = 0;
    std::vector<double> clock_errors_ms;
};

inline double quantile(std::vector<double> v, double q) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

class RaceTable {
public:
    explicit RaceTable(double cap_ms) : cap_ms_(cap_ms) {}

    // field 0: two phones and the keyboard; 1: three.
    void add(int field, std::size_t gap, const RaceOutcome& o) {
        Cell& cell = cells_[static_cast<std::size_t>(field)][gap];
        ++cell.races;
        cell.arrival += o.arrival_fair ? 1 : 0;
        cell.arbiter += o.arbiter_fair ? 1 : 0;
        if (o.judged) {
            added_.push_back(o.added_ms);
            field_added_[static_cast<std::size_t>(field)].push_back(o.added_ms);
            over_cap_ += o.added_ms > cap_ms_ ? 1 : 0;
            over_twice_slowest_ += o.added_ms >= 2 * o.slowest_ms ? 1 : 0;
            over_twice_longest_ += o.added_ms >= 2 * o.slowest_longest_ms ? 1 : 0;
        } else {
            ++unjudged_;
        }
        if (kGapsMs[gap] >= 10 && !o.arbiter_fair) {
            (o.earliest_too_late ? lost_to_cap_ : lost_to_estimate_) += 1;
        }
        clock_errors_.insert(clock_errors_.end(), o.clock_errors_ms.begin(), o.clock_errors_ms.end());
    }

    void print() const {
        std::printf("Races won by the earlier press (in 1000):\n");
        std::printf("%-9s | %-28s | %-28s\n", "", "2 phones + keyboard", "3 phones + keyboard");
        std::printf("%-9s | %13s %14s | %13s %14s\n", "gap", "arrival order", "arbiter", "arrival order", "arbiter");
        for (std::size_t g = 0; g < kGapsMs.size(); ++g) {
            std::printf("%6d ms |", kGapsMs[g]);
            for (const auto& field : cells_) {
                const Cell& c = field[g];
                const auto per_mille = [&](int n) { return 1000.0 * n / std::max(1, c.races); };
                std::printf(" %13.1f %14.1f |", per_mille(c.arrival), per_mille(c.arbiter));
            }
            std::printf("\n");
        }
        std::printf(
            "Races lost by the earlier press at gaps of 10 ms or more: %d arrived after the window closed, "
            "%d held but judged later\n",
            lost_to_cap_, lost_to_estimate_);
        if (unjudged_ > 0) {
            std::printf("Races in which no buzz was handed on: %d\n", unjudged_);
        }
        std::printf("\nAdded delay before the game sees the winning buzz, all %zu races (arrival order: none):\n",
                    added_.size());
        std::printf("  median %.1f ms, p99 %.1f ms, max %.1f ms; over the cap: %d races\n", quantile(added_, 0.5),
                    quantile(added_, 0.99), quantile(added_, 1.0), over_cap_);
        for (std::size_t f = 0; f < field_added_.size(); ++f) {
            std::printf("  %zu phones + keyboard: median %.1f ms, p99 %.1f ms\n", f + 2, quantile(field_added_[f], 0.5),
                        quantile(field_added_[f], 0.99));
        }
        std::printf(
            "  at or over 2x the slowest phone's one-way delay: %d races; at or over 2x the longest it can "
            "take (with jitter): %d races\n",
            over_twice_slowest_, over_twice_longest_);
        std::printf("Clock estimate against the true offset at the race:\n");
        std::printf("  median %.2f ms, p99 %.2f ms, max %.2f ms\n", quantile(clock_errors_, 0.5),
                    quantile(clock_errors_, 0.99), quantile(clock_errors_, 1.0));
    }

private:
    struct Cell {
        int races = 0;
        int arrival = 0;
        int arbiter = 0;
    };
    double cap_ms_;
    std::array<std::array<Cell, kGapsMs.size()>, 2> cells_{};
    std::vector<double> added_;
    std::array<std::vector<double>, 2> field_added_;
    std::vector<double> clock_errors_;
    int over_cap_ = 0;
    int over_twice_slowest_ = 0;
    int over_twice_longest_ = 0;
    int lost_to_cap_ = 0;
    int lost_to_estimate_ = 0;
    int unjudged_ = 0;
};

}  // namespace qf::bench
