/*
 * Tests decode, which reads one phone message into either a Request variant or a Refusal, and the
 * encoders that write the game's own messages as JSON. The first test lists every accepted shape
 * with the Request it must yield, compared field by field through same. The second lists rejected
 * texts with the refusal each must get. The last two parse the encoders' output with
 * nlohmann::json and check the fields a phone page reads, with seats 1 to 3 written as left,
 * middle and right.
 */
#include "phones/messages.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace qf::phones {
namespace {

// A secret of exactly kSecretChars characters that decode accepts. A refusal case below gets
// NotInSchema for a secret of 'G' characters at the same length, so a secret's characters are
// checked as well as its length.
const std::string kSecret(kSecretChars, 'a');

// One accepted message text and the Request decode has to return for it.
struct Good {
    std::string text;
    Request expected;
};

// Different alternatives are unequal. Once the indices match, std::get on b cannot throw, so each
// branch compares only that alternative's fields. An alternative with no branch here counts as
// equal as soon as the indices match.
bool same(const Request& a, const Request& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* t = std::get_if<TakeSeat>(&a)) {
        return t->player == std::get<TakeSeat>(b).player && t->secret == std::get<TakeSeat>(b).secret;
    }
    if (const auto* t = std::get_if<Topic>(&a)) {
        return t->n == std::get<Topic>(b).n;
    }
    if (const auto* t = std::get_if<Answer>(&a)) {
        return t->n == std::get<Answer>(b).n;
    }
    if (const auto* t = std::get_if<Line>(&a)) {
        return t->text == std::get<Line>(b).text;
    }
    if (const auto* t = std::get_if<Name>(&a)) {
        return t->text == std::get<Name>(b).text;
    }
    if (const auto* t = std::get_if<Count>(&a)) {
        return t->players == std::get<Count>(b).players;
    }
    if (const auto* t = std::get_if<BoxOk>(&a)) {
        return t->box == std::get<BoxOk>(b).box;
    }
    if (const auto* t = std::get_if<BuzzTap>(&a)) {
        return t->pressed == std::get<BuzzTap>(b).pressed;
    }
    if (const auto* t = std::get_if<ClockReply>(&a)) {
        const auto& u = std::get<ClockReply>(b);
        return t->t0 == u.t0 && t->t1 == u.t1 && t->t2 == u.t2;
    }
    return true;
}

TEST(PhoneMessages, EveryMessageOfTheSchemaIsRead) {
    // Seats left, middle and right become players 1, 2 and 3, with an empty secret when none is
    // sent. Key order and surrounding whitespace do not matter. pressed may be 0 and may reach
    // 9007199254740991 (2^53 − 1, the largest integer a double holds exactly), which equals
    // kMaxMicros. Topics 1 and 3, answers 1 and 4, counts 1 and 3 and boxes 1 and 2147483647 are
    // accepted. Text of exactly kMaxLineBytes is accepted, and JSON escapes, surrogate pairs
    // included, arrive as UTF-8.
    const Good cases[] = {
        {R"({"type":"seat","seat":"left"})", TakeSeat{1, ""}},
        {R"({"type":"seat","seat":"middle"})", TakeSeat{2, ""}},
        {R"({"seat":"right","type":"seat","secret":")" + kSecret + R"("})", TakeSeat{3, kSecret}},
        {R"({"type":"buzz"})", BuzzTap{}},
        {R"(  {"type" : "buzz"}  )", BuzzTap{}},
        {R"({"type":"buzz","pressed":5120398000})", BuzzTap{5120398000}},
        {R"({"type":"buzz","pressed":0})", BuzzTap{0}},
        {R"({"type":"buzz","pressed":9007199254740991})", BuzzTap{kMaxMicros}},
        {R"({"type":"clock","t0":81234567,"t1":5120034000,"t2":5120034100})",
         ClockReply{81234567, 5120034000, 5120034100}},
        {R"({"t2":0,"t1":0,"t0":0,"type":"clock"})", ClockReply{0, 0, 0}},
        {R"({"type":"topic","n":1})", Topic{1}},
        {R"({"type":"topic","n":3})", Topic{3}},
        {R"({"type":"answer","n":1})", Answer{1}},
        {R"({"type":"answer","n":4})", Answer{4}},
        {R"({"type":"line","text":"To be, or not to be: that is the question:"})",
         Line{"To be, or not to be: that is the question:"}},
        {R"({"type":"line","text":""})", Line{""}},
        {R"({"type":"line","text":"Ophélie \u00e9 \ud83d\ude00"})", Line{"Ophélie é \xF0\x9F\x98\x80"}},
        // The first characters past the control characters and the line separators.
        {R"({"type":"line","text":"a\u00a0b\u2027c\u202a"})", Line{"a\u00a0b\u2027c\u202a"}},
        {R"({"type":"line","text":")" + std::string(kMaxLineBytes, 'x') + R"("})",
         Line{std::string(kMaxLineBytes, 'x')}},
        {R"({"type":"count","players":1})", Count{1}},
        {R"({"players":3,"type":"count"})", Count{3}},
        {R"({"type":"name","text":"Ann"})", Name{"Ann"}},
        {R"({"type":"name","text":""})", Name{""}},
        {R"({"type":"name","text":"  "})", Name{"  "}},
        {R"({"type":"name","text":"Zo\u00eb \ud83d\ude00"})", Name{"Zoë \xF0\x9F\x98\x80"}},
        {R"({"type":"name","text":")" + std::string(kMaxLineBytes, 'n') + R"("})",
         Name{std::string(kMaxLineBytes, 'n')}},
        {R"({"type":"ok","box":1})", BoxOk{1}},
        {R"({"type":"ok","box":2147483647})", BoxOk{2147483647}},
    };
    // ASSERT_TRUE ends the test at the first text that is refused, because std::get<Request> on a
    // Refusal would throw.
    for (const auto& c : cases) {
        const auto got = decode(c.text);
        ASSERT_TRUE(std::holds_alternative<Request>(got)) << c.text;
        EXPECT_TRUE(same(std::get<Request>(got), c.expected)) << c.text;
    }
}

TEST(PhoneMessages, AnythingElseIsRefusedWithItsReason) {
    // Malformed covers text that is empty, is not exactly one JSON value, or carries bytes that
    // are not UTF-8. TooLong covers a name or line one byte over kMaxLineBytes, or a whole text
    // one byte over kMaxMessageBytes even when it is only spaces. NotInSchema covers valid JSON of
    // the wrong shape: a non-object, a type in other case, a missing or extra key, a number sent
    // as a string, boolean, fraction or exponent, an out-of-range value, or text with control
    // characters, DEL, C1 codes, U+2028 or U+2029.
    const std::pair<std::string, Refusal> cases[] = {
        {"", Refusal::Malformed},
        {"buzz", Refusal::Malformed},
        {R"({"type":"buzz")", Refusal::Malformed},
        {R"({"type":"buzz"} {"type":"buzz"})", Refusal::Malformed},
        {"{\"type\":\"line\",\"text\":\"\xFF\xFE\"}", Refusal::Malformed},
        {R"({"type":"line","text":"a\u0000b"})", Refusal::NotInSchema},
        {R"({"type":"line","text":"two\nlines"})", Refusal::NotInSchema},
        {R"({"type":"line","text":"DEL\u007f"})", Refusal::NotInSchema},
        {R"({"type":"line","text":"C1 \u0080"})", Refusal::NotInSchema},
        {R"({"type":"line","text":"\u009b31mred"})", Refusal::NotInSchema},
        {R"({"type":"line","text":"line\u2028separator"})", Refusal::NotInSchema},
        {R"({"type":"line","text":"paragraph\u2029separator"})", Refusal::NotInSchema},
        {"[]", Refusal::NotInSchema},
        {"42", Refusal::NotInSchema},
        {"null", Refusal::NotInSchema},
        {R"({})", Refusal::NotInSchema},
        {R"({"type":7})", Refusal::NotInSchema},
        {R"({"type":"BUZZ"})", Refusal::NotInSchema},
        {R"({"type":"dance"})", Refusal::NotInSchema},
        {R"({"type":"buzz","key":"q"})", Refusal::NotInSchema},
        {R"({"type":"seat"})", Refusal::NotInSchema},
        {R"({"type":"seat","seat":"back"})", Refusal::NotInSchema},
        {R"({"type":"seat","seat":2})", Refusal::NotInSchema},
        {R"({"type":"seat","seat":"left","secret":"short"})", Refusal::NotInSchema},
        {R"({"type":"seat","seat":"left","secret":")" + std::string(kSecretChars, 'G') + R"("})", Refusal::NotInSchema},
        {R"({"type":"topic"})", Refusal::NotInSchema},
        {R"({"type":"topic","n":0})", Refusal::NotInSchema},
        {R"({"type":"topic","n":4})", Refusal::NotInSchema},
        {R"({"type":"topic","n":"1"})", Refusal::NotInSchema},
        {R"({"type":"topic","n":1.5})", Refusal::NotInSchema},
        {R"({"type":"topic","n":true})", Refusal::NotInSchema},
        {R"({"type":"answer","n":5})", Refusal::NotInSchema},
        {R"({"type":"answer","n":-1})", Refusal::NotInSchema},
        {R"({"type":"answer","n":4294967297})", Refusal::NotInSchema},
        {R"({"type":"line"})", Refusal::NotInSchema},
        {R"({"type":"buzz","pressed":-1})", Refusal::NotInSchema},
        {R"({"type":"buzz","pressed":9007199254740992})", Refusal::NotInSchema},
        {R"({"type":"buzz","pressed":18446744073709551615})", Refusal::NotInSchema},
        {R"({"type":"buzz","pressed":1e6})", Refusal::NotInSchema},
        {R"({"type":"buzz","pressed":5120398000.5})", Refusal::NotInSchema},
        {R"({"type":"buzz","pressed":"5120398000"})", Refusal::NotInSchema},
        {R"({"type":"buzz","pressed":null})", Refusal::NotInSchema},
        {R"({"type":"buzz","pressed":1,"key":"q"})", Refusal::NotInSchema},
        {R"({"type":"clock","t0":1,"t1":2})", Refusal::NotInSchema},
        {R"({"type":"clock","t0":1,"t1":2,"t2":3,"t3":4})", Refusal::NotInSchema},
        {R"({"type":"clock","t0":-1,"t1":2,"t2":3})", Refusal::NotInSchema},
        {R"({"type":"clock","t0":1,"t1":2.5,"t2":3})", Refusal::NotInSchema},
        {R"({"type":"clock","t0":1,"t1":2,"t2":true})", Refusal::NotInSchema},
        {R"({"type":"clock","t0":1,"t1":2,"t2":9007199254740992})", Refusal::NotInSchema},
        {R"({"type":"line","text":["a"]})", Refusal::NotInSchema},
        {R"({"type":"count"})", Refusal::NotInSchema},
        {R"({"type":"count","players":0})", Refusal::NotInSchema},
        {R"({"type":"count","players":4})", Refusal::NotInSchema},
        {R"({"type":"count","players":"2"})", Refusal::NotInSchema},
        {R"({"type":"count","players":2,"n":2})", Refusal::NotInSchema},
        {R"({"type":"count","n":2})", Refusal::NotInSchema},
        {R"({"type":"name"})", Refusal::NotInSchema},
        {R"({"type":"name","text":null})", Refusal::NotInSchema},
        {R"({"type":"name","text":"Ann","seat":"left"})", Refusal::NotInSchema},
        {R"({"type":"name","text":"Ann\nBob"})", Refusal::NotInSchema},
        {R"({"type":"name","text":"tab\tbed"})", Refusal::NotInSchema},
        {R"({"type":"name","text":"\u0085next"})", Refusal::NotInSchema},
        {R"({"type":"name","text":"a\u2028b"})", Refusal::NotInSchema},
        {R"({"type":"name","text":")" + std::string(kMaxLineBytes + 1, 'n') + R"("})", Refusal::TooLong},
        {R"({"type":"ok"})", Refusal::NotInSchema},
        {R"({"type":"ok","box":0})", Refusal::NotInSchema},
        {R"({"type":"ok","box":-3})", Refusal::NotInSchema},
        {R"({"type":"ok","box":2147483648})", Refusal::NotInSchema},
        {R"({"type":"ok","box":1.5})", Refusal::NotInSchema},
        {R"({"type":"ok","box":"1"})", Refusal::NotInSchema},
        {R"({"type":"ok","box":1,"text":"CORRECT!"})", Refusal::NotInSchema},
        {R"({"type":"line","text":")" + std::string(kMaxLineBytes + 1, 'x') + R"("})", Refusal::TooLong},
        {std::string(kMaxMessageBytes + 1, ' '), Refusal::TooLong},
        {std::string(kMaxMessageBytes / 2, '[') + std::string(kMaxMessageBytes / 2, ']'), Refusal::NotInSchema},
    };
    // Among the numbers, 4294967297 is 2^32 + 1, whose low 32 bits read as 1; 2147483648 is 2^31,
    // one past the largest box; 9007199254740992 is 2^53, one past the largest pressed time;
    // 18446744073709551615 is 2^64 − 1. The last case is kMaxMessageBytes / 2 opening brackets
    // followed by as many closing ones. It stays within the size limit and gets NotInSchema, not
    // Malformed.
    for (const auto& [text, refusal] : cases) {
        const auto got = decode(text);
        ASSERT_TRUE(std::holds_alternative<Refusal>(got)) << text;
        EXPECT_EQ(refusal_code(std::get<Refusal>(got)), refusal_code(refusal)) << text;
    }
}

// encode_seated turns player 3 into the seat name right and returns the secret unchanged.
// encode_refused writes both a reason code and a sentence to show. In a board, names pass through
// as written, markup and quotes included, with JSON escaping only. A byte that is not UTF-8 comes
// out as U+FFFD (bytes EF BF BD), so the output still parses. A default BoardView writes its turn
// as null.
TEST(PhoneMessages, TheGameSpeaksJsonThePageCanRead) {
    const auto seated = nlohmann::json::parse(encode_seated(3, kSecret));
    EXPECT_EQ(seated["type"], "seated");
    EXPECT_EQ(seated["seat"], "right");
    EXPECT_EQ(seated["secret"], kSecret);

    const auto refused = nlohmann::json::parse(encode_refused(Refusal::SeatTaken));
    EXPECT_EQ(refused["reason"], "seat_taken");
    EXPECT_EQ(refused["text"], "Another phone holds that seat.");
    EXPECT_EQ(nlohmann::json::parse(encode_refused(Refusal::BadClock))["reason"], "bad_clock");

    // A clock request carries only its type and t0. A phone answers with a clock message holding
    // t0, t1 and t2, in the shape decoded above.
    const auto clock = nlohmann::json::parse(encode_clock(81234567));
    EXPECT_EQ(clock, (nlohmann::json{{"type", "clock"}, {"t0", 81234567}}));

    BoardView v;
    v.phase = "answer";
    v.turn = 1;
    v.plates[0] = {true, true, "<b>Ann</b>\"\\", "-100"};
    v.plates[1].name = "\xFF broken";
    v.choices = {"a", "b", "c", "d"};
    const auto board = nlohmann::json::parse(encode(v));
    EXPECT_EQ(board["type"], "board");
    EXPECT_EQ(board["turn"], "left");
    EXPECT_EQ(board["plates"][0]["name"], "<b>Ann</b>\"\\");
    EXPECT_EQ(board["plates"][0]["score"], "-100");
    EXPECT_EQ(board["plates"][1]["name"], "\xEF\xBF\xBD broken");
    EXPECT_EQ(board["choices"][3], "d");
    EXPECT_TRUE(nlohmann::json::parse(encode(BoardView{}))["turn"].is_null());
}

// A result names its seat and keeps negative points and an empty answer as they are. Standings
// keep the plates in the order given, with seat numbers written as names, and winners holds every
// tied leader: here left and right, both at 18800. Without them, clues is an empty array, result,
// standings and about are null, and box is 0.
TEST(PhoneMessages, TheBoardCarriesTheCluesTheLastResultTheStandingsAndTheOpenBoxOrNullWithout) {
    BoardView v;
    v.phase = "checking";
    v.clues = {"It is said by a ghost.", "It is about time."};
    v.result = ResultView{3, false, -4700, ""};
    v.standings = StandingsView{{{1, "Ann", "18800"}, {3, "Bob", "18800"}, {2, "Cy", "-100"}}, {1, 3}};
    const auto with = nlohmann::json::parse(encode(v));
    const auto without = nlohmann::json::parse(encode(BoardView{}));
    BoardView box;
    box.phase = "message";
    box.message = "CORRECT!";
    box.box = 7;
    box.about = 3;
    const auto boxed = nlohmann::json::parse(encode(box));
    // While names are asked, turn is the seat being asked: 2, written as middle.
    BoardView naming;
    naming.phase = "name";
    naming.turn = 2;
    const auto named = nlohmann::json::parse(encode(naming));
    const std::pair<nlohmann::json, nlohmann::json> cases[] = {
        {with["phase"], "checking"},
        {with["clues"], {"It is said by a ghost.", "It is about time."}},
        {with["result"], {{"seat", "right"}, {"right", false}, {"points", -4700}, {"answer", ""}}},
        {with["standings"]["plates"][0], {{"seat", "left"}, {"name", "Ann"}, {"score", "18800"}}},
        {with["standings"]["plates"][2]["seat"], "middle"},
        {with["standings"]["winners"], {"left", "right"}},
        {without["clues"], nlohmann::json::array()},
        {without["result"], nullptr},
        {without["standings"], nullptr},
        {without["box"], 0},
        {without["about"], nullptr},
        {boxed["phase"], "message"},
        {boxed["box"], 7},
        {boxed["about"], "right"},
        {named["phase"], "name"},
        {named["turn"], "middle"},
    };
    // nlohmann::json compares values, so the order of keys inside an object does not matter here.
    for (const auto& [got, expected] : cases) {
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
}  // namespace qf::phones
