// Whole games on the program's own boxes and sped-up timers, with three phones as real sockets on 127.0.0.1
// that drop, come back with their secrets and flood at seeded random moments. Every game must play to its
// own end, and nothing may crash (run under the sanitizers by `make check`).
// QUILLFRAY_STRESS_GAMES (default 50) and QUILLFRAY_STRESS_SEED (default 1) change the run; the games are
// shared among child processes of this same program.

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWebSocket>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "app/qt_binding.h"
#include "app/qt_platform.h"
#include "core/game.h"
#include "phones/server.h"

namespace qf::phones {
namespace {

using nlohmann::json;
constexpr int kSpeed = 100;
// A game at kSpeed takes seconds; this bound only stops a game that hangs.
constexpr int kGameMs = 180'000;
constexpr std::array<const char*, 3> kSeats{"left", "middle", "right"};

struct Tally {
    int drops = 0;
    int reloads = 0;
    int floods = 0;
    int cut_off = 0;
    int taps = 0;
};

// A phone's page reduced to its sockets: it takes its seat, keeps the secret, taps at random, and answers
// the game's time requests.
class RandomPhone {
public:
    RandomPhone(int seat, const Server& server, std::mt19937& random, Tally& tally)
        : seat_(seat), server_(server), random_(random), tally_(tally) {
        connect();
    }
    // One step of the driver: maybe drop, come back, flood or tap.
    void step() {
        if (!socket_) {
            if (chance(0.05)) {
                ++tally_.reloads;
                connect();
            }
            return;
        }
        if (socket_->state() != QAbstractSocket::ConnectedState) {
            return;
        }
        if (chance(0.004)) {
            ++tally_.drops;
            drop();
        } else if (chance(0.002)) {
            ++tally_.floods;
            for (int k = 0; k < 80; ++k) {
                send(json{{"type", "buzz"}});
            }
        } else if (chance(0.15)) {
            tap();
        }
    }
    void drop() {
        if (socket_) {
            // Let go first: aborting may tell of the disconnection at once. Never deleted inside its own signal.
            QWebSocket* s = socket_.release();
            s->abort();
            s->deleteLater();
        }
    }

private:
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    int pick(int n) { return std::uniform_int_distribution<int>(1, n)(random_); }
    void send(const json& m) {
        if (socket_) {
            socket_->sendTextMessage(QString::fromStdString(m.dump()));
        }
    }
    void connect() {
        socket_ = std::make_unique<QWebSocket>(QStringLiteral("http://127.0.0.1:%1").arg(server_.port()));
        QWebSocket* s = socket_.get();
        QObject::connect(s, &QWebSocket::connected, s, [this] {
            json take{{"type", "seat"}, {"seat", kSeats[static_cast<std::size_t>(seat_)]}};
            if (!secret_.empty()) {
                take["secret"] = secret_;
            }
            send(take);
        });
        QObject::connect(s, &QWebSocket::textMessageReceived, s, [this](const QString& text) { heard(text); });
        QObject::connect(s, &QWebSocket::disconnected, s, [this, s] {
            if (s->closeCode() == kFlooded.code) {
                ++tally_.cut_off;
            }
            if (socket_.get() == s) {
                socket_.release()->deleteLater();
            }
        });
        s->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/socket?room=%2").arg(server_.port()).arg(server_.room_code())));
    }
    void heard(const QString& text) {
        const json m = json::parse(text.toStdString(), nullptr, false);
        if (m.is_discarded()) {
            return;
        }
        if (m["type"] == "clock") {
            const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
            send(json{{"type", "clock"}, {"t0", m["t0"]}, {"t1", now}, {"t2", now}});
        } else if (m["type"] == "seated") {
            secret_ = m["secret"].get<std::string>();
        } else if (m["type"] == "board") {
            phase_ = m.value("phase", "");
            my_turn_ = m["turn"] == kSeats[static_cast<std::size_t>(seat_)];
        }
    }
    // What a player would tap at this phase, now and then something else.
    void tap() {
        ++tally_.taps;
        if (phase_ == "topics" || chance(0.05)) {
            send(json{{"type", "topic"}, {"n", pick(3)}});
        } else if (phase_ == "question" || phase_ == "final") {
            send(json{{"type", "buzz"}});
        } else if (phase_ == "answer" && my_turn_) {
            send(json{{"type", "answer"}, {"n", pick(4)}});
        } else if (phase_ == "typing" && my_turn_) {
            send(json{{"type", "line"}, {"text", chance(0.5) ? "Something is rotten" : "To be or not to be"}});
        } else {
            send(json{{"type", "answer"}, {"n", pick(4)}});
        }
    }

    int seat_;
    const Server& server_;
    std::mt19937& random_;
    Tally& tally_;
    std::unique_ptr<QWebSocket> socket_;
    std::string secret_;
    std::string phase_;
    bool my_turn_ = false;
};

// One whole game, as the program runs it with --phones; true once it ended by itself.
bool play_one_game(std::mt19937& random, Tally& tally) {
    QtPlatform platform;
    Game game{platform};
    QtBinding binding{game};
    platform.attach(&binding);
    Server server;
    if (server.listen(QHostAddress::LocalHost, 0)) {
        return false;
    }
    binding.set_test_speed(kSpeed);
    server.attach(game, binding);
    binding.deliver([&game] { game.start(); });
    FrmGame& board = game.frmGame;
    binding.deliver([&board] { board.on_key_press(u'3'); });
    std::vector<std::unique_ptr<RandomPhone>> phones;
    for (int seat = 0; seat < 3; ++seat) {
        phones.push_back(std::make_unique<RandomPhone>(seat, server, random, tally));
    }
    // The driver runs inside every box's own loop too: it closes boxes as a player at the keyboard does.
    const char* names[] = {"Ann", "Bob", "Cy"};
    int named = 0;
    QTimer driver;
    driver.setInterval(5);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            // A box's loop is where lifetimes cross: phones leave most often while one is open.
            for (auto& phone : phones) {
                if (std::bernoulli_distribution(0.05)(random)) {
                    ++tally.drops;
                    phone->drop();
                }
            }
            if (std::bernoulli_distribution(0.2)(random)) {
                QTest::keyClick(box, Qt::Key_Return);
            }
            return;
        }
        if (named < 3 && board.focus() == &board.txtInput && board.txtInput.text().empty()) {
            binding.deliver([&board, name = names[named++]] {
                board.txtInput.set_text(name);
                board.txtInput.on_key_down(kKeyEnter, 0);
            });
        }
        for (auto& phone : phones) {
            phone->step();
        }
    });
    driver.start();
    const bool ended = QTest::qWaitFor([&] { return binding.ended(); }, kGameMs);
    driver.stop();
    server.close_all();
    for (auto& phone : phones) {
        phone->drop();
    }
    phones.clear();
    // The sockets' deferred deletions run before the game they played goes.
    QTest::qWait(10);
    return ended;
}

int env_or(const char* name, int fallback) {
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariableIntValue(name) : fallback;
}

// A child process plays its share of the games one after another and prints its tally on one line.
TEST(PhonesUnderStress, WholeGamesEndByThemselvesWhilePhonesDropComeBackAndFlood) {
    const int games = env_or("QUILLFRAY_STRESS_GAMES", 50);
    const int seed = env_or("QUILLFRAY_STRESS_SEED", 1);
    if (qEnvironmentVariableIsSet("QUILLFRAY_STRESS_SHARE")) {
        std::mt19937 random(static_cast<std::uint32_t>(seed));
        Tally tally;
        int whole = 0;
        for (int g = 0; g < games; ++g) {
            if (play_one_game(random, tally)) {
                ++whole;
            } else {
                ADD_FAILURE() << "game " << g << " of seed " << seed << " did not end by itself";
            }
        }
        std::printf("tally %d %d %d %d %d %d\n", whole, tally.taps, tally.drops, tally.reloads, tally.floods,
                    tally.cut_off);
        return;
    }
    // The games wait on their timers far more than they compute: several processes play side by side.
    constexpr int kProcesses = 10;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < kProcesses; ++i) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUILLFRAY_STRESS_SHARE"), QStringLiteral("1"));
        env.insert(QStringLiteral("QUILLFRAY_STRESS_GAMES"),
                   QString::number((games + kProcesses - 1 - i) / kProcesses));
        env.insert(QStringLiteral("QUILLFRAY_STRESS_SEED"), QString::number(seed * kProcesses + i));
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_brief=1")});
        children.push_back(std::move(child));
    }
    int whole = 0;
    Tally tally;
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(kGameMs * 10));
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit) << "a crash";
        EXPECT_EQ(child->exitCode(), 0);
        for (const QByteArray& line : child->readAllStandardOutput().split('\n')) {
            int w = 0;
            Tally t;
            if (std::sscanf(line.constData(), "tally %d %d %d %d %d %d", &w, &t.taps, &t.drops, &t.reloads, &t.floods,
                            &t.cut_off) == 6) {
                whole += w;
                tally.taps += t.taps;
                tally.drops += t.drops;
                tally.reloads += t.reloads;
                tally.floods += t.floods;
                tally.cut_off += t.cut_off;
            }
        }
    }
    std::printf(
        "%d of %d games played whole (seed %d, %d processes); %d taps, %d drops, %d reloads, %d floods "
        "(%d cut off)\n",
        whole, games, seed, kProcesses, tally.taps, tally.drops, tally.reloads, tally.floods, tally.cut_off);
    EXPECT_EQ(whole, games);
    EXPECT_GT(tally.drops, games) << "phones dropped";
    EXPECT_GT(tally.reloads, games) << "phones came back";
    EXPECT_GT(tally.floods, 0);
}

}  // namespace
}  // namespace qf::phones
