// Turns bytes into a stream of events for a game on the headless pump and
// checks every event against the game's rules. For one input in sixteen,
// hurried players then finish the game: it must end in its game-over
// announcement within the longest a game can take from there. (Finishing costs
// a whole game of polls; the soak checks the end of 100,000 games.)
//
// The stream: a byte that asks for the finish when it is below 16, two bytes
// that seed the game's random source, then operations, each a byte naming it
// (modulo 16) followed by its operands (bytes past the end read as 0). Time
// costs a whole poll per millisecond, so cheap operations have more names:
//   0, 1 n     wait n ms (0 to 255)
//   2 n        wait n tenths of a second (up to 25.5 s)
//   3 c        press the character c (Escape, which ends the program, becomes Enter)
//   4, 5, 15 k press one of the keys the game knows (digits, q b p either case, Enter, Backspace, space)
//   6 a b c    press the code point a.b.c modulo 0x110000 (Escape again becomes Enter)
//   7 n ...    type n bytes, decoded as UTF-8 (malformed bytes as themselves)
//   8 k        paste hostile name k into the box that has the focus
//   9 n ...    paste n raw bytes into the box that has the focus
//  10 n        the next message box stays open n times 40 ms (boxes close at once otherwise)
//  11 k        type accepted line k of the gibberish item loaded, if any
//  12, 13      make the move the game waits for (a count, a name's Enter, a topic, a buzz, an answer)
//  14          wait until the state, the question or the screen changes (at most 60 s)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "content/banks.h"
#include "support/hostile_names.h"
#include "support/play_checker.h"
#include "support/random_player.h"

namespace {

using namespace qf;
using namespace qf::testing;

constexpr char32_t kEscape = 0x1B;
constexpr std::u32string_view kGameKeys = U"1234qbpQBP\r\b0 ";
constexpr std::int64_t kLongestChangeWait = 60'000;
constexpr std::int64_t kChangeStep = 10;
constexpr std::int64_t kTenth = 100;
constexpr std::int64_t kBoxStep = 40;
constexpr std::uint8_t kFinishBelow = 16;
// The stream's own play is cut off where a whole mashed game would have ended.
constexpr std::int64_t kLongestStream = longest_game_ms(kMashers);
// Finishing from any moment: a whole hurried game, and the typing time and
// result of an answer box the stream left open.
constexpr std::int64_t kLongestFinish = longest_game_ms(kRushers) + phase::kBuzzStall + kRushers.longest_box_ms;

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t u16() {
        const std::uint16_t lo = byte();
        return static_cast<std::uint16_t>(lo | (byte() << 8));
    }
    std::string text() {
        const std::size_t n = byte();
        std::string s;
        for (std::size_t i = 0; i < n && !done(); ++i) {
            s += static_cast<char>(byte());
        }
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

char32_t no_escape(char32_t ch) { return ch == kEscape ? U'\r' : ch; }

std::string where(HeadlessPump& pump) {
    return "state " + pump.board().lblCheckpoint.caption() + ", question " + pump.board().lblr.caption();
}

void paste(HeadlessPump& pump, std::string_view text) {
    Screen* screen = pump.active_screen();
    if (TextBox* box = screen != nullptr ? screen->focus() : nullptr) {
        box->set_text(box->text() + std::string(text));
    }
}

[[noreturn]] void report(const PlayChecker& checker) {
    std::fprintf(stderr, "broken rule: %s\n", checker.fault().c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    const bool finish = in.byte() < kFinishBelow;
    HeadlessPump pump(in.u16());
    pump.start();
    PlayChecker checker(pump);
    RandomPlayer stream_player(pump, static_cast<std::uint32_t>(size), kMashers);
    std::deque<std::int64_t> box_delays;
    pump.box_open_for = [&box_delays](const Message&) {
        if (box_delays.empty()) {
            return std::int64_t{0};
        }
        const auto ms = box_delays.front();
        box_delays.pop_front();
        return ms;
    };

    FrmGame& b = pump.board();
    while (!in.done() && !pump.ended() && checker.ok() && pump.now() < kLongestStream) {
        switch (in.byte() % 16) {
            case 0:
            case 1: pump.advance(in.byte()); break;
            case 2: pump.advance(in.byte() * kTenth); break;
            case 3: pump.press(no_escape(in.byte())); break;
            case 6: {
                const char32_t a = in.byte(), m = in.byte(), z = in.byte();
                pump.press(no_escape(((a << 16) | (m << 8) | z) % 0x110000));
                break;
            }
            case 7: {
                std::string text = in.text();
                for (char& c : text) {
                    c = c == static_cast<char>(kEscape) ? '\r' : c;
                }
                pump.type(text);
                break;
            }
            case 8: paste(pump, kHostileNames[in.byte() % std::size(kHostileNames)].text); break;
            case 9: paste(pump, in.text()); break;
            case 10: box_delays.push_back(in.byte() * kBoxStep); break;
            case 11:
                if (const auto* item = content::find_gibberish(b.intQuestion)) {
                    pump.type(item->accepted[in.byte() % 4]);
                }
                break;
            case 12:
            case 13: stream_player.make_awaited_move(); break;
            case 14: {
                const std::string before = where(pump) + std::to_string(b.visible());
                for (std::int64_t waited = 0; waited < kLongestChangeWait && !pump.ended() &&
                                              where(pump) + std::to_string(b.visible()) == before;
                     waited += kChangeStep) {
                    pump.advance(kChangeStep);
                }
                break;
            }
            default: pump.press(kGameKeys[in.byte() % kGameKeys.size()]); break;
        }
    }
    if (!checker.ok()) {
        report(checker);
    }
    if (!finish && !pump.ended()) {
        return 0;
    }

    // Hurried players finish the game from wherever the stream left it.
    RandomPlayer finishers(pump, static_cast<std::uint32_t>(size) + 1, kRushers);
    pump.box_open_for = [&finishers](const Message&) { return finishers.box_delay(); };
    const std::int64_t deadline = pump.now() + kLongestFinish;
    while (!pump.ended() && checker.ok() && pump.now() <= deadline) {
        finishers.act();
    }
    if (checker.ok()) {
        if (!pump.ended()) {
            checker.fail("the game still runs " + std::to_string(kLongestFinish) + " ms after the stream, at " +
                         where(pump));
        } else if (checker.ended_at() > deadline) {
            checker.fail("the game ended " + std::to_string(checker.ended_at() - deadline + kLongestFinish) +
                         " ms after the stream, past the longest a game takes");
        } else {
            checker.check_game_over();
        }
    }
    if (!checker.ok()) {
        report(checker);
    }
    return 0;
}
