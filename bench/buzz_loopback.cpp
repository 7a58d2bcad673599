// Races over real sockets on 127.0.0.1: the phone server and a game on the Qt binding (offscreen), with
// phones that are WebSocket clients in the same process, each behind a link whose delay, jitter and clock
// offset the client injects, and the keyboard as key events with their own time stamps. Prints the table of
// bench/buzz_fairness for fewer races: how often the earlier press wins by the gap between presses, judged by
// arrival order and by the buzz arbiter, the added delay and the clock estimates' error.
//
// Each session draws new phones: a one-way delay of 5 to 150 ms (the same both ways), its own jitter bound
// of up to 20 ms in each direction, a clock up to an hour ahead reading whole milliseconds. They connect, take
// their seats (Ann, Bob and Cal play), answer the game's time requests until the warm-up is done, then race
// once at each gap: everyone presses once, in a random order, one gap apart. The keyboard's events reach the
// board 0 to 3 ms after the press. The game stays on its first question, put back after every race.
//
// With --near the links add no delay or jitter: the phones are as near as loopback is (0 to 1 ms). With --late
// each phone answers one of its warm-up's time requests 0.3 to 1.9 s late, as a reply the game reads only after
// a message box it opened from that phone's message has closed. With --lone only the first of each race
// presses, as when one player alone knows the answer: the others' phones hold the window for nothing.
//
// buzz_loopback [--near] [--late] [--lone] [SESSIONS_PER_FIELD [SEED]]   (default 20: 240 races, under two minutes)

#include <QApplication>
#include <QKeyEvent>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "loopback_board.h"
#include "race_table.h"

namespace {

using namespace qf;
using phones::GameTime;
using phones::Micros;
using phones::PhoneTime;

using bench::kGapsMs;
constexpr std::array<const char*, 3> kSeats = {"left", "middle", "right"};
constexpr double kMinDelayMs = 5;
constexpr double kMaxDelayMs = 150;
constexpr double kMaxJitterMs = 20;
constexpr double kMinLateMs = 300;
constexpr double kMaxLateMs = 1900;
constexpr double kMaxOffsetUs = 3600e6;
constexpr double kMaxKeyLagMs = 3;
// Time for the presses, the slowest link and the window, with room to spare.
constexpr qint64 kRaceLimitMs = 3000;

using bench::run_until;

// Runs fn at game time `at`, to the millisecond the timers give.
void at_time(const phones::Server& server, QObject* context, GameTime at, std::function<void()> fn) {
    const auto wait_us = (at - server.game_now()).count();
    QTimer::singleShot(wait_us <= 0 ? 0 : static_cast<int>((wait_us + 999) / 1000), Qt::PreciseTimer, context,
                       std::move(fn));
}

struct Links {
    bool near = false;
    bool late = false;
    bool lone = false;
};

// A phone behind an injected link, answering the game's time requests as the page does.
class LinkPhone {
public:
    LinkPhone(const phones::Server& server, std::mt19937_64& random, const QString& origin, Links links)
        : server_(server), random_(random), socket_(origin) {
        if (!links.near) {
            delay_ = ms(uniform(kMinDelayMs, kMaxDelayMs));
            jitter_up_ = uniform(0, kMaxJitterMs);
            jitter_down_ = uniform(0, kMaxJitterMs);
        }
        if (links.late) {
            late_reply_ = std::uniform_int_distribution<int>(
                1, static_cast<int>(phones::ClockEstimator::kWarmupExchanges))(random_);
            late_by_ = ms(uniform(kMinLateMs, kMaxLateMs));
        }
        // Ahead of a clock started with the page, as performance.now() is: page times never run negative.
        offset_ = Micros(static_cast<std::int64_t>(uniform(0, kMaxOffsetUs)));
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, &socket_, [this](const QString& text) {
            const auto m = nlohmann::json::parse(text.toStdString(), nullptr, false);
            if (m.is_discarded() || !m.is_object()) {
                return;
            }
            if (m["type"] == "clock") {
                answer_clock(m["t0"].get<std::int64_t>());
            } else if (m["type"] == "seated") {
                secret = m["secret"].get<std::string>();
                seated = true;
            }
        });
        QObject::connect(&socket_, &QWebSocket::connected, &socket_, [this] {
            // Browsers send WebSocket frames without Nagle's wait; so does this phone.
            if (auto* tcp = socket_.findChild<QTcpSocket*>()) {
                tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            }
        });
    }

    bool join(const QUrl& url, const char* seat) {
        loaded_ = server_.game_now();
        socket_.open(url);
        if (!run_until([this] { return socket_.state() == QAbstractSocket::ConnectedState; }, 5000)) {
            return false;
        }
        nlohmann::json take{{"type", "seat"}, {"seat", seat}};
        if (!secret.empty()) {
            take["secret"] = secret;
        }
        socket_.sendTextMessage(QString::fromStdString(take.dump()));
        return run_until([this] { return seated; }, 5000);
    }
    void leave() {
        seated = false;
        socket_.close();
    }

    // The phone's clock, in whole milliseconds as browsers give it.
    [[nodiscard]] PhoneTime clock_at(GameTime t) const {
        const auto us = (t - loaded_ + offset_).count();
        return PhoneTime(Micros(us - us % 1000));
    }
    // Touched now: stamped, and sent over the link; `sent` is told the game's time it is on the wire.
    void touch(const std::function<void(GameTime)>& sent) {
        const nlohmann::json m{{"type", "buzz"}, {"pressed", clock_at(server_.game_now()).time_since_epoch().count()}};
        up(m, sent);
    }
    // The phone's clock minus the game's.
    [[nodiscard]] Micros offset() const { return offset_ - loaded_.time_since_epoch(); }
    [[nodiscard]] double delay_ms() const { return static_cast<double>(delay_.count()) / 1000.0; }
    [[nodiscard]] double longest_ms() const { return delay_ms() + jitter_up_; }

    std::string secret;
    bool seated = false;

private:
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
    static Micros ms(double m) { return Micros(static_cast<std::int64_t>(m * 1000)); }
    // Each way keeps its order: a message never overtakes the one before it.
    GameTime travel(GameTime& last, double jitter_ms) {
        last = std::max(last, server_.game_now() + delay_ + ms(uniform(0, jitter_ms)));
        return last;
    }
    void up(const nlohmann::json& m, const std::function<void(GameTime)>& sent, Micros held = Micros{0}) {
        at_time(server_, &socket_, travel(last_up_, jitter_up_) + held,
                [this, text = QString::fromStdString(m.dump()), sent] {
                    socket_.sendTextMessage(text);
                    if (sent) {
                        sent(server_.game_now());
                    }
                });
    }
    void answer_clock(std::int64_t t0) {
        at_time(server_, &socket_, travel(last_down_, jitter_down_), [this, t0] {
            const auto t1 = clock_at(server_.game_now()).time_since_epoch().count();
            up({{"type", "clock"}, {"t0", t0}, {"t1", t1}, {"t2", t1}}, nullptr,
               ++replies_ == late_reply_ ? late_by_ : Micros{0});
        });
    }

    const phones::Server& server_;
    std::mt19937_64& random_;
    QWebSocket socket_;
    Micros delay_{0};
    double jitter_up_ = 0;
    double jitter_down_ = 0;
    Micros offset_{0};
    GameTime loaded_{};
    GameTime last_up_{};
    GameTime last_down_{};
    int replies_ = 0;
    // The reply held back (counted from 1; none at 0), and by how much: that one alone, as on the steady beat
    // of requests 3 s apart no other reply falls behind a box.
    int late_reply_ = 0;
    Micros late_by_{0};
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    Links links;
    std::vector<const char*> numbers;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--near") {
            links.near = true;
        } else if (arg == "--late") {
            links.late = true;
        } else if (arg == "--lone") {
            links.lone = true;
        } else {
            numbers.push_back(argv[i]);
        }
    }
    const int sessions = !numbers.empty() ? std::max(1, std::atoi(numbers[0])) : 20;
    const std::uint64_t seed = numbers.size() > 1 ? std::strtoull(numbers[1], nullptr, 10) : 1;
    std::mt19937_64 random(seed);

    bench::LoopbackBoard board(5);
    if (!board.start()) {
        std::fprintf(stderr, "buzz_loopback: cannot listen\n");
        return 1;
    }
    Game& game = board.game;
    QtBinding& binding = board.binding;
    phones::Server& server = board.server;
    FrmGame& b = game.frmGame;
    const auto board_up = [&] { return b.visible() && !game.frmBlack.visible(); };

    // Three players at the keyboard, the first question is read.
    testing::name_players_at_keyboard(binding, b, {"Ann", "Bob", "Cal"},
                                      [](const std::function<bool()>& done) { return run_until(done, 10'000); });
    run_until([&] { return board_up() && b.state_is(state::CTopic1); }, 20'000);
    binding.deliver([&] { b.on_key_press(u'1'); });
    if (!run_until([&] { return board_up() && b.state_is(state::Question); }, 20'000)) {
        std::fprintf(stderr, "buzz_loopback: the first question never came\n");
        return 1;
    }
    binding.set_test_speed(1);
    ScreenWindow* board_window = binding.window(b);
    // The question is read again, its countdown full, as if nobody had buzzed.
    const auto read_again = [&] {
        binding.deliver([&] {
            b.set_state(state::Question);
            b.lblTimer.set_number(15);
        });
    };

    // The first buzz the arbiter hands on in a race, and when.
    std::optional<phones::Buzz> first_judged;
    GameTime judged_at{};
    server.buzz_judged = [&](const phones::Buzz& buzz) {
        if (!first_judged) {
            first_judged = buzz;
            judged_at = server.game_now();
        }
    };

    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    const QUrl url(QStringLiteral("ws://127.0.0.1:%1/socket?room=%2").arg(server.port()).arg(server.room_code()));
    const auto keyboard_epoch = static_cast<std::uint32_t>(random());
    std::array<std::string, 3> secrets;

    bench::RaceTable table(static_cast<double>(phones::BuzzArbiter::kHoldCap.count()) / 1000.0);

    for (int session = 0; session < 2 * sessions; ++session) {
        const int field = session % 2;
        const int phone_count = field + 2;
        std::vector<std::unique_ptr<LinkPhone>> field_phones;
        std::vector<phones::PhoneId> ids;
        for (int i = 0; i < phone_count; ++i) {
            auto& p = field_phones.emplace_back(std::make_unique<LinkPhone>(server, random, origin, links));
            p->secret = secrets[static_cast<std::size_t>(i)];
            if (!p->join(url, kSeats[static_cast<std::size_t>(i)])) {
                std::fprintf(stderr, "buzz_loopback: a phone could not take its seat\n");
                return 1;
            }
            secrets[static_cast<std::size_t>(i)] = p->secret;
            ids.push_back(*server.room().holder(i + 1));
        }
        const auto warmed_up = [&] {
            return std::all_of(ids.begin(), ids.end(), [&](phones::PhoneId id) {
                const auto* clock = server.arbiter().phone_clock(id);
                return clock != nullptr && clock->exchanges() >= phones::ClockEstimator::kWarmupExchanges;
            });
        };
        if (!run_until(warmed_up, 10'000)) {
            std::fprintf(stderr, "buzz_loopback: the phones' clocks were never measured\n");
            return 1;
        }

        for (std::size_t g = 0; g < kGapsMs.size(); ++g) {
            read_again();
            run_until([] { return false; }, 20);
            // Contestant phone_count is the keyboard; presses one gap apart in a shuffled order.
            std::vector<int> order(static_cast<std::size_t>(phone_count) + 1);
            for (std::size_t i = 0; i < order.size(); ++i) {
                order[i] = static_cast<int>(i);
            }
            std::shuffle(order.begin(), order.end(), random);
            first_judged.reset();
            std::optional<int> first_arrival;
            GameTime first_arrival_at{};
            std::optional<GameTime> earliest_arrived_at;
            int arrived = 0;
            const auto arrives = [&](int who, GameTime t) {
                ++arrived;
                if (who == order.front()) {
                    earliest_arrived_at = t;
                }
                if (!first_arrival) {
                    first_arrival = who;
                    first_arrival_at = t;
                }
            };
            const GameTime race_at = server.game_now() + Micros(50'000);
            const std::size_t presses = links.lone ? 1 : order.size();
            for (std::size_t k = 0; k < presses; ++k) {
                const int who = order[k];
                const GameTime pressed = race_at + Micros(static_cast<std::int64_t>(k) * kGapsMs[g] * 1000);
                if (who == phone_count) {
                    const auto lag = Micros(static_cast<std::int64_t>(
                        std::uniform_real_distribution<double>(0, kMaxKeyLagMs * 1000)(random)));
                    at_time(server, board_window, pressed, [&, who, lag] {
                        const auto stamp = static_cast<std::uint32_t>(
                            keyboard_epoch +
                            static_cast<std::uint32_t>(server.game_now().time_since_epoch().count() / 1000));
                        at_time(server, board_window, server.game_now() + lag, [&, who, stamp] {
                            QKeyEvent key(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));
                            key.setTimestamp(stamp);
                            arrives(who, server.game_now());
                            QCoreApplication::sendEvent(board_window, &key);
                        });
                    });
                } else {
                    LinkPhone* phone = field_phones[static_cast<std::size_t>(who)].get();
                    at_time(server, board_window, pressed,
                            [&, who, phone] { phone->touch([&, who](GameTime t) { arrives(who, t); }); });
                }
            }
            const auto contestants = static_cast<int>(presses);
            run_until([&] { return arrived == contestants && first_judged && !server.arbiter().window_closes(); },
                      kRaceLimitMs);
            // A last straggler's message is let through before the question is read again.
            run_until([] { return false; }, 30);

            const int earliest = order.front();
            bench::RaceOutcome o;
            o.judged = first_judged.has_value();
            o.arrival_fair = first_arrival == earliest;
            // The server numbers its connections from 1: 0 stands for the keyboard.
            const phones::PhoneId earliest_source =
                earliest == phone_count ? 0 : ids[static_cast<std::size_t>(earliest)];
            o.arbiter_fair = o.judged && first_judged->phone.value_or(0) == earliest_source;
            o.earliest_too_late = !o.arbiter_fair && (!earliest_arrived_at || *earliest_arrived_at > judged_at);
            for (const auto& p : field_phones) {
                o.slowest_ms = std::max(o.slowest_ms, p->delay_ms());
                o.slowest_longest_ms = std::max(o.slowest_longest_ms, p->longest_ms());
            }
            o.added_ms = o.judged ? static_cast<double>((judged_at - first_arrival_at).count()) / 1000.0 : 0;
            const GameTime now = server.game_now();
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const auto* clock = server.arbiter().phone_clock(ids[i]);
                const GameTime estimated =
                    clock->to_game_time(PhoneTime(now.time_since_epoch() + field_phones[i]->offset()));
                o.clock_errors_ms.push_back(static_cast<double>(std::abs((estimated - now).count())) / 1000.0);
            }
            table.add(field, g, o);
        }
        for (auto& p : field_phones) {
            p->leave();
        }
        run_until([&] { return server.phones() == 0; }, 5000);
    }

    std::printf(
        "%d sessions per field, %d races per gap and field, seed %llu; hold cap %lld ms; real sockets on "
        "127.0.0.1%s%s%s\n\n",
        sessions, sessions, static_cast<unsigned long long>(seed),
        static_cast<long long>(phones::BuzzArbiter::kHoldCap.count() / 1000),
        links.near ? ", no delay added to the links" : "", links.late ? ", one time reply per phone read late" : "",
        links.lone ? ", one press a race" : "");
    table.print();
    server.close_all();
    return 0;
}
