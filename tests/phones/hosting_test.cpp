// Nobody at the keyboard: a real server on 127.0.0.1 and real message boxes, the count, the names and every
// box's OK given by WebSocket phones.

#include <gtest/gtest.h>

#include <QTest>
#include <QWebSocket>
#include <nlohmann/json.hpp>

#include "app/qt_binding.h"
#include "app/qt_platform.h"
#include "core/game.h"
#include "phones/server.h"

namespace qf::phones {
namespace {

using nlohmann::json;
constexpr int kWaitMs = 15'000;

// A phone's browser that may press OK on every box it is shown, by itself: a box holds the caller's stack in
// its own loop until a phone closes it.
class HostPhone {
public:
    HostPhone(const QString& origin, const QUrl& url) : socket_(origin) {
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
            heard.push_back(json::parse(text.toStdString()));
            const json& m = heard.back();
            if (presses_ok && m["type"] == "board" && m["box"].get<int>() != 0) {
                boxes_seen.emplace_back(m["message"].get<std::string>(), m["about"]);
                send({{"type", "ok"}, {"box", m["box"]}});
            }
        });
        socket_.open(url);
        (void)QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState; }, kWaitMs);
    }
    void send(const json& m) { socket_.sendTextMessage(QString::fromStdString(m.dump())); }
    std::optional<json> wait_for(const std::function<bool(const json&)>& test) {
        std::optional<json> found;
        (void)QTest::qWaitFor(
            [&] {
                for (; seen_ < heard.size() && !found; ++seen_) {
                    if (test(heard[seen_])) {
                        found = heard[seen_];
                    }
                }
                return found.has_value();
            },
            kWaitMs);
        return found;
    }
    std::optional<json> wait_phase(const std::string& phase) {
        return wait_for([phase](const json& m) { return m["type"] == "board" && m["phase"] == phase; });
    }
    std::string refusal() {
        const auto m = wait_for([](const json& x) { return x["type"] == "refused" || x["type"] == "seated"; });
        return !m ? "" : (*m)["type"] == "seated" ? "seated" : (*m)["reason"].get<std::string>();
    }

    std::vector<json> heard;
    bool presses_ok = false;
    // Each box this phone closed: its text and whom the board said it was about.
    std::vector<std::pair<std::string, json>> boxes_seen;

private:
    QWebSocket socket_;
    std::size_t seen_ = 0;
};

class Hosting : public ::testing::Test {
protected:
    void SetUp() override {
        platform.attach(&binding);
        ASSERT_EQ(server.listen(QHostAddress::LocalHost, 0), std::nullopt);
        binding.set_test_speed(20);
        server.attach(game, binding);
        binding.deliver([this] { game.start(); });
    }
    std::unique_ptr<HostPhone> join() {
        return std::make_unique<HostPhone>(
            QStringLiteral("http://127.0.0.1:%1").arg(server.port()),
            QUrl(QStringLiteral("ws://127.0.0.1:%1/socket?room=%2").arg(server.port()).arg(server.room_code())));
    }
    bool wait(const std::function<bool()>& done) { return QTest::qWaitFor(done, kWaitMs); }
    FrmGame& board() { return game.frmGame; }

    QtPlatform platform;
    Game game{platform};
    QtBinding binding{game};
    Server server;
};

TEST_F(Hosting, PhonesCountTheNamesComeFromThePlateAskedAndTheFirstOkClosesEachBox) {
    auto ann = join();
    auto bob = join();
    auto watcher = join();
    ASSERT_TRUE(ann->wait_phase("count"));

    // Any phone counts; nobody sits before, and a count once given is not given again.
    ann->send({{"type", "seat"}, {"seat", "left"}});
    EXPECT_EQ(ann->refusal(), "not_in_play");
    watcher->send({{"type", "count"}, {"players", 2}});
    ASSERT_TRUE(wait([this] { return board().intPlayers == 2; }));
    bob->send({{"type", "count"}, {"players", 3}});
    EXPECT_EQ(bob->refusal(), "not_now");
    EXPECT_EQ(board().intPlayers, 2);

    ann->send({{"type", "seat"}, {"seat", "left"}});
    EXPECT_EQ(ann->refusal(), "seated");
    bob->send({{"type", "seat"}, {"seat", "right"}});
    EXPECT_EQ(bob->refusal(), "seated");
    const auto asked = ann->wait_phase("name");
    ASSERT_TRUE(asked);
    EXPECT_EQ((*asked)["turn"], "left");
    bob->send({{"type", "name"}, {"text", "Bob"}});
    EXPECT_EQ(bob->refusal(), "not_your_turn");
    watcher->send({{"type", "name"}, {"text", "Eve"}});
    EXPECT_EQ(watcher->refusal(), "not_seated");
    ann->send({{"type", "ok"}, {"box", 1}});
    EXPECT_EQ(ann->refusal(), "not_now") << "no box is open";

    // An empty name: its default name and its box, which Bob's phone closes.
    bob->presses_ok = true;
    ann->send({{"type", "name"}, {"text", ""}});
    ASSERT_TRUE(wait([this] { return board().lblName10.caption() == "Flower Kid"; }));
    ASSERT_TRUE(wait([this] { return !binding.modal_open(); }));
    ASSERT_EQ(bob->boxes_seen.size(), 1u);
    EXPECT_EQ(bob->boxes_seen[0].first.rfind("No name?", 0), 0u);
    EXPECT_EQ(bob->boxes_seen[0].second, "left");
    ann->send({{"type", "ok"}, {"box", 1}});
    EXPECT_EQ(ann->refusal(), "not_now") << "an OK for a box already closed";

    ASSERT_TRUE(bob->wait_phase("name"));
    bob->send({{"type", "name"}, {"text", "Bob"}});
    ASSERT_TRUE(ann->wait_phase("topics"));
    EXPECT_EQ(board().lblName30.caption(), "Bob");

    // Ann picks, buzzes and answers wrong, and closes the boxes her answer opened from the same phone.
    bob->presses_ok = false;
    ann->presses_ok = true;
    ann->send({{"type", "topic"}, {"n", 1}});
    ASSERT_TRUE(ann->wait_phase("question"));
    ASSERT_TRUE(wait([this] { return board().state_is(state::Question) && !game.frmBlack.visible(); }));
    ann->send({{"type", "buzz"}});
    ASSERT_TRUE(ann->wait_phase("answer"));
    const int wrong = leading_number(board().strAnswer) == 1 ? 2 : 1;
    ann->send({{"type", "answer"}, {"n", wrong}});
    const auto next = ann->wait_phase("topics");
    ASSERT_TRUE(next);
    EXPECT_EQ((*next)["result"]["seat"], "left");
    EXPECT_EQ((*next)["result"]["right"], false);
    EXPECT_FALSE(binding.modal_open());
    std::vector<std::string> texts;
    for (const auto& [text, about] : ann->boxes_seen) {
        texts.push_back(text);
        EXPECT_EQ(about, "left") << text;
    }
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "WRONG");
    EXPECT_EQ(texts[1].rfind("The correct answer was", 0), 0u) << texts[1];
}

}  // namespace
}  // namespace qf::phones
