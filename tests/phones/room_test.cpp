/*
 * Tests the Room, which turns each phone message into an outcome: a seat, a refusal, a close, a
 * clock reply, or something the game should get. The fixture runs a HeadlessPump game next to a
 * Room whose secrets come from a counter. Phones 1 to 3 are opened at time 0, and each send moves
 * the room's millisecond clock on by 100. tap reports what an outcome would give the game without
 * giving it. deliver then pushes that delivery through the pump's keys and boxes, so a test can
 * probe a phase with taps and only then move the game on.
 */
#include "phones/room.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/banks.h"
#include "support/scenario.h"

namespace qf::phones {
namespace {

using qf::testing::seat_players;
using qf::testing::wait_for_question;

// The secret key is added only when a secret is given, so the default builds a plain request for
// the seat.
std::string seat(std::string_view name, std::string_view secret = {}) {
    nlohmann::json m{{"type", "seat"}, {"seat", name}};
    if (!secret.empty()) {
        m["secret"] = secret;
    }
    return m.dump();
}
const std::string kBuzz = R"({"type":"buzz"})";
// Messages with only numbers are built by string concatenation. The ones carrying text (line,
// name) go through nlohmann::json, so quotes and other characters in the text are escaped.
std::string topic(int n) { return R"({"type":"topic","n":)" + std::to_string(n) + "}"; }
std::string answer(int n) { return R"({"type":"answer","n":)" + std::to_string(n) + "}"; }
std::string line(std::string_view text) { return nlohmann::json{{"type", "line"}, {"text", text}}.dump(); }
std::string count(int n) { return R"({"type":"count","players":)" + std::to_string(n) + "}"; }
std::string name(std::string_view text) { return nlohmann::json{{"type", "name"}, {"text", text}}.dump(); }
std::string ok(int box) { return R"({"type":"ok","box":)" + std::to_string(box) + "}"; }

// What reaches the game: a key or a line, a buzz's key, or a box's OK.
std::optional<Delivery> delivery_of(const Room::Outcome& out) {
    // Only three outcome kinds reach the game. A buzz turns its plate key into a char16_t key with
    // an empty line. A BoxOk becomes a keyless Delivery carrying only its box number. Every other
    // outcome yields nullopt.
    if (const auto* tap = std::get_if<Room::ToGame>(&out)) {
        return tap->delivery;
    }
    if (const auto* buzz = std::get_if<Room::Buzzed>(&out)) {
        return Delivery{static_cast<char16_t>(buzz->key), {}};
    }
    if (const auto* ok = std::get_if<Room::BoxOk>(&out)) {
        return Delivery{0, {}, false, ok->box};
    }
    return std::nullopt;
}

// What a phone was told: "seated", or the code of a refusal.
std::string told(const Room::Outcome& out) {
    // Any other outcome that delivers something reads as "delivered". Outcomes that neither seat,
    // refuse nor deliver, such as Close or a ClockReply, read as the empty string.
    if (std::holds_alternative<Room::Seated>(out)) {
        return "seated";
    }
    if (const auto* refused = std::get_if<Room::Refused>(&out)) {
        // The reply is the JSON text the phone would receive; its "reason" field is the refusal
        // code the tests compare against.
        return nlohmann::json::parse(refused->reply)["reason"].get<std::string>();
    }
    return delivery_of(out) ? "delivered" : "";
}

// The players sit at the keyboard; phones 1, 2 and 3 are in the room, the clock at 0.
class PhonesInTheRoom : public ::testing::Test {
protected:
    // Only phones 1 to 3 are opened here; tests that need a fresh connection (4, 5, 10) open it
    // themselves, with the current ms.
    void SetUp() override {
        for (Room::Id id : {1, 2, 3}) {
            room.open(id, 0);
        }
    }
    // The second field is true only while the board is the active screen, meaning a key would
    // reach it. The empty third field means no message box is showing.
    Moment now() { return Moment{pump.board(), pump.active_screen() == &pump.board(), {}}; }
    Room::Outcome send(Room::Id id, const std::string& text) {
        // Each message a tenth of a second after the last: well inside the rate.
        ms += 100;
        return room.receive(id, text, now(), ms);
    }
    // Sends a tap and, when it counts, gives it to the game as the server does.
    std::string tap(Room::Id id, const std::string& text) {
        // The box is checked first because a box OK carries key 0 and would otherwise fall through
        // to the line case. Examples: topic(2) yields "key 2", and a name delivery yields "name
        // Ann". The game itself is never touched here.
        auto out = send(id, text);
        if (const auto d = delivery_of(out)) {
            if (d->box != 0) {
                return "ok " + std::to_string(d->box);
            }
            if (d->key != 0) {
                // Narrowing char16_t to char is enough for the keys these tests expect: digits, q
                // and p.
                return std::string("key ") + static_cast<char>(d->key);
            }
            return (d->to_name_box ? "name " : "line ") + d->line;
        }
        return told(out);
    }
    // ASSERT_TRUE in a void helper returns from the helper only, so a refused message stops the
    // delivery but not the calling test.
    void deliver(Room::Id id, const std::string& text) {
        auto out = send(id, text);
        const auto d = delivery_of(out);
        ASSERT_TRUE(d) << text << ": " << told(out);
        // Through the pump's own door, as the server goes through the binding's.
        if (d->key != 0) {
            pump.press(d->key);
        } else if (d->to_name_box) {
            // A name goes into txtInput and an answer line into txtGAnswer. Each is followed by
            // Enter, as a player typing at the keyboard would do.
            b.txtInput.set_text(d->line);
            pump.press(U'\r');
        } else {
            b.txtGAnswer.set_text(d->line);
            pump.press(U'\r');
        }
    }
    std::string secret_of(const Room::Outcome& out) {
        // std::get throws if the outcome is not Seated, so this is called only after a seat was
        // confirmed.
        return nlohmann::json::parse(std::get<Room::Seated>(out).reply)["secret"].get<std::string>();
    }

    HeadlessPump pump;
    // The comma expression starts the pump before its board is bound. This relies on pump being
    // declared, and so initialised, before b.
    FrmGame& b = (pump.start(), pump.board());
    int secrets_made = 0;
    // The nth secret made is n written in decimal and left-padded with '0' to kSecretChars
    // characters. Every seating therefore gets a distinct secret, and a reused secret can be told
    // apart from a new one.
    Room room{[this] {
        std::string s = std::to_string(++secrets_made);
        return std::string(kSecretChars - s.size(), '0') + s;
    }};
    // The room's rate clock, in milliseconds; send advances it, and tests add to it directly to
    // simulate time away.
    std::int64_t ms = 0;
};

// The seats in play follow the player count: one player opens only the middle plate, two open left
// and right, and three open all three plates.
TEST_F(PhonesInTheRoom, OnlyThePlatesInPlayForThePlayerCountCanBeTaken) {
    struct Case {
        std::vector<std::string> names;
        std::array<bool, 3> open;
    };
    for (const auto& c : {Case{{"Ann"}, {false, true, false}}, Case{{"Ann", "Bob"}, {true, false, true}},
                          Case{{"Ann", "Bob", "Cy"}, {true, true, true}}}) {
        // Each case uses a fresh pump and room, so seats taken in one count cannot leak into the
        // next.
        HeadlessPump p;
        p.start();
        // All secrets here are the same string, which is harmless because no case sends a secret
        // back.
        Room r{[] { return std::string(kSecretChars, '1'); }};
        const Moment before{p.board(), true, {}};
        r.open(1, 0);
        // With nobody counted yet, even the middle plate is refused.
        EXPECT_EQ(told(r.receive(1, seat("middle"), before, 0)), "not_in_play") << "before the count";
        seat_players(p, c.names);
        for (int player = 1; player <= 3; ++player) {
            // Phones 11 to 13 are fresh ids, one per plate, so no phone already holds a seat.
            r.open(static_cast<Room::Id>(10 + player), 0);
            const auto got = told(r.receive(static_cast<Room::Id>(10 + player), std::string(seat(seat_name(player))),
                                            Moment{p.board(), true, {}}, 0));
            EXPECT_EQ(got, c.open[static_cast<std::size_t>(player - 1)] ? "seated" : "not_in_play")
                << c.names.size() << " players, seat " << seat_name(player);
        }
    }
}

TEST_F(PhonesInTheRoom, OnePhonePerSeatAndADroppedPhoneGetsItsSeatBackWithItsSecret) {
    seat_players(pump, {"Ann", "Bob"});
    const auto first = send(1, seat("left"));
    ASSERT_EQ(told(first), "seated");
    const std::string secret = secret_of(first);
    EXPECT_EQ(told(send(2, seat("left"))), "seat_taken");
    // A secret that was never issued does not unlock a held seat; 'f' repeated never matches the
    // fixture's zero-padded digits.
    EXPECT_EQ(told(send(2, seat("left", std::string(kSecretChars, 'f')))), "seat_taken");
    // Seat numbers run 1 for left, 2 for middle and 3 for right. taken() is indexed from 0 in the
    // same order.
    EXPECT_EQ(room.holder(1), Room::Id{1});

    // Phone 1 drops; its seat waits for it however long it is away, and shows as taken.
    room.close(1, ms);
    EXPECT_TRUE(room.taken()[0]);
    EXPECT_TRUE(room.away(1));
    // An hour passes; there is no timeout that releases an away seat.
    ms += 3'600'000;
    EXPECT_EQ(told(send(2, seat("left"))), "seat_taken");
    room.open(4, ms);
    // A new connection with the stored secret gets the same seat and the same secret back, rather
    // than a new secret.
    const auto back = send(4, seat("left", secret));
    EXPECT_EQ(told(back), "seated");
    EXPECT_EQ(secret_of(back), secret);
    EXPECT_EQ(room.player_of(4), 1);
    EXPECT_FALSE(room.away(1));
}

TEST_F(PhonesInTheRoom, OnlyTheHostFreesASeatAndItsOldSecretIsSpentThen) {
    seat_players(pump, {"Ann", "Bob"});
    struct Case {
        const char* what;
        bool connected;
    };
    // The first round frees a seat whose phone is away, and free_seat then names no phone to
    // close. The second round frees a seat held by a connected phone, and the returned id is the
    // connection the server must close.
    for (const auto& c : {Case{"its phone away", false}, Case{"its phone connected", true}}) {
        // Phone 10 is reopened each round because the end of the previous round closed it.
        room.open(10, ms);
        const std::string secret = secret_of(send(10, seat("right")));
        if (!c.connected) {
            room.close(10, ms);
        }
        EXPECT_EQ(room.free_seat(3), c.connected ? std::optional<Room::Id>(10) : std::nullopt) << c.what;
        EXPECT_FALSE(room.taken()[2]) << c.what;
        EXPECT_EQ(room.player_of(10), 0) << c.what;
        const auto other = send(2, seat("right"));
        EXPECT_EQ(told(other), "seated") << c.what;
        // The next holder gets a newly made secret, so the freed seat's old secret cannot match
        // it.
        EXPECT_NE(secret_of(other), secret) << c.what;
        room.open(5, ms);
        EXPECT_EQ(told(send(5, seat("right", secret))), "seat_taken") << c.what << ": the old secret is spent";
        // Cleanup so the next round starts with the right seat free and phone 10 closed.
        room.close(5, ms);
        room.close(10, ms);
        room.free_seat(3);
    }
    // The middle plate is not in play with two players, so no one holds it and there is nothing to
    // free.
    EXPECT_EQ(room.free_seat(2), std::nullopt) << "a seat nobody owns";
}

TEST_F(PhonesInTheRoom, APhoneBackBeforeItsOldConnectionIsNoticedTakesTheSeatFromIt) {
    seat_players(pump, {"Ann", "Bob"});
    const std::string secret = secret_of(send(1, seat("right")));
    // Phone 1 is still open when phone 2 presents the secret. The seat moves at once, and
    // retaken_from tells the caller which stale connection to close.
    const auto back = send(2, seat("right", secret));
    EXPECT_EQ(told(back), "seated");
    EXPECT_EQ(std::get<Room::Seated>(back).retaken_from, Room::Id{1}) << "its old connection is closed";
    EXPECT_EQ(room.player_of(1), 0);
    EXPECT_EQ(room.player_of(2), 3);
}

TEST_F(PhonesInTheRoom, APhoneMovingToAnotherSeatLeavesItsFirst) {
    seat_players(pump, {"Ann", "Bob"});
    // Re-seating the same phone releases the left plate instead of holding two seats.
    send(1, seat("left"));
    send(1, seat("right"));
    EXPECT_EQ(room.taken(), (std::array<bool, 3>{false, false, true}));
    EXPECT_EQ(told(send(2, seat("left"))), "seated") << "the seat it left is anyone's";
}

// Every message is sent at the same instant (ms 1000), so no allowance refills during the loop.
// The first kBurst messages are processed, and refused only because phone 1 is not seated. The
// next one is answered "too_fast" once. After that, refusals are counted silently until
// kFloodLimit of them close the phone. The loop cap of 200 bounds the test if no close ever comes.
TEST_F(PhonesInTheRoom, APhoneSendsInBurstsAtARateAndAFloodIsCutOff) {
    const Moment m = now();
    int sent = 0;
    int told_too_fast = 0;
    std::optional<Closing> closed;
    for (; sent < 200 && !closed; ++sent) {
        const auto out = room.receive(1, kBuzz, m, 1000);
        told_too_fast += told(out) == "too_fast";
        if (const auto* close = std::get_if<Room::Close>(&out)) {
            closed = close->why;
        }
    }
    EXPECT_EQ(room.refused(Refusal::NotSeated), kBurst) << "read and answered";
    // The counter is incremented after the closing message too, so it includes the message that
    // triggered the close.
    EXPECT_EQ(sent, kBurst + kFloodLimit);
    EXPECT_EQ(told_too_fast, 1) << "a flood is not answered message for message";
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->code, kFlooded.code);
    EXPECT_EQ(room.refused(Refusal::TooFast), kFloodLimit);

    // Another phone keeps its rate: a tenth of a second buys one message.
    for (int k = 0; k < kBurst; ++k) {
        room.receive(2, kBuzz, m, 2000);
    }
    EXPECT_EQ(told(room.receive(2, kBuzz, m, 2000)), "too_fast");
    EXPECT_EQ(told(room.receive(2, kBuzz, m, 2000 + 1000 / kPerSecond)), "not_seated");
}

TEST_F(PhonesInTheRoom, TapsCountOnlyInTheirPhaseAndFromTheirPhone) {
    seat_players(pump, {"Ann", "Bob"});
    pump.advance(3000);
    ASSERT_EQ(told(send(1, seat("left"))), "seated");
    ASSERT_EQ(told(send(2, seat("right"))), "seated");

    // The board waits for a topic: any seated phone may pick; nothing else counts.
    ASSERT_TRUE(b.state_is(state::CTopic1));
    // Phone 3 is open but holds no seat, and that check comes before the phase check.
    EXPECT_EQ(tap(3, topic(2)), "not_seated");
    EXPECT_EQ(tap(1, kBuzz), "not_now");
    EXPECT_EQ(tap(1, answer(1)), "not_now");
    EXPECT_EQ(tap(1, line("x")), "not_now");
    // tap only reports the key; the board stays on the topics until the deliver that follows.
    EXPECT_EQ(tap(2, topic(2)), "key 2");
    deliver(2, topic(1));

    // The cards: the board does not have the keyboard.
    ASSERT_TRUE(pump.black().visible());
    EXPECT_EQ(tap(1, topic(1)), "not_now");
    EXPECT_EQ(tap(1, kBuzz), "not_now");

    // The question is read: a buzz gives the plate's key.
    wait_for_question(pump);
    // The key comes from the plate the phone sits on: q for the left plate, p for the right one.
    EXPECT_EQ(tap(1, kBuzz), "key q");
    EXPECT_EQ(tap(2, kBuzz), "key p");
    EXPECT_EQ(tap(1, answer(1)), "not_now");
    EXPECT_EQ(tap(1, topic(1)), "not_now");
    // Bob's buzz is the one given to the game, so the turn is his.
    deliver(2, kBuzz);

    // Bob holds the turn: only his phone answers.
    ASSERT_TRUE(b.state_is(state::Answer));
    EXPECT_EQ(tap(1, answer(1)), "not_your_turn");
    EXPECT_EQ(tap(2, answer(4)), "key 4");
    EXPECT_EQ(tap(1, kBuzz), "not_now");
    // Judging an answer shows a box, so the pump's message count grows.
    const auto before = pump.messages().size();
    deliver(2, answer(1));
    EXPECT_GT(pump.messages().size(), before) << "the answer was judged";
    EXPECT_TRUE(b.state_is(state::CTopic) || b.state_is(state::CTopic1));
}

TEST_F(PhonesInTheRoom, ABuzzCarriesTheTouchsStampAndClockRepliesCountFromTheFirstMoment) {
    // Before any seat: the clock's exchange starts as the phone connects.
    const auto reply = send(3, R"({"type":"clock","t0":1000,"t1":5000,"t2":5100})");
    const auto* clock = std::get_if<ClockReply>(&reply);
    ASSERT_TRUE(clock) << "neither a tap for the game nor a reply";
    EXPECT_EQ(clock->t0, 1000);
    EXPECT_EQ(clock->t2, 5100);

    seat_players(pump, {"Ann", "Bob"});
    pump.advance(3000);
    send(1, seat("left"));
    deliver(1, topic(1));
    wait_for_question(pump);
    const auto stamped = send(1, R"({"type":"buzz","pressed":5120398000})");
    const auto* buzz = std::get_if<Room::Buzzed>(&stamped);
    ASSERT_TRUE(buzz);
    EXPECT_EQ(buzz->pressed, 5120398000);
    const auto plain = send(1, kBuzz);
    ASSERT_TRUE(std::holds_alternative<Room::Buzzed>(plain));
    // Without a "pressed" stamp, the buzz carries no touch time.
    EXPECT_EQ(std::get<Room::Buzzed>(plain).pressed, std::nullopt);
    EXPECT_FALSE(std::holds_alternative<Room::Buzzed>(send(1, answer(1)))) << "only buzzes are held for judging";

    // The server refuses a reply its estimate will not take; the room counts it like its own.
    EXPECT_EQ(told(room.refuse(Refusal::BadClock)), "bad_clock");
    EXPECT_EQ(room.refused(Refusal::BadClock), 1);
}

TEST_F(PhonesInTheRoom, OnlyThePhoneWhoseAnswerBoxIsOpenSendsTheLineAndNoBuzzTypesIntoIt) {
    seat_players(pump, {"Ann", "Bob"});
    pump.advance(3000);
    send(1, seat("left"));
    send(2, seat("right"));
    qf::testing::play_to(pump, 3, U'1');
    deliver(1, topic(3));
    wait_for_question(pump);
    // find_gibberish returning non-null confirms that this question wants a typed line, not a
    // choice.
    const auto* item = content::find_gibberish(b.intQuestion);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(tap(1, line("early")), "not_now");

    deliver(1, kBuzz);
    // Ann's buzz opened the answer box and moved focus into it.
    ASSERT_EQ(b.focus(), &b.txtGAnswer);
    EXPECT_EQ(tap(2, kBuzz), "not_now") << "a key now would go into Ann's box";
    EXPECT_EQ(tap(1, answer(1)), "not_now");
    EXPECT_EQ(tap(2, line(item->accepted[0])), "not_your_turn");
    // view_of reports the typing phase with the turn on plate 1 while the box is open.
    EXPECT_EQ(view_of(now(), room.taken()).phase, "typing");
    EXPECT_EQ(view_of(now(), room.taken()).turn, 1);

    // The score is read before the answer and compared as a number once the board has had time to
    // count it.
    const auto score = b.lblQ.caption();
    deliver(1, line(item->accepted[0]));
    EXPECT_EQ(b.txtGAnswer.back_color(), kGreen);
    pump.advance(6000);
    EXPECT_GT(b.lblQ.number(), std::stoll(score));
}

TEST_F(PhonesInTheRoom, PhonesSeeThePhaseTheTopicsTheChoicesAndWhoHoldsTheTurn) {
    seat_players(pump, {"Ann", "Bob"});
    pump.advance(3000);
    send(1, seat("left"));
    auto v = view_of(now(), room.taken());
    EXPECT_EQ(v.phase, "topics");
    EXPECT_EQ(v.topics[0], b.lblTopic1.caption());
    EXPECT_FALSE(v.topics[2].empty());
    EXPECT_EQ(v.plates[0].name, "Ann");
    EXPECT_TRUE(v.plates[0].taken);
    // With two players, plate index 1 (middle) is out of play.
    EXPECT_FALSE(v.plates[1].in_play);
    EXPECT_EQ(v.plates[2].score, "0");

    pump.press(U'1');
    EXPECT_EQ(view_of(now(), room.taken()).phase, "cards");
    wait_for_question(pump);
    v = view_of(now(), room.taken());
    EXPECT_EQ(v.phase, "question");
    EXPECT_EQ(v.question, b.lblQuestion.caption());
    EXPECT_EQ(v.choices[3], b.lblChoice4.caption());
    // Turn 0 means no plate holds the turn while the question is only being read.
    EXPECT_EQ(v.turn, 0);
    pump.press(U'q');
    v = view_of(now(), room.taken());
    EXPECT_EQ(v.phase, "answer");
    EXPECT_EQ(v.turn, 1);
    EXPECT_EQ(v.prompt, "Answer Ann");
    // A moment with a box's text and the board not active reads as the message phase, with that
    // text passed to phones.
    const Moment boxed{b, false, "CORRECT!"};
    EXPECT_EQ(view_of(boxed, room.taken()).phase, "message");
    EXPECT_EQ(view_of(boxed, room.taken()).message, "CORRECT!");
}

TEST_F(PhonesInTheRoom, AnyPhoneCountsThePlayersEachNamesOnlyItsOwnPlateAndSeatedPhonesCloseTheOpenBox) {
    // Before the count nobody can sit, so any phone may give it, but only while a key would reach the board.
    EXPECT_EQ(view_of(now(), room.taken()).phase, "count");
    // The inline ms += 100 keeps the rate clock moving as send does.
    EXPECT_EQ(told(room.receive(3, count(2), Moment{b, false, {}}, ms += 100)), "not_now") << "a box is open";
    EXPECT_EQ(tap(3, name("Ann")), "not_seated");
    EXPECT_EQ(tap(3, count(2)), "key 2");
    deliver(3, count(2));
    // The delivered count set the board's player number.
    EXPECT_EQ(b.intPlayers, 2);
    EXPECT_EQ(tap(1, count(3)), "not_now") << "counted once";

    // A seat may be taken before its name is asked; the name goes only from the phone on the plate named.
    ASSERT_EQ(told(send(1, seat("left"))), "seated");
    ASSERT_EQ(told(send(2, seat("right"))), "seated");
    EXPECT_EQ(tap(1, name("Ann")), "not_now") << "the prompt is still sliding in";
    pump.advance(1000);
    auto v = view_of(now(), room.taken());
    EXPECT_EQ(v.phase, "name");
    EXPECT_EQ(v.turn, 1);
    // Turn 1 is the left plate, so only phone 1 may name it.
    EXPECT_EQ(tap(2, name("Bob")), "not_your_turn");
    EXPECT_EQ(tap(3, name("Bob")), "not_seated");
    EXPECT_EQ(tap(1, name("Ann")), "name Ann");
    deliver(1, name("Ann"));
    EXPECT_EQ(b.lblName10.caption(), "Ann");
    pump.advance(1000);
    // With the middle plate out of play, the next plate to name is 3, the right.
    EXPECT_EQ(view_of(now(), room.taken()).turn, 3);
    EXPECT_EQ(tap(1, name("Ann again")), "not_your_turn");
    // An empty name gets its default name and its box, as Enter in an empty box does.
    const auto boxes = pump.messages().size();
    deliver(2, name(""));
    EXPECT_EQ(b.lblName30.caption(), "Gertrude");
    EXPECT_EQ(pump.messages().size(), boxes + 1);
    EXPECT_EQ(tap(2, name("Bob")), "not_now") << "every name is in";

    // Box 4 is open: a seated phone's OK for it counts; one for another box, or from no seat, does not.
    const Moment boxed{b, false, "CORRECT!", 4};
    const auto at_box = [&](Room::Id id, const std::string& text) {
        auto out = room.receive(id, text, boxed, ms += 100);
        const auto d = delivery_of(out);
        // A delivery is shown as "ok N" whatever its kind; only box OKs are expected to deliver
        // here.
        return d ? "ok " + std::to_string(d->box) : told(out);
    };
    EXPECT_EQ(at_box(1, ok(4)), "ok 4");
    EXPECT_EQ(at_box(2, ok(4)), "ok 4") << "the binding presses it once: the box is gone for the second";
    EXPECT_EQ(at_box(1, ok(3)), "not_now") << "an OK meant for a box already closed";
    // Phone 3 holds no seat, so its OK is refused before the box number is checked.
    EXPECT_EQ(at_box(3, ok(4)), "not_seated");
    EXPECT_EQ(at_box(1, kBuzz), "not_now");
    EXPECT_EQ(at_box(1, count(1)), "not_now");
    // The fixture's own moment has no box, so any OK is out of phase.
    EXPECT_EQ(tap(1, ok(4)), "not_now") << "no box is open";
}

}  // namespace
}  // namespace qf::phones
