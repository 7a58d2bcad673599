/*
 * Converts between the phones' JSON messages and typed values. decode caps the length, parses
 * without exceptions, then request checks the type, the exact set of keys and each field's kind
 * and range, yielding a Request or the Refusal to send back. The encode functions build JSON
 * objects and dump them with bytes that are not UTF-8 replaced. Seats 1 to 3 map to kSeatNames,
 * and refusal codes and texts are read from kRefusals by the Refusal's value.
 */
#include "phones/messages.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "ui/one_line.h"

namespace qf::phones {

namespace {

using nlohmann::json;

// The code goes in a refusal's "reason", the text in its "text".
struct RefusalWords {
    std::string_view code;
    std::string_view text;
};

// Indexed by the Refusal's underlying value, so the rows must follow the enum's order.
constexpr std::array<RefusalWords, kRefusalKinds> kRefusals{{
    {"too_long", "That message was too long."},
    {"malformed", "That message could not be read."},
    {"not_in_schema", "That message is not one the game knows."},
    {"too_fast", "Too many taps: slow down."},
    {"not_seated", "Take a seat first."},
    {"not_in_play", "Nobody plays on that plate."},
    {"seat_taken", "Another phone holds that seat."},
    {"not_now", "Not now."},
    {"not_your_turn", "Not your turn."},
    {"bad_clock", "That time reply was not asked for."},
}};

// Names and captions come from the keyboard: a byte that is not UTF-8 is shown as a replacement mark.
std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// Exactly these keys, no more: the schema is fixed.
bool has_only(const json& object, std::initializer_list<std::string_view> keys) {
    // Only extra keys are caught here; each branch checks itself that the keys it needs are
    // present.
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const auto k : keys) {
            known = known || key == k;
        }
        if (!known) {
            return false;
        }
    }
    return true;
}

// A whole number from lo to hi, not a fraction, a boolean or a string.
std::optional<int> whole(const json& object, std::string_view key, int lo, int hi) {
    const auto it = object.find(key);
    // Both signed and unsigned integers pass; 3.0 is a float and is refused.
    if (it == object.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    const auto n = it->get<std::int64_t>();
    // Range is checked on the 64-bit value before narrowing to int.
    if (n < lo || n > hi) {
        return std::nullopt;
    }
    return static_cast<int>(n);
}

// A time in microseconds: a whole number from 0 to kMaxMicros.
std::optional<std::int64_t> micros(const json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    // A value stored unsigned is compared as unsigned, so one beyond the signed range is refused
    // rather than converted.
    if (it->is_number_unsigned()) {
        const auto n = it->get<std::uint64_t>();
        return n <= static_cast<std::uint64_t>(kMaxMicros) ? std::optional(static_cast<std::int64_t>(n)) : std::nullopt;
    }
    const auto n = it->get<std::int64_t>();
    return n >= 0 && n <= kMaxMicros ? std::optional(n) : std::nullopt;
}

bool is_hex(std::string_view s) {
    for (const char c : s) {
        // Lower-case hex only; an upper-case secret is refused.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// A line of text from a phone: at most kMaxLineBytes, one line.
std::variant<std::string, Refusal> one_line_text(const json& m) {
    const auto text = m.find("text");
    if (text == m.end() || !text->is_string()) {
        return Refusal::NotInSchema;
    }
    const auto& s = text->get_ref<const std::string&>();
    // The limit counts bytes, not characters, and gives TooLong rather than NotInSchema.
    if (s.size() > kMaxLineBytes) {
        return Refusal::TooLong;
    }
    if (!is_one_line(s)) {
        return Refusal::NotInSchema;
    }
    return s;
}

std::variant<Request, Refusal> request(const json& m) {
    if (!m.is_object()) {
        return Refusal::NotInSchema;
    }
    const auto type_it = m.find("type");
    if (type_it == m.end() || !type_it->is_string()) {
        return Refusal::NotInSchema;
    }
    const auto& type = type_it->get_ref<const std::string&>();
    // A known type with an extra key fails has_only and falls through to the final NotInSchema.
    if (type == "seat" && has_only(m, {"type", "seat", "secret"})) {
        const auto seat = m.find("seat");
        if (seat == m.end() || !seat->is_string()) {
            return Refusal::NotInSchema;
        }
        TakeSeat take{seat_number(seat->get_ref<const std::string&>()), {}};
        // seat_number gives 0 for a name it does not know.
        if (take.player == 0) {
            return Refusal::NotInSchema;
        }
        // The secret is optional; when given it must be exactly kSecretChars lower-case hex
        // characters.
        if (const auto secret = m.find("secret"); secret != m.end()) {
            if (!secret->is_string() || secret->get_ref<const std::string&>().size() != kSecretChars ||
                !is_hex(secret->get_ref<const std::string&>())) {
                return Refusal::NotInSchema;
            }
            take.secret = secret->get<std::string>();
        }
        return take;
    }
    if (type == "buzz" && has_only(m, {"type", "pressed"})) {
        // No "pressed" means a tap without a time; a "pressed" that is null or out of range is
        // refused.
        if (!m.contains("pressed")) {
            return BuzzTap{};
        }
        if (const auto pressed = micros(m, "pressed")) {
            return BuzzTap{pressed};
        }
        return Refusal::NotInSchema;
    }
    if (type == "clock" && has_only(m, {"type", "t0", "t1", "t2"})) {
        const auto t0 = micros(m, "t0");
        const auto t1 = micros(m, "t1");
        const auto t2 = micros(m, "t2");
        if (t0 && t1 && t2) {
            return ClockReply{*t0, *t1, *t2};
        }
        return Refusal::NotInSchema;
    }
    if (type == "topic" && has_only(m, {"type", "n"})) {
        if (const auto n = whole(m, "n", 1, 3)) {
            return Topic{*n};
        }
        return Refusal::NotInSchema;
    }
    if (type == "answer" && has_only(m, {"type", "n"})) {
        if (const auto n = whole(m, "n", 1, 4)) {
            return Answer{*n};
        }
        return Refusal::NotInSchema;
    }
    // Lines and names share one check and differ only in the type returned.
    if ((type == "line" || type == "name") && has_only(m, {"type", "text"})) {
        auto text = one_line_text(m);
        if (const auto* r = std::get_if<Refusal>(&text)) {
            return *r;
        }
        if (type == "name") {
            return Name{std::get<std::string>(std::move(text))};
        }
        return Line{std::get<std::string>(std::move(text))};
    }
    if (type == "count" && has_only(m, {"type", "players"})) {
        if (const auto n = whole(m, "players", 1, 3)) {
            return Count{*n};
        }
        return Refusal::NotInSchema;
    }
    if (type == "ok" && has_only(m, {"type", "box"})) {
        // Any positive box number is accepted.
        if (const auto n = whole(m, "box", 1, std::numeric_limits<int>::max())) {
            return BoxOk{*n};
        }
        return Refusal::NotInSchema;
    }
    return Refusal::NotInSchema;
}

}  // namespace

std::string_view seat_name(int player) {
    // Out of range gives an empty name.
    return player >= 1 && player <= 3 ? kSeatNames[static_cast<std::size_t>(player - 1)] : std::string_view{};
}

int seat_number(std::string_view name) {
    for (std::size_t i = 0; i < kSeatNames.size(); ++i) {
        if (kSeatNames[i] == name) {
            return static_cast<int>(i) + 1;
        }
    }
    // 0 means no seat matched.
    return 0;
}

std::string_view refusal_code(Refusal r) { return kRefusals[static_cast<std::size_t>(r)].code; }
std::string_view refusal_text(Refusal r) { return kRefusals[static_cast<std::size_t>(r)].text; }

std::variant<Request, Refusal> decode(std::string_view text) {
    // The length is checked before parsing, so oversized text is never parsed.
    if (text.size() > kMaxMessageBytes) {
        return Refusal::TooLong;
    }
    // No exceptions: a parse error gives a discarded value. The parser also refuses text that is not UTF-8.
    const json m = json::parse(text, nullptr, false);
    if (m.is_discarded()) {
        return Refusal::Malformed;
    }
    return request(m);
}

std::string encode_seated(int player, std::string_view secret) {
    return dump({{"type", "seated"}, {"seat", seat_name(player)}, {"secret", secret}});
}

std::string encode_refused(Refusal r) {
    return dump({{"type", "refused"}, {"reason", refusal_code(r)}, {"text", refusal_text(r)}});
}

std::string encode_clock(std::int64_t t0) { return dump({{"type", "clock"}, {"t0", t0}}); }

std::string encode(const BoardView& v) {
    json plates = json::array();
    for (std::size_t i = 0; i < v.plates.size(); ++i) {
        const auto& p = v.plates[i];
        plates.push_back({{"seat", kSeatNames[i]},
                          {"in_play", p.in_play},
                          {"taken", p.taken},
                          {"name", p.name},
                          {"score", p.score}});
    }
    // Both result and standings are sent as JSON null when absent.
    json result = nullptr;
    if (v.result) {
        const auto& r = *v.result;
        result = {{"seat", seat_name(r.player)}, {"right", r.right}, {"points", r.points}, {"answer", r.answer}};
    }
    json standings = nullptr;
    if (v.standings) {
        json entries = json::array();
        for (const auto& e : v.standings->plates) {
            entries.push_back({{"seat", seat_name(e.player)}, {"name", e.name}, {"score", e.score}});
        }
        json winners = json::array();
        for (const int w : v.standings->winners) {
            winners.push_back(seat_name(w));
        }
        standings = {{"plates", entries}, {"winners", winners}};
    }
    return dump({
        {"type", "board"},
        {"phase", v.phase},
        {"players", v.players},
        {"question_number", v.question_number},
        {"plates", plates},
        {"topics", v.topics},
        {"question", v.question},
        {"choices", v.choices},
        {"value", v.value},
        {"timer", v.timer},
        {"turn", v.turn == 0 ? json(nullptr) : json(seat_name(v.turn))},
        {"prompt", v.prompt},
        {"message", v.message},
        {"box", v.box},
        {"about", v.about == 0 ? json(nullptr) : json(seat_name(v.about))},
        {"flash", v.flash},
        {"gibberish", v.gibberish},
        {"clues", v.clues},
        {"result", result},
        {"standings", standings},
    });
}

}  // namespace qf::phones
