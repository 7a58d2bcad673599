// Feeds bytes to the phones' message decoder and to a room whose game waits for a topic, as a hostile
// phone would send them. Checks what any message must keep: the decoder gives a request inside the
// schema or a refusal, the room answers with JSON the page reads, and the only taps that reach the game
// at the topic choice are the digits 1 to 3.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "phones/room.h"
#include "support/scenario.h"
#include "ui/one_line.h"

namespace {

using namespace qf;
using namespace qf::phones;

[[noreturn]] void broken(const char* rule, std::string_view text) {
    std::fprintf(stderr, "broken rule: %s (message of %zu bytes)\n", rule, text.size());
    std::abort();
}

void check_request(const Request& r, std::string_view text) {
    if (const auto* take = std::get_if<TakeSeat>(&r)) {
        if (take->player < 1 || take->player > 3 || (!take->secret.empty() && take->secret.size() != kSecretChars)) {
            broken("a seat outside the schema", text);
        }
    } else if (const auto* topic = std::get_if<Topic>(&r); topic != nullptr && (topic->n < 1 || topic->n > 3)) {
        broken("a topic outside 1 to 3", text);
    } else if (const auto* answer = std::get_if<Answer>(&r); answer != nullptr && (answer->n < 1 || answer->n > 4)) {
        broken("an answer outside 1 to 4", text);
    } else if (const auto* line = std::get_if<Line>(&r)) {
        if (line->text.size() > kMaxLineBytes) {
            broken("a line over the limit", text);
        }
        if (!is_one_line(line->text)) {
            broken("a control character in a line", text);
        }
    }
}

// Ann and Bob face the first topics; phone 1 sits on the left plate.
struct TopicChoice {
    HeadlessPump pump;
    Room room{[] { return std::string(kSecretChars, 'a'); }};
    std::int64_t ms = 0;
    TopicChoice() {
        testing::welcome_two_players(pump);
        room.open(1, 0);
        room.receive(1, R"({"type":"seat","seat":"left"})", moment(), 0);
    }
    Moment moment() { return Moment{pump.board(), pump.active_screen() == &pump.board(), {}}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = decode(text);
    if (const auto* r = std::get_if<Request>(&decoded)) {
        check_request(*r, text);
    }

    static TopicChoice game;
    // A second apart: the rate never refuses, so every message is read.
    game.ms += 1000;
    const auto out = game.room.receive(1, text, game.moment(), game.ms);
    const auto readable = [&](const std::string& reply) {
        const auto m = nlohmann::json::parse(reply, nullptr, false);
        if (m.is_discarded() || !m.is_object() || !(m["type"] == "seated" || m["type"] == "refused")) {
            broken("a reply the page cannot read", text);
        }
    };
    if (const auto* refused = std::get_if<Room::Refused>(&out)) {
        readable(refused->reply);
    }
    if (const auto* seated = std::get_if<Room::Seated>(&out)) {
        readable(seated->reply);
    }
    const auto* tap = std::get_if<Room::ToGame>(&out);
    if (std::holds_alternative<Room::Buzzed>(out) || std::holds_alternative<Room::BoxOk>(out) ||
        (tap != nullptr && (tap->delivery.key < u'1' || tap->delivery.key > u'3'))) {
        broken("a tap other than a topic at the topic choice", text);
    }
    if (std::holds_alternative<Room::Close>(out)) {
        broken("a phone sending once a second cut off", text);
    }
    return 0;
}
