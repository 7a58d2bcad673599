#pragma once

// --phones: the server and the join window beside the board, started by main. Without the option none
// of this is made and no socket opens.

#include <memory>
#include <optional>
#include <string>

namespace qf {

class QtBinding;
struct Game;

namespace phones {

class Server;
class JoinWindow;

// The one line that says why phones cannot be served at this address and port, or nothing.
[[nodiscard]] std::optional<std::string> check_listen(const std::string& address, int port);

class PhonesOption {
public:
    // Listening, or nullptr after printing why on standard error.
    static std::unique_ptr<PhonesOption> listen(const std::string& address, int port);
    ~PhonesOption();
    PhonesOption(const PhonesOption&) = delete;
    PhonesOption& operator=(const PhonesOption&) = delete;

    // Prints the join address on standard output and shows the join window beside the board.
    void start(Game& game, QtBinding& binding);

private:
    PhonesOption();
    std::unique_ptr<Server> server_;
    std::unique_ptr<JoinWindow> window_;
    // The players are counted: the join window stands beside the board.
    bool counted_ = false;
};

}  // namespace phones
}  // namespace qf
