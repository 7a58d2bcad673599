// A real server on 127.0.0.1 with real sockets, beside a game on the Qt binding whose timers run fast.

#include "phones/server.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWebSocket>
#include <chrono>
#include <nlohmann/json.hpp>

#include "app/qt_binding.h"
#include "app/qt_platform.h"
#include "content/banks.h"
#include "core/game.h"
#include "phones/connection_guard.h"
#include "phones/join_window.h"
#include "phones/quiet_warnings.h"
#include "support/qt_board.h"

namespace qf::phones {
namespace {

using nlohmann::json;
// Every wait in this file gives up after this many milliseconds; a passing condition returns as
// soon as it holds.
constexpr int kWaitMs = 10'000;

// A phone's browser: a socket with an Origin, and everything it was told.
class TestPhone {
public:
    // Every text message is parsed as JSON and kept in heard. Clock requests are answered only
    // once on_link has been called, so a phone without a link is never measured.
    explicit TestPhone(const QString& origin) : socket_(origin) {
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
            heard.push_back(json::parse(text.toStdString()));
            if (link_ && heard.back()["type"] == "clock") {
                answer_clock(heard.back()["t0"].get<std::int64_t>());
            }
        });
        // closed lets open and every wait stop early instead of running out the clock.
        QObject::connect(&socket_, &QWebSocket::disconnected, [this] { closed = true; });
    }
    // True once connected; false when refused (closed) or out of time.
    bool open(const QUrl& url) {
        socket_.open(url);
        return QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState || closed; },
                               kWaitMs) &&
               !closed;
    }
    void send(const std::string& text) { socket_.sendTextMessage(QString::fromStdString(text)); }

    // From now on the phone answers the game's time requests as the page does, behind a link that takes
    // one_way_ms each way, its clock this far ahead of one started with the page (as performance.now() is).
    void on_link(int one_way_ms, std::chrono::microseconds clock_offset) { link_ = Link{one_way_ms, clock_offset}; }
    [[nodiscard]] std::int64_t clock_now() const {
        // Without a link the offset is zero, and the clock starts at 0 when the phone is made.
        const auto since = std::chrono::steady_clock::now() - page_loaded_ + link_.value_or(Link{}).offset;
        return std::chrono::duration_cast<std::chrono::microseconds>(since).count();
    }
    // The phone's clock minus the machine's steady clock.
    [[nodiscard]] std::chrono::microseconds clock_lead() const {
        // clock_now minus the steady clock's time since epoch is offset minus page_loaded_'s time
        // since epoch, which is constant. This is the lead the server's estimate should find.
        return link_.value_or(Link{}).offset -
               std::chrono::duration_cast<std::chrono::microseconds>(page_loaded_.time_since_epoch());
    }
    // A touch on Buzz now, stamped on the phone's clock and sent over its link.
    void touch_buzz() {
        // The stamp is taken at the touch, but the message leaves one_way_ms later. A slow link
        // can therefore deliver an earlier touch after a later one.
        const json m{{"type", "buzz"}, {"pressed", clock_now()}};
        QTimer::singleShot(link_.value_or(Link{}).one_way_ms, &socket_, [this, m] { send(m); });
    }
    void send(const json& m) { send(m.dump()); }
    // The first message heard from now on that passes the test.
    std::optional<json> wait_for(const std::function<bool(const json&)>& test) {
        // Only messages after seen_ are checked, and seen_ moves past each one checked, including
        // the match. Each message is matched at most once, and skipped ones are not revisited. It
        // returns nullopt if the socket closes or time runs out.
        std::optional<json> found;
        (void)QTest::qWaitFor(
            [&] {
                for (; seen_ < heard.size() && !found; ++seen_) {
                    if (test(heard[seen_])) {
                        found = heard[seen_];
                    }
                }
                return found.has_value() || closed;
            },
            kWaitMs);
        return found;
    }
    std::optional<json> wait_type(const std::string& type) {
        return wait_for([type](const json& m) { return m["type"] == type; });
    }
    std::optional<json> wait_phase(const std::string& phase) {
        return wait_for([phase](const json& m) { return m["type"] == "board" && m["phase"] == phase; });
    }
    // The reason of the next refusal, or "" if none came.
    std::string refusal() {
        // Messages of other types before the refusal are consumed by the wait.
        const auto m = wait_type("refused");
        return m ? (*m)["reason"].get<std::string>() : "";
    }
    bool wait_closed() {
        return QTest::qWaitFor([this] { return closed; }, kWaitMs);
    }
    [[nodiscard]] int close_code() const { return socket_.closeCode(); }
    [[nodiscard]] QString close_reason() const { return socket_.closeReason(); }
    QWebSocket& socket() { return socket_; }

    std::vector<json> heard;
    bool closed = false;

private:
    struct Link {
        int one_way_ms = 0;
        std::chrono::microseconds offset{0};
    };
    // The request reaches the page one way later; the reply reaches the game one way after that.
    void answer_clock(std::int64_t t0) {
        // Only reached when link_ is set, via the check in the message handler. t1 and t2 are
        // taken together, as a page replying at once would.
        QTimer::singleShot(link_->one_way_ms, &socket_, [this, t0] {
            const json reply{{"type", "clock"}, {"t0", t0}, {"t1", clock_now()}, {"t2", clock_now()}};
            QTimer::singleShot(link_->one_way_ms, &socket_, [this, reply] { send(reply); });
        });
    }

    QWebSocket socket_;
    std::size_t seen_ = 0;
    std::optional<Link> link_;
    // Page times never run negative, however young the machine.
    const std::chrono::steady_clock::time_point page_loaded_ = std::chrono::steady_clock::now();
};

using qf::testing::SeededPlatform;

// Members build in declaration order: the platform, then a game on it, then the binding on the
// game. The game is started through the binding's deliver.
struct StartedGame {
    SeededPlatform platform;
    Game game{platform};
    QtBinding binding{game};
    StartedGame() {
        binding.deliver([this] { game.start(); });
    }
};

// The game as the program runs it with --phones, its timers twenty times faster.
class PhoneServer : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system choose a free port; listen returns nullopt on success. The speed
        // is set before attach so the game runs fast from the start.
        ASSERT_EQ(server.listen(QHostAddress::LocalHost, 0), std::nullopt);
        started.binding.set_test_speed(20);
        server.attach(started.game, started.binding);
    }
    // The page's own http origin on the server's port; the origin test below shows any other
    // origin is closed.
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.port()); }
    QUrl socket_url(const QString& query) const {
        return QUrl(QStringLiteral("ws://127.0.0.1:%1/socket%2").arg(server.port()).arg(query));
    }
    std::unique_ptr<TestPhone> join() {
        auto phone = std::make_unique<TestPhone>(origin());
        // The phone is returned even when opening failed, so the failure shows up as an
        // expectation, not a crash.
        EXPECT_TRUE(phone->open(socket_url("?room=" + server.room_code())));
        return phone;
    }
    std::unique_ptr<TestPhone> seated(const std::string& seat) {
        auto phone = join();
        phone->send(json{{"type", "seat"}, {"seat", seat}});
        EXPECT_TRUE(phone->wait_type("seated")) << seat;
        return phone;
    }

    FrmGame& board() { return started.game.frmGame; }
    // A key at the keyboard, routed as the binding routes it.
    void press(char16_t key) {
        started.binding.deliver([this, key] {
            if (TextBox* box = board().focus()) {
                // A focused text box gets the key as a key-down, with '\r' mapped to kKeyEnter;
                // otherwise the board gets it as a key press. Either way it runs inside
                // binding.deliver.
                box->on_key_down(key == u'\r' ? kKeyEnter : key, 0);
            } else {
                board().on_key_press(key);
            }
        });
    }
    bool wait(const std::function<bool()>& done) { return QTest::qWaitFor(done, kWaitMs); }
    // The board counts as up only when it is visible and the black cover screen is hidden.
    bool board_up() { return board().visible() && !started.game.frmBlack.visible(); }
    // Ann and Bob are counted and named at the keyboard; the board offers the first topics.
    void seat_ann_and_bob() {
        ASSERT_TRUE(
            qf::testing::name_players_at_keyboard(started.binding, board(), {"Ann", "Bob"},
                                                  [this](const std::function<bool()>& done) { return wait(done); }));
        ASSERT_TRUE(wait([this] { return board_up() && board().state_is(state::CTopic1); }));
    }

    // The phone's clock as the game has measured it, once it has answered enough requests to go by.
    const ClockEstimator* measured(Room::Id id) {
        // Waits until the arbiter has a ClockEstimator for that phone with at least
        // kWarmupExchanges exchanges; returns nullptr on timeout.
        const auto measured_enough = [this, id] {
            const ClockEstimator* clock = server.arbiter().phone_clock(id);
            return clock != nullptr && clock->exchanges() >= ClockEstimator::kWarmupExchanges;
        };
        return wait(measured_enough) ? server.arbiter().phone_clock(id) : nullptr;
    }
    // Bob picks a topic at the keyboard and the question is read.
    void to_the_question() {
        press(u'1');
        ASSERT_TRUE(wait([this] { return board_up() && board().state_is(state::Question); }));
    }

    StartedGame started;
    // Declared after started, so the server is destroyed before the game it is attached to.
    Server server;
};

TEST_F(PhoneServer, ServesOnlyThePageAndItsAssetsUnderAPolicyThatAllowsOnlyItself) {
    // The wait ends when the server closes, or once the header has ended and either the status is
    // not 200 or some body bytes are in. That is enough to judge a refusal or a served page.
    const auto get = [this](const QByteArray& path) {
        QTcpSocket tcp;
        tcp.connectToHost(QHostAddress::LocalHost, server.port());
        EXPECT_TRUE(tcp.waitForConnected(kWaitMs));
        tcp.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QByteArray reply;
        (void)QTest::qWaitFor(
            [&] {
                reply += tcp.readAll();
                const auto body = reply.indexOf("\r\n\r\n");
                return tcp.state() == QAbstractSocket::UnconnectedState ||
                       (body >= 0 && (!reply.startsWith("HTTP/1.1 200") || reply.size() > body + 4));
            },
            kWaitMs);
        return reply;
    };
    const QByteArray page = get("/");
    EXPECT_TRUE(page.startsWith("HTTP/1.1 200")) << page.left(200).toStdString();
    EXPECT_TRUE(page.contains("Content-Security-Policy: default-src 'none'; script-src 'self'"));
    EXPECT_TRUE(page.contains("text/html"));
    EXPECT_TRUE(get("/phone.js").startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(get("/phone.css").startsWith("HTTP/1.1 200"));
    // Other file names, parent-directory paths (plain and percent-encoded), absolute paths and
    // prefixed paths must all be refused, and none may return a password file's contents.
    for (const char* path : {"/index.html", "/../../../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/etc/passwd",
                             "/:/phone/index.html", "/phone/phone.js", "/socket/../phone.js"}) {
        const QByteArray reply = get(path);
        EXPECT_FALSE(reply.startsWith("HTTP/1.1 200")) << path;
        EXPECT_FALSE(reply.contains("root:")) << path;
    }
}

TEST_F(PhoneServer, EveryConnectionWithoutTheRoomCodeOrFromAnotherOriginIsClosedWithAReason) {
    struct Case {
        const char* what;
        QString origin;
        QString query;
        Closing expected;
    };
    const QString code = server.room_code();
    // The code with its first character swapped between A and B: same length, different code. For
    // example, "A…" becomes "B…", and any other first letter becomes "A".
    const QString wrong = QString(code).replace(0, 1, code[0] == 'A' ? "B" : "A");
    const Case cases[] = {
        {"no code", origin(), "", kNoRoomCode},
        {"an empty code", origin(), "?room=", kWrongRoomCode},
        {"a wrong code", origin(), "?room=" + wrong, kWrongRoomCode},
        {"a code cut short", origin(), "?room=" + code.left(code.size() - 1), kWrongRoomCode},
        {"another site's page", "http://quiz.example", "?room=" + code, kWrongOrigin},
        {"another port's page", QStringLiteral("http://127.0.0.1:%1").arg(server.port() + 1), "?room=" + code,
         kWrongOrigin},
        {"a secure page", QStringLiteral("https://127.0.0.1:%1").arg(server.port()), "?room=" + code, kWrongOrigin},
        {"no Origin at all", "", "?room=" + code, kWrongOrigin},
    };
    for (const auto& c : cases) {
        TestPhone phone(c.origin);
        phone.open(socket_url(c.query));
        ASSERT_TRUE(phone.wait_closed()) << c.what;
        EXPECT_EQ(phone.close_code(), c.expected.code) << c.what;
        EXPECT_EQ(phone.close_reason().toStdString(), c.expected.reason) << c.what;
        // Each refusal happens before the phone is admitted, so not even the first board message
        // is sent.
        EXPECT_TRUE(phone.heard.empty()) << c.what << ": a refused phone hears nothing of the game";
    }
    // No refused connection is counted as a phone.
    EXPECT_EQ(server.phones(), 0);
}

TEST_F(PhoneServer, APhoneJoinsAndIsToldOfTheBoardAtOnce) {
    auto phone = join();
    // The board is the first thing a phone hears, before anyone is counted.
    const auto first = phone->wait_type("board");
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["phase"], "count");
    seat_ann_and_bob();
    const auto topics = phone->wait_phase("topics");
    ASSERT_TRUE(topics);
    EXPECT_EQ((*topics)["plates"][0]["name"], "Ann");
    EXPECT_EQ((*topics)["topics"][0], board().lblTopic1.caption());
}

TEST_F(PhoneServer, SeatsAreOnePhoneEachAndOnlyOnPlatesInPlay) {
    seat_ann_and_bob();
    auto ann = seated("left");
    auto other = join();
    other->send(json{{"type", "seat"}, {"seat", "left"}});
    EXPECT_EQ(other->refusal(), "seat_taken");
    other->send(json{{"type", "seat"}, {"seat", "middle"}});
    EXPECT_EQ(other->refusal(), "not_in_play");
    EXPECT_TRUE(server.seats()[0].taken);
    EXPECT_FALSE(server.seats()[1].taken);
}

TEST_F(PhoneServer, ADroppedPhonesSeatWaitsForItsSecretUntilTheHostFreesIt) {
    seat_ann_and_bob();
    auto ann = join();
    ann->send(json{{"type", "seat"}, {"seat", "left"}});
    const auto seated_msg = ann->wait_type("seated");
    ASSERT_TRUE(seated_msg);
    const std::string secret = (*seated_msg)["secret"];
    EXPECT_EQ(secret.size(), kSecretChars);
    // abort drops the socket without a closing handshake, as a lost network would. The seat then
    // turns away but stays taken.
    ann->socket().abort();
    ASSERT_TRUE(wait([this] { return server.seats()[0].away; }));
    EXPECT_TRUE(server.seats()[0].taken) << "the seat waits for its phone";

    auto stranger = join();
    stranger->send(json{{"type", "seat"}, {"seat", "left"}});
    EXPECT_EQ(stranger->refusal(), "seat_taken");
    auto back = join();
    back->send(json{{"type", "seat"}, {"seat", "left"}, {"secret", secret}});
    EXPECT_TRUE(back->wait_type("seated"));
    EXPECT_FALSE(server.seats()[0].away);

    // Only the host at the computer frees it: its phone is told why and closed, and another may sit.
    server.free_seat(1);
    ASSERT_TRUE(back->wait_closed());
    EXPECT_EQ(back->close_code(), kSeatFreed.code);
    EXPECT_EQ(back->close_reason().toStdString(), kSeatFreed.reason);
    EXPECT_FALSE(server.seats()[0].taken);
    stranger->send(json{{"type", "seat"}, {"seat", "left"}});
    EXPECT_TRUE(stranger->wait_type("seated"));
}

TEST_F(PhoneServer, PhonesPickATopicBuzzAndAnswerAsTheKeysWould) {
    seat_ann_and_bob();
    auto ann = seated("left");
    auto bob = seated("right");
    bob->send(json{{"type", "topic"}, {"n", 2}});
    ASSERT_TRUE(wait([this] { return board().state_is(state::Topic); }));
    ASSERT_TRUE(ann->wait_phase("cards"));
    ASSERT_TRUE(wait([this] { return board_up() && board().state_is(state::Question); }));
    ASSERT_TRUE(ann->wait_phase("question"));

    ann->send(json{{"type", "buzz"}});
    ASSERT_TRUE(wait([this] { return board().state_is(state::Answer); }));
    // Player 1 is the left plate, so Ann's buzz went in with q.
    EXPECT_EQ(board().intPlayer, 1) << "the left plate's q";
    const auto turn = bob->wait_phase("answer");
    ASSERT_TRUE(turn);
    EXPECT_EQ((*turn)["turn"], "left");
    EXPECT_EQ((*turn)["prompt"], "Answer Ann");
    EXPECT_EQ((*turn)["choices"][0], board().lblChoice1.caption());

    bob->send(json{{"type", "answer"}, {"n", 1}});
    EXPECT_EQ(bob->refusal(), "not_your_turn");
    EXPECT_TRUE(board().state_is(state::Answer));

    // The correct choice comes from the content bank, so the test answers right whatever question
    // was drawn.
    const auto correct = content::find_multiple_choice(board().intQuestion)->correct;
    ann->send(json{{"type", "answer"}, {"n", correct}});
    ASSERT_TRUE(wait([this] { return !board().state_is(state::Answer); }));
    EXPECT_EQ(started.platform.boxes.back(), "CORRECT!");
    EXPECT_GT(board().lblQ.number(), 0);
    // Board updates keep coming; this waits for the first one showing Ann's new score.
    const auto scored =
        bob->wait_for([](const json& m) { return m["type"] == "board" && m["plates"][0]["score"] != "0"; });
    ASSERT_TRUE(scored);
    EXPECT_EQ((*scored)["plates"][0]["score"], board().lblQ.caption());
}

TEST_F(PhoneServer, TheGibberishLineComesFromThePhoneWhoseBoxIsOpen) {
    seat_ann_and_bob();
    auto ann = seated("left");
    auto bob = seated("right");
    // Topic 1 twice, answered at once: the gibberish item of question 3 stands in the third slot.
    for (int q = 1; q <= 2; ++q) {
        press(u'1');
        ASSERT_TRUE(wait([this] { return board_up() && board().state_is(state::Question); }));
        press(u'q');
        press(u'1');
        ASSERT_TRUE(wait([this] { return board_up() && board().state_is(state::CTopic1); }));
    }
    // Both checks confirm that the board has reached the gibberish item before the phones act.
    ASSERT_GT(board().intSlot3, 1000);
    ann->send(json{{"type", "topic"}, {"n", 3}});
    ASSERT_TRUE(wait([this] { return board_up() && board().state_is(state::Question); }));
    ASSERT_GT(board().intQuestion, 1000);

    // Bob's buzz gives him the answer box.
    bob->send(json{{"type", "buzz"}});
    ASSERT_TRUE(wait([this] { return board().focus() == &board().txtGAnswer; }));
    const auto typing = ann->wait_phase("typing");
    ASSERT_TRUE(typing);
    EXPECT_EQ((*typing)["turn"], "right");

    ann->send(json{{"type", "buzz"}});
    EXPECT_EQ(ann->refusal(), "not_now");
    EXPECT_EQ(board().txtGAnswer.text(), "") << "a buzz never types into Bob's box";
    const std::string line(content::find_gibberish(board().intQuestion)->accepted[0]);
    ann->send(json{{"type", "line"}, {"text", line}});
    // Ann holds a seat but not the turn, so her line is refused even though the text is correct.
    EXPECT_EQ(ann->refusal(), "not_your_turn");

    bob->send(json{{"type", "line"}, {"text", line}});
    // The green back colour and the right plate's score show the line was judged correct.
    ASSERT_TRUE(wait([this] { return board().txtGAnswer.back_color() == kGreen; }));
    ASSERT_TRUE(wait([this] { return board().lblP.number() > 0; }));
}

TEST_F(PhoneServer, MalformedOversizedAndStrangeMessagesAreRefusedAndCounted) {
    seat_ann_and_bob();
    auto phone = seated("left");
    // The object lacks its closing brace, so it does not parse.
    phone->send(std::string("{\"type\":\"buzz\""));
    EXPECT_EQ(phone->refusal(), "malformed");
    // A buzz with an extra key fails the schema even though the JSON is valid.
    phone->send(json{{"type", "buzz"}, {"key", "q"}});
    EXPECT_EQ(phone->refusal(), "not_in_schema");
    // A text of kMaxMessageBytes characters plus the JSON around it is over the message limit.
    phone->send(json{{"type", "line"}, {"text", std::string(kMaxMessageBytes, 'x')}});
    EXPECT_EQ(phone->refusal(), "too_long");
    phone->socket().sendBinaryMessage("\x01\x02");
    EXPECT_EQ(phone->refusal(), "malformed");
    // The four refusals above are all counted, and none reached the game.
    EXPECT_EQ(server.room().refused_total(), 4);
    EXPECT_TRUE(board().state_is(state::CTopic1)) << "nothing reached the game";

    // Past the transport's limit the message is not even read.
    phone->send(std::string(kTransportLimit + 1, 'x'));
    ASSERT_TRUE(phone->wait_closed());
    EXPECT_EQ(phone->close_code(), QWebSocketProtocol::CloseCodeTooMuchData);
}

TEST_F(PhoneServer, AFloodIsCutOffAndTheGameGoesOn) {
    seat_ann_and_bob();
    auto flood = seated("left");
    auto bob = seated("right");
    for (int k = 0; k < 300; ++k) {
        flood->send(json{{"type", "buzz"}});
    }
    ASSERT_TRUE(flood->wait_closed());
    EXPECT_EQ(flood->close_code(), kFlooded.code);
    EXPECT_EQ(flood->close_reason().toStdString(), kFlooded.reason);
    EXPECT_TRUE(board().state_is(state::CTopic1));
    bob->send(json{{"type", "topic"}, {"n", 1}});
    // Either state shows Bob's topic was taken: the board moved to Topic, or it is covered while
    // the cards run.
    EXPECT_TRUE(wait([this] { return board().state_is(state::Topic) || !board_up(); }));
}

TEST_F(PhoneServer, APhoneThatStopsAnsweringPingsIsNoticedAndItsSeatShownAway) {
    seat_ann_and_bob();
    // A peer that shakes hands, takes a seat and then goes silent, as a phone that lost the network.
    QTcpSocket dead;
    dead.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(dead.waitForConnected(kWaitMs));
    dead.write(QStringLiteral("GET /socket?room=%1 HTTP/1.1\r\nHost: 127.0.0.1:%2\r\nUpgrade: websocket\r\n"
                              "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                              "Sec-WebSocket-Version: 13\r\nOrigin: %3\r\n\r\n")
                   .arg(server.room_code())
                   .arg(server.port())
                   .arg(origin())
                   .toLatin1());
    ASSERT_TRUE(wait([&] { return server.phones() == 1; }));
    const QByteArray take = R"({"type":"seat","seat":"left"})";
    QByteArray frame;
    // A single frame: 0x81 marks a final text frame, and 0x80 sets the mask bit with the length in
    // the low seven bits, which fits this short payload. Four masking-key bytes and the payload
    // follow.
    frame.append(char(0x81)).append(char(0x80 | take.size())).append(4, '\0').append(take);
    dead.write(frame);
    ASSERT_TRUE(wait([this] { return server.seats()[0].taken; }));
    // The silence is noticed within one ping interval plus the allowed silence; the extra second
    // is slack for the event loop.
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.seats()[0].away; }, kPingMs + kSilentMs + 1000));
    // The silent connection is dropped from the phone count while its seat waits as away.
    EXPECT_EQ(server.phones(), 0);
}

TEST_F(PhoneServer, EachPhonesClockIsMeasuredOverItsOwnLinkAndAReplyNobodyAskedForIsRefused) {
    using std::chrono::hours;
    using std::chrono::seconds;
    auto far = join();
    // The far phone is 60 ms each way and an hour ahead; the near one is 5 ms each way and 5
    // seconds ahead.
    far->on_link(60, hours(1));
    auto near = join();
    near->on_link(5, seconds(5));
    const ClockEstimator* far_clock = measured(1);
    const ClockEstimator* near_clock = measured(2);
    ASSERT_TRUE(far_clock && near_clock);

    // The game's clock cancels out between the two phones: what is left is the offsets put in, each known to
    // within half its round trip, as any such exchange is.
    const auto apart = far_clock->offset() - near_clock->offset();
    // Each offset is known to within half its round trip, so the difference of two estimates is
    // within half the sum of both round trips.
    const auto bound = (far_clock->round_trip() + near_clock->round_trip()) / 2;
    EXPECT_LE(std::chrono::abs(apart - (far->clock_lead() - near->clock_lead())), bound);
    // Its round trip is at least 120 ms, twice the 60 ms one-way delay.
    EXPECT_GE(far_clock->round_trip(), Micros(120'000)) << "both ways of its link";
    EXPECT_GE(near_clock->round_trip(), Micros(10'000));
    EXPECT_GT(far_clock->reach(), Micros(60'000)) << "a buzz from it takes its one way";

    // A reply whose t0 matches no request the server sent is refused as bad_clock and counted.
    near->send(json{{"type", "clock"}, {"t0", 12345}, {"t1", 1}, {"t2", 2}});
    EXPECT_EQ(near->refusal(), "bad_clock");
    EXPECT_EQ(server.room().refused(Refusal::BadClock), 1);
}

TEST_F(PhoneServer, AnEarlierTouchOnASlowLinkTakesTheTurnFromALaterOneThatArrivedFirst) {
    seat_ann_and_bob();
    auto ann = seated("left");
    ann->on_link(80, std::chrono::minutes(20));
    auto bob = seated("right");
    bob->on_link(5, std::chrono::minutes(35));
    // holder(1) and holder(3) are the phones on the left and right plates; both must be measured
    // before buzzes can be compared.
    ASSERT_TRUE(measured(*server.room().holder(1)) && measured(*server.room().holder(3)));
    to_the_question();

    // Ann touches first, Bob 30 ms later; Bob's buzz is in 45 ms before Ann's.
    ann->touch_buzz();
    // Ann's message lands about 80 ms after her touch; Bob touches at 30 ms and lands at about 35
    // ms.
    QTimer::singleShot(30, [&bob] { bob->touch_buzz(); });
    ASSERT_TRUE(wait([this] { return board().state_is(state::Answer); }));
    // The server orders buzzes by their measured touch times, not by when they arrived.
    EXPECT_EQ(board().intPlayer, 1) << "Ann's touch came first";
    ASSERT_TRUE(bob->wait_phase("answer"));
}

TEST_F(PhoneServer, AKeyboardBuzzGoesInAtOnceWithNoPhoneAndWaitsOnlyForAPhoneThatCouldStillBeatIt) {
    seat_ann_and_bob();
    to_the_question();
    // The board's own window, so key clicks go through the binding's real key handling.
    ScreenWindow* window = started.binding.window(board());
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window, Qt::Key_Q);
    EXPECT_TRUE(board().state_is(state::Answer)) << "no phone: the key went in inside its own event";
    EXPECT_EQ(board().intPlayer, 1);
    press(u'1');
    ASSERT_TRUE(wait([this] { return board_up() && board().state_is(state::CTopic1); }));

    // Bob's phone is measured and in play: Ann's key waits in case an earlier touch of his is on its way.
    auto bob = seated("right");
    bob->on_link(40, std::chrono::seconds(3));
    ASSERT_TRUE(measured(*server.room().holder(3)));
    to_the_question();
    QTest::keyClick(window, Qt::Key_Q);
    // Checked straight after the click: the key is being held while Bob's phone could still send
    // an earlier touch.
    EXPECT_TRUE(board().state_is(state::Question)) << "held in the window";
    ASSERT_TRUE(wait([this] { return board().state_is(state::Answer); }));
    EXPECT_EQ(board().intPlayer, 1);
}

TEST_F(PhoneServer, AKeyTheJoinWindowPassesOnReachesTheBuzzWithItsEventTime) {
    ScreenWindow* window = started.binding.window(board());
    ASSERT_NE(window, nullptr);
    std::vector<quint64> offered;
    // buzz_key is replaced with a recorder that claims every key, so the test sees the timestamp
    // the join window passes on.
    started.binding.buzz_key = [&offered](char16_t, quint64 event_time) {
        offered.push_back(event_time);
        return true;
    };
    JoinWindow join(server);
    join.keyboard = [window] { return window; };
    QKeyEvent key(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));
    // The event's timestamp must arrive unchanged as event_time.
    key.setTimestamp(123'456);
    QApplication::sendEvent(&join, &key);
    EXPECT_EQ(offered, std::vector<quint64>{123'456});
}

TEST_F(PhoneServer, ClosingTheServerTellsEveryPhoneTheGameHasEnded) {
    auto phone = join();
    server.close_all();
    ASSERT_TRUE(phone->wait_closed());
    EXPECT_EQ(phone->close_code(), kGameEnded.code);
    TestPhone late(origin());
    // After close_all, a new connection is refused, so open returns false.
    EXPECT_FALSE(late.open(socket_url("?room=" + server.room_code())));
}

// A bare TCP connection to the server, for clients that never become phones.
std::unique_ptr<QTcpSocket> bare_connection(quint16 port) {
    // Connects without waiting; callers wait for the connection themselves.
    auto tcp = std::make_unique<QTcpSocket>();
    tcp->connectToHost(QHostAddress::LocalHost, port);
    return tcp;
}

TEST_F(PhoneServer, ARequestWhoseHeaderNeverEndsIsCutOffAtItsLimit) {
    auto tcp = bare_connection(server.port());
    ASSERT_TRUE(tcp->waitForConnected(kWaitMs));
    // A header line that never ends, fed in 1 KiB pieces.
    tcp->write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Endless: ");
    const QByteArray lot(1024, 'x');
    qint64 sent = 0;
    // Bounded: 4 MiB at most, far past the limit.
    while (tcp->state() == QAbstractSocket::ConnectedState && sent < 4 * 1024 * 1024) {
        tcp->write(lot);
        sent += lot.size();
        (void)tcp->waitForBytesWritten(100);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(wait([&] { return tcp->state() == QAbstractSocket::UnconnectedState; }));
    // Stopping before 2 MiB shows the server closed soon after its header limit, not at the loop's
    // 4 MiB cap.
    EXPECT_LT(sent, 2 * 1024 * 1024) << "closed soon after the limit, not after everything was sent";
    EXPECT_EQ(server.waiting(), 0);
}

TEST_F(PhoneServer, AConnectionThatDoesNotBecomeAPhoneInTimeIsClosedAndAPhoneIsKept) {
    auto idle = bare_connection(server.port());
    auto half = bare_connection(server.port());
    ASSERT_TRUE(idle->waitForConnected(kWaitMs) && half->waitForConnected(kWaitMs));
    // One connection sends nothing; the other sends a header without its blank line. Neither
    // becomes a phone.
    half->write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    auto phone = join();
    // The two bare connections count as waiting; the phone from join does not.
    ASSERT_TRUE(wait([this] { return server.waiting() == 2; }));
    const auto closed = [](const std::unique_ptr<QTcpSocket>& tcp) {
        return tcp->state() == QAbstractSocket::UnconnectedState;
    };
    // Both must be closed within kBecomePhoneMs, plus kWaitMs of slack.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed(idle) && closed(half); }, kBecomePhoneMs + kWaitMs));
    EXPECT_EQ(server.waiting(), 0);
    // Waiting a full ping interval shows the phone was not put on the same deadline.
    QTest::qWait(kPingMs);
    EXPECT_FALSE(phone->closed) << "a phone has no deadline";
    EXPECT_EQ(server.phones(), 1);
}

TEST_F(PhoneServer, ConnectionsThatAreNotPhonesAreCappedWhilePhonesAreNot) {
    // More phones than the cap on the others: a phone is never counted among them.
    std::vector<std::unique_ptr<TestPhone>> phones;
    for (int k = 0; k < kWaitingLimit + 8; ++k) {
        phones.push_back(join());
    }
    // Phones beyond kWaitingLimit are all admitted, and none is counted as waiting.
    ASSERT_TRUE(wait([&] { return server.phones() == kWaitingLimit + 8; }));
    EXPECT_EQ(server.waiting(), 0);

    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int k = 0; k < kWaitingLimit + 20; ++k) {
        idle.push_back(bare_connection(server.port()));
    }
    // kWaitingLimit + 20 bare connections are made, but only kWaitingLimit are counted.
    ASSERT_TRUE(wait([this] { return server.waiting() == kWaitingLimit; })) << server.waiting();
    QTest::qWait(200);
    // The count holds at the limit after the pause, so the extra connections are not being
    // accepted.
    EXPECT_EQ(server.waiting(), kWaitingLimit) << "accepting paused at the cap";
    // Once some go, accepting resumes and a phone joins.
    for (int k = 0; k < 40; ++k) {
        // Dropping 40 waiting connections frees room under the cap.
        idle[static_cast<std::size_t>(k)]->abort();
    }
    auto late = join();
    EXPECT_FALSE(late->closed);
    // The late phone joins the kWaitingLimit + 8 already in.
    EXPECT_EQ(server.phones(), kWaitingLimit + 9);
}

TEST(QuietWarnings, EachKindOfMessageGoesOutAtMostOnceAMinute) {
    // Messages of the same kind share one window: the two socket messages differ only in their
    // number, so the second is held back.
    WarningLimiter limiter;
    struct Case {
        const char* message;
        std::int64_t at_ms;
        bool out;
    };
    // The window runs from the last message let out, at 0: the repeat at 10 does not restart it.
    // The repeat is held at kSameWarningMs − 1 and let out at kSameWarningMs.
    const Case cases[] = {
        {"QIODevice::peek (QTcpSocket): device not open", 0, true},
        {"QIODevice::peek (QTcpSocket): device not open", 10, false},
        {"Socket 17 closed", 20, true},
        {"Socket 18 closed", 30, false},  // the same kind, another number
        {"QIODevice::peek (QTcpSocket): device not open", kSameWarningMs - 1, false},
        {"QIODevice::peek (QTcpSocket): device not open", kSameWarningMs, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(limiter.allow(QString::fromLatin1(c.message), c.at_ms), c.out) << c.message << " at " << c.at_ms;
    }
}

// The program's own message boxes, each running its loop until closed, as a player's Enter closes it.
class PhoneServerWithBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        // With a QtPlatform attached to the binding, message boxes are real modal widgets with
        // their own event loops. The game is started before the server listens.
        platform.attach(&binding);
        binding.deliver([this] { game.start(); });
        ASSERT_EQ(server.listen(QHostAddress::LocalHost, 0), std::nullopt);
        binding.set_test_speed(20);
        server.attach(game, binding);
        // A player at the keyboard closes each box a moment after it opens.
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (!box_open()) {
                return;
            }
            // std::exchange empties the callback before calling it, so it runs in one box only,
            // and waits can tell it has run.
            if (auto meanwhile = std::exchange(while_box_open, {})) {
                meanwhile();
            }
            close_box();
        });
        closer.start();
    }
    std::unique_ptr<TestPhone> seated(const std::string& seat) {
        auto phone = std::make_unique<TestPhone>(QStringLiteral("http://127.0.0.1:%1").arg(server.port()));
        EXPECT_TRUE(phone->open(
            QUrl(QStringLiteral("ws://127.0.0.1:%1/socket?room=%2").arg(server.port()).arg(server.room_code()))));
        phone->send(json{{"type", "seat"}, {"seat", seat}});
        EXPECT_TRUE(phone->wait_type("seated")) << seat;
        return phone;
    }
    bool wait(const std::function<bool()>& done) { return QTest::qWaitFor(done, kWaitMs); }
    FrmGame& board() { return game.frmGame; }
    bool board_up() { return board().visible() && !game.frmBlack.visible(); }
    static bool box_open() { return QApplication::activeModalWidget() != nullptr; }
    static void close_box() {
        if (QWidget* box = QApplication::activeModalWidget()) {
            QTest::keyClick(box, Qt::Key_Return);
        }
    }
    void press(char16_t key) {
        binding.deliver([this, key] { board().on_key_press(key); });
    }
    // Ann and Bob named at the keyboard, their phones seated, the question read.
    std::unique_ptr<TestPhone> ann_at_the_question() {
        // '2' counts two players; each name is typed into txtInput once it has focus. Bob is kept
        // as a member so tests can check his phone later.
        press(u'2');
        for (const char* name : {"Ann", "Bob"}) {
            EXPECT_TRUE(wait([this] { return board().focus() == &board().txtInput; }));
            binding.deliver([this, name] {
                board().txtInput.set_text(name);
                board().txtInput.on_key_down(kKeyEnter, 0);
            });
        }
        EXPECT_TRUE(wait([this] { return board_up() && board().state_is(state::CTopic1); }));
        auto ann = seated("left");
        bob = seated("right");
        press(u'1');
        EXPECT_TRUE(wait([this] { return board_up() && board().state_is(state::Question); }));
        return ann;
    }

    // Runs once inside the next box's own loop, before the player closes it.
    std::function<void()> while_box_open;
    std::unique_ptr<TestPhone> bob;
    QTimer closer;
    // Ann buzzes and answers; while the answer's box is open her phone goes, then `then` runs.
    std::unique_ptr<TestPhone> ann_answers_and_leaves_while_the_box_is_open(const std::function<void()>& then) {
        auto ann = ann_at_the_question();
        ann->send(json{{"type", "buzz"}});
        EXPECT_TRUE(wait([this] { return board().state_is(state::Answer); }));
        const int phones_before = server.phones();
        // The lambda captures locals by reference; the wait at the end keeps them alive until the
        // closer has run it and cleared it.
        while_box_open = [&] {
            ann->socket().abort();
            // The drop is noticed from inside the box's own event loop, and the phone count falls
            // by one.
            EXPECT_TRUE(wait([&] { return server.phones() == phones_before - 1; }));
            QTest::qWait(50);
            if (then) {
                then();
            }
        };
        // Answering opens the judging box, which triggers the callback above.
        ann->send(json{{"type", "answer"}, {"n", 1}});
        // Returns once the callback has been consumed and the box closed.
        EXPECT_TRUE(wait([this] { return !while_box_open && !box_open(); }));
        return ann;
    }

    QtPlatform platform;
    Game game{platform};
    QtBinding binding{game};
    Server server;
};

TEST_F(PhoneServerWithBoxes, APhoneThatLeavesWhileItsAnswersBoxIsOpenBringsNothingDown) {
    auto ann = ann_answers_and_leaves_while_the_box_is_open({});
    // After the box, the game goes on to the next topics.
    EXPECT_TRUE(wait([this] { return board_up() && board().state_is(state::CTopic1); }));
    EXPECT_EQ(server.phones(), 1) << "Bob's phone plays on";
}

TEST_F(PhoneServerWithBoxes, EscapeWhileTheBoxOfAPhoneThatLeftIsOpenEndsCleanly) {
    // end_from_outside is called while the box of the departed phone is still open.
    auto ann = ann_answers_and_leaves_while_the_box_is_open([this] { binding.end_from_outside(); });
    ASSERT_TRUE(wait([this] { return binding.ended() && !box_open(); }));
    server.close_all();
    ASSERT_TRUE(bob->wait_closed());
    // Bob's phone, still connected, is closed with kGameEnded once the game has ended and the
    // server closes everything.
    EXPECT_EQ(bob->close_code(), kGameEnded.code);
}

}  // namespace
}  // namespace qf::phones
