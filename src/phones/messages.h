#pragma once

// What phones and the game say to each other: one fixed schema of JSON objects, each with a "type".
// docs/phones.md lists every message; anything outside it is refused with a reason.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qf::phones {

// A whole message from a phone; the longest good one, a line of kMaxLineBytes escaped, fits well inside.
inline constexpr std::size_t kMaxMessageBytes = 4096;
// The longest real line of a gibberish question is 61 characters.
inline constexpr std::size_t kMaxLineBytes = 400;
// A seat's secret: 128 bits as hex.
inline constexpr std::size_t kSecretChars = 32;
// Times in microseconds, on the game's clock or a page's: whole numbers a page's script carries exactly.
inline constexpr std::int64_t kMaxMicros = (std::int64_t{1} << 53) - 1;

// Player n (1 to 3) plays on plate n: left, middle, right.
inline constexpr std::array<std::string_view, 3> kSeatNames{"left", "middle", "right"};
[[nodiscard]] std::string_view seat_name(int player);
// 1 to 3, or 0 for no such seat.
[[nodiscard]] int seat_number(std::string_view name);

// Phone to game.
struct TakeSeat {
    int player = 0;
    // Given back by a phone that held the seat before; empty for a first taking.
    std::string secret;
};
// A press of Buzz, stamped with the page's clock at the touch (microseconds); unstamped, it counts as pressed
// on arrival.
struct BuzzTap {
    std::optional<std::int64_t> pressed;
};
struct Topic {
    int n = 0;
};
struct Answer {
    int n = 0;
};
struct Line {
    std::string text;
};
// The player count, before it is typed: the key 1, 2 or 3. Any phone may give it, seated or not.
struct Count {
    int players = 0;
};
// The name the board asks of this phone's player, typed into the name box followed by Enter.
struct Name {
    std::string text;
};
// OK on the open message box, which the board numbers: an OK meant for a box already closed closes no other.
struct BoxOk {
    int box = 0;
};
// The answer to the game's time request: t0 echoed, t1 and t2 the page's clock on its receipt and reply.
struct ClockReply {
    std::int64_t t0 = 0;
    std::int64_t t1 = 0;
    std::int64_t t2 = 0;
};
using Request = std::variant<TakeSeat, BuzzTap, Topic, Answer, Line, ClockReply, Count, Name, BoxOk>;

// Why a message changed nothing. The phone is told, and the server counts each.
enum class Refusal {
    TooLong,
    Malformed,
    NotInSchema,
    TooFast,
    NotSeated,
    NotInPlay,
    SeatTaken,
    NotNow,
    NotYourTurn,
    // A time reply to no request of this connection, or with times that run backwards.
    BadClock,
};
inline constexpr std::size_t kRefusalKinds = 10;
[[nodiscard]] std::string_view refusal_code(Refusal r);
// What the page shows.
[[nodiscard]] std::string_view refusal_text(Refusal r);

// A message the schema allows, or why not.
[[nodiscard]] std::variant<Request, Refusal> decode(std::string_view text);

// Game to phone.
[[nodiscard]] std::string encode_seated(int player, std::string_view secret);
[[nodiscard]] std::string encode_refused(Refusal r);
// A time request: t0 is the game's clock as it is sent.
[[nodiscard]] std::string encode_clock(std::int64_t t0);

// What every phone is shown of the game; one for all phones, each page picks its part by its seat.
struct PlateView {
    bool in_play = false;
    bool taken = false;
    std::string name;
    std::string score;
};
// A score that changed: whose, right or wrong, by how much, and the right answer when the board has shown it.
struct ResultView {
    int player = 0;
    bool right = false;
    std::int64_t points = 0;
    std::string answer;
    friend bool operator==(const ResultView&, const ResultView&) = default;
};
// The plates in play, highest score first, and the players on the highest.
struct StandingsView {
    struct Entry {
        int player = 0;
        std::string name;
        std::string score;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    std::vector<Entry> plates;
    std::vector<int> winners;
    friend bool operator==(const StandingsView&, const StandingsView&) = default;
};
struct BoardView {
    // "count" (the player count is asked), "name" (the name box asks the turn's player for a name), "setup",
    // "cards", "topics", "question", "answer", "typing", "checking" (a typed line is being judged), "final",
    // "message" or "waiting".
    std::string phase;
    int players = 0;
    int question_number = 0;
    std::array<PlateView, 3> plates;
    std::array<std::string, 3> topics;
    std::string question;
    std::array<std::string, 4> choices;
    std::string value;
    std::string timer;
    // The player who holds the turn, or whose name is asked; 0 for none.
    int turn = 0;
    // "Answer Ann", as the board shows it.
    std::string prompt;
    // The text of the message box that is open, its number (0: none is open) and the player it is about (0:
    // nobody in particular).
    std::string message;
    int box = 0;
    int about = 0;
    // The final round's name on show.
    std::string flash;
    bool gibberish = false;
    // A gibberish question's clues as they appear.
    std::vector<std::string> clues;
    // The last result of the question, until the next question is asked.
    std::optional<ResultView> result;
    // Once the game is over.
    std::optional<StandingsView> standings;
    friend bool operator==(const BoardView&, const BoardView&) = default;
};
[[nodiscard]] std::string encode(const BoardView& view);

}  // namespace qf::phones
