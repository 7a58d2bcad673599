/*
 * Drives a game on the headless pump one action at a time, with a seeded generator so a seed and a
 * style give a repeatable run. act() first moves virtual time on by a random pause. When the style
 * does not mash, it plays along sensibly. Otherwise it presses random keys, types or pastes text
 * including hostile names, and makes the move the game waits for once the same wait has lasted
 * patience_ms. key() caps the buzzes on each gibberish question. note() keeps the latest actions
 * for recent_actions() to report.
 */
#include "support/random_player.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "content/banks.h"
#include "headless/utf8.h"
#include "support/hostile_names.h"

namespace qf::testing {

namespace {

// The first three keys are the live buzz keys; the capitals are drawn only as random keys.
constexpr std::u32string_view kBuzzKeys = U"qbpQBP";
constexpr std::u32string_view kPunctuation = U" !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
// Beyond Latin-1: Cyrillic, the euro, CJK, an Arabic ligature, the replacement
// character, a right-to-left mark, a combining accent, emoji and a skin tone
// beyond the first plane, a joiner, a lone surrogate, a non-character, Hebrew.
constexpr std::array<char32_t, 13> kWideKeys{0x416,   0x20AC,  0x4E2D, 0xFDFD, 0xFFFD, 0x200F, 0x301,
                                             0x1F600, 0x1F3FD, 0x200D, 0xD800, 0xFFFF, 0x5D0};
constexpr std::array<std::string_view, 6> kPlainNames{"Ann", "Bob", "Cy", "Horatio", "ophelia", "q"};
// note() keeps at most this many lines.
constexpr std::size_t kRecentActions = 40;
// Longer names are pasted: typing them key by key costs time for nothing.
constexpr std::size_t kLongestTypedName = 64;

// next_code_point() moves i past each code point it reads.
std::u32string decode(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        out += next_code_point(text, i);
    }
    return out;
}

std::string encode(const std::u32string& text) {
    std::string out;
    for (char32_t ch : text) {
        append_utf8(out, ch);
    }
    return out;
}

// Printable ASCII is shown quoted; anything else is shown as U+ and hex, so a space shows as
// U+0020 and 0x20AC as U+20AC.
std::string shown(char32_t ch) {
    char buf[16];
    if (ch >= 0x21 && ch < 0x7F) {
        std::snprintf(buf, sizeof buf, "'%c'", static_cast<char>(ch));
    } else {
        std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(ch));
    }
    return buf;
}

}  // namespace

// first_name_ is only pointed to, so the string must outlive the player.
RandomPlayer::RandomPlayer(HeadlessPump& pump, std::uint32_t seed, const PlayerStyle& style,
                           const std::string* first_name)
    : pump_(pump), board_(pump.board()), style_(style), rng_(seed ^ 0x9E3779B9u), first_name_(first_name) {}

// Pause bands for a draw from below(100): 30 give 0 ms, 25 give 1 to 30 ms, 35 give 30 to 1999 ms,
// and 10 give 2000 ms or more. Every band is capped at longest_pause_ms. With a limit of 5000, the
// last band draws up to 2000 + 3000.
std::int64_t RandomPlayer::pause() {
    const auto r = below(100);
    std::int64_t ms = 0;
    if (r < 30) {
        ms = 0;  // at the same moment as the last action
    } else if (r < 55) {
        ms = 1 + below(30);  // between two polls
    } else if (r < 90) {
        ms = 30 + below(1970);
    } else {
        // max() keeps the argument of below() at least 1 when the limit is under 2000.
        ms = 2000 + below(static_cast<std::uint32_t>(std::max<std::int64_t>(1, style_.longest_pause_ms - 1999)));
    }
    return std::min(ms, style_.longest_pause_ms);
}

// Half of the boxes close at once, 30 stay open 1 to 500 ms and 20 stay open 500 ms or longer,
// each capped at longest_box_ms.
std::int64_t RandomPlayer::box_delay() {
    const auto r = below(100);
    std::int64_t ms = 0;
    if (r >= 50 && r < 80) {
        ms = 1 + below(500);
    } else if (r >= 80) {
        ms = 500 + below(static_cast<std::uint32_t>(std::max<std::int64_t>(1, style_.longest_box_ms - 499)));
    }
    ms = std::min(ms, style_.longest_box_ms);
    note("box open " + std::to_string(ms) + " ms");
    return ms;
}

// Key bands for a draw from below(100): digits, buzz keys, Enter, Backspace, letters, punctuation,
// control characters, the Latin-1 upper half, the wide keys, and then any code point from 0x100
// on.
char32_t RandomPlayer::random_key() {
    const auto r = below(100);
    if (r < 14) {
        return U'0' + below(10);
    }
    if (r < 28) {
        return kBuzzKeys[below(static_cast<std::uint32_t>(kBuzzKeys.size()))];
    }
    if (r < 36) {
        return U'\r';
    }
    if (r < 42) {
        return U'\b';
    }
    if (r < 62) {
        return (below(2) == 0 ? U'a' : U'A') + below(26);
    }
    if (r < 70) {
        return kPunctuation[below(static_cast<std::uint32_t>(kPunctuation.size()))];
    }
    if (r < 74) {
        // Tab and the other control characters; Escape would end the game.
        const char32_t control = below(32);
        // Escape, 0x1B, is swapped for 0x7F, so a random control key never sends it.
        return control == 0x1B ? char32_t{0x7F} : control;
    }
    if (r < 84) {
        return 0xA0 + below(96);
    }
    if (r < 96) {
        return kWideKeys[below(kWideKeys.size())];
    }
    // This range includes surrogates and non-characters.
    return 0x100 + below(0x10FFFF - 0x100);
}

std::u32string RandomPlayer::random_text(int length) {
    std::u32string text;
    for (int i = 0; i < length; ++i) {
        text += random_key();
    }
    return text;
}

char32_t RandomPlayer::live_buzz_key() {
    // The buzz keys drawn depend on the number of players: only b with one, q or p with two, and
    // any of q, b and p otherwise.
    switch (board_.intPlayers) {
        case 1: return U'b';
        case 2: return below(2) == 0 ? U'q' : U'p';
        default: return kBuzzKeys[below(3)];
    }
}

void RandomPlayer::key(char32_t ch) {
    FrmGame& b = board_;
    // A buzz on a gibberish question with its answer box hidden opens the box.
    const bool buzzable = pump_.active_screen() == &b && b.focus() == nullptr && b.state_is(state::Question) &&
                          b.lblr.number() < kFinalQuestion && is_gibberish_id(b.intQuestion) && !b.txtGAnswer.visible();
    if (buzzable && (ch == U'q' || ch == U'b' || ch == U'p')) {
        // The buzz count restarts whenever the question number changes.
        if (buzz_question_ != b.lblr.number()) {
            buzz_question_ = b.lblr.number();
            buzzes_ = 0;
        }
        // Once buzzes_per_gibberish buzzes have opened the box on this question, further buzz keys
        // are sent as 'x'.
        if (buzzes_ >= style_.buzzes_per_gibberish) {
            ch = U'x';
        }
    }
    pump_.press(ch);
    // Only a buzz that actually opened the answer box is counted.
    if (buzzable && b.txtGAnswer.visible()) {
        ++buzzes_;
    }
}

void RandomPlayer::keys(const std::u32string& text) {
    for (char32_t ch : text) {
        key(ch);
    }
}

void RandomPlayer::keys(std::string_view utf8) { keys(decode(utf8)); }

// Pasted text lands in the focused box at once, with no key-downs.
void RandomPlayer::paste(std::string_view text) {
    Screen* screen = pump_.active_screen();
    TextBox* box = screen != nullptr ? screen->focus() : nullptr;
    // The pasted text is appended to what the box holds; with no focused box, nothing happens.
    if (box != nullptr) {
        std::string now = box->text();
        now.append(text);
        box->set_text(now);
    }
}

// Returns false when the board is not the active screen or when no move fits the state.
bool RandomPlayer::make_awaited_move() {
    FrmGame& b = board_;
    if (pump_.active_screen() != &b) {
        return false;
    }
    if (b.focus() == &b.txtInput) {
        note("Enter on the name");
        key(U'\r');
        return true;
    }
    if (b.focus() == &b.txtGAnswer) {
        if (const auto* item = content::find_gibberish(b.intQuestion)) {
            // Types one of the first four accepted lines. Enter follows even when no item is
            // found.
            const auto& line = item->accepted[below(4)];
            note("types the line " + std::string(line) + " and Enter");
            keys(line);
        }
        key(U'\r');
        return true;
    }
    char32_t move = 0;
    if (b.state_is(state::PNumber) || b.state_is(state::CTopic1)) {
        move = U'1' + below(3);
    } else if (b.state_is(state::Answer)) {
        move = U'1' + below(4);
    } else if (b.state_is(state::Question) && b.lblr.number() == kFinalQuestion) {
        // In the final round it buzzes only while the shown value is the pick, which is a right
        // buzz.
        if (b.intPickA != 0 && b.lblValue.number() == b.intPickA) {
            move = kBuzzKeys[below(3)];
        }
    } else if (b.state_is(state::Question) && !(is_gibberish_id(b.intQuestion) && b.txtGAnswer.visible())) {
        move = live_buzz_key();
    }
    if (move == 0) {
        return false;
    }
    note("awaited move " + shown(move));
    key(move);
    return true;
}

void RandomPlayer::act() {
    pump_.advance(pause());
    if (pump_.ended()) {
        return;
    }
    FrmGame& b = board_;
    Screen* screen = pump_.active_screen();
    TextBox* focus = screen != nullptr ? screen->focus() : nullptr;

    // The wait is identified by state, question, focused box and screen. waiting_since_ restarts
    // whenever any of these changes. For example, with patience 3000 and the same wait since 10000
    // ms, the awaited move is tried from 13000 ms on.
    std::string waiting_on = std::string(b.lblCheckpoint.caption()) + "/" + b.lblr.caption() + "/" +
                             std::string(focus != nullptr ? focus->name() : "") + "/" +
                             std::string(screen != nullptr ? screen->name() : "");
    if (waiting_on != waiting_on_) {
        waiting_on_ = std::move(waiting_on);
        waiting_since_ = pump_.now();
    }
    if (!style_.mashes) {
        play_along(focus);
        return;
    }
    if (pump_.now() - waiting_since_ >= style_.patience_ms && make_awaited_move()) {
        return;
    }

    // A name box that has just come up gets its player's name.
    if (focus == &b.txtInput && named_box_ != &b.txtInput) {
        named_box_ = focus;
        std::string name;
        const auto r = below(100);
        if (names_entered_ == 0 && first_name_ != nullptr) {
            name = *first_name_;
        } else if (r < 45) {
            name = kHostileNames[below(std::size(kHostileNames))].text;
        } else if (r < 75) {
            name = kPlainNames[below(kPlainNames.size())];
        }
        ++names_entered_;
        // Escape typed would end the game; pasted it is just a character of the name.
        if (name.size() > kLongestTypedName || name.find('\x1b') != std::string::npos || below(2) == 0) {
            note("pastes a name of " + std::to_string(name.size()) + " bytes");
            paste(name);
        } else {
            note("types the name '" + name + "'");
            keys(name);
        }
        return;
    }
    // Clearing named_box_ once focus leaves the name box lets the next name box get a new name.
    if (focus != &b.txtInput) {
        named_box_ = nullptr;
    }

    // Bands for a draw from below(100): 50 single keys, 8 bursts of 2 to 6 keys, 12 runs of 1 to
    // 24 keys, 6 near misses, 6 pastes, and the rest the awaited move. A near miss or paste that
    // does not fit the focus falls through to the later bands.
    const auto r = below(100);
    if (r < 50) {
        const char32_t ch = random_key();
        note("key " + shown(ch));
        key(ch);
    } else if (r < 58) {
        const auto text = random_text(2 + static_cast<int>(below(5)));
        note("mashes " + std::to_string(text.size()) + " keys at once");
        keys(text);
    } else if (r < 70) {
        const auto text = random_text(1 + static_cast<int>(below(24)));
        note("types " + std::to_string(text.size()) + " keys");
        keys(text);
    } else if (r < 76 && focus == &b.txtGAnswer) {
        // Near misses of an accepted line: an extra space, a wrong case, a letter short.
        if (const auto* item = content::find_gibberish(b.intQuestion)) {
            std::string line(item->accepted[below(4)]);
            switch (below(4)) {
                case 0: line += ' '; break;
                // XOR with 0x20 flips the case of an ASCII letter, so 'S' becomes 's'.
                case 1: line[0] = static_cast<char>(line[0] ^ 0x20); break;
                case 2: line.pop_back(); break;
                default: break;
            }
            note("types '" + line + "'");
            keys(line);
        }
    } else if (r < 82 && focus != nullptr) {
        const auto text = below(2) == 0 ? std::string(kHostileNames[below(std::size(kHostileNames))].text)
                                        : encode(random_text(1 + static_cast<int>(below(40))));
        note("pastes " + std::to_string(text.size()) + " bytes");
        paste(text);
    } else if (!make_awaited_move()) {
        const char32_t ch = random_key();
        note("key " + shown(ch));
        key(ch);
    }
}

void RandomPlayer::play_along(const TextBox* focus) {
    FrmGame& b = board_;
    // The name box gets a plain name (or first_name_ the first time) on one call, and Enter on the
    // next.
    if (focus == &b.txtInput) {
        if (named_box_ != focus) {
            named_box_ = focus;
            const std::string name = names_entered_ == 0 && first_name_ != nullptr
                                         ? *first_name_
                                         : std::string(kPlainNames[below(kPlainNames.size())]);
            ++names_entered_;
            note("types the name '" + name + "'");
            keys(name);
        } else {
            note("Enter on the name");
            key(U'\r');
        }
        return;
    }
    named_box_ = nullptr;
    // About one action in 15 is a stray key from "x 0Q9".
    if (below(15) == 0) {
        const char32_t ch = U"x 0Q9"[below(5)];
        note("key " + shown(ch));
        key(ch);
        return;
    }
    // In the gibberish box, 4 draws in 10 type a line that is meant to be wrong, followed by
    // Enter.
    if (focus == &b.txtGAnswer && below(10) < 4) {
        note("types a wrong line and Enter");
        keys(std::string_view("Something is rotten"));
        key(U'\r');
        return;
    }
    make_awaited_move();
}

// Each line starts with the virtual time; the oldest line is dropped beyond kRecentActions.
void RandomPlayer::note(std::string what) {
    recent_.push_back(std::to_string(pump_.now()) + " ms: " + std::move(what));
    if (recent_.size() > kRecentActions) {
        recent_.pop_front();
    }
}

// One indented line for each action, oldest first.
std::string RandomPlayer::recent_actions() const {
    std::string text;
    for (const auto& line : recent_) {
        text += "  " + line + "\n";
    }
    return text;
}

}  // namespace qf::testing
