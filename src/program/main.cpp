#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "app/command_line.h"
#include "app/first_paint.h"
#include "app/qt_binding.h"
#include "app/qt_display.h"
#include "app/qt_ending.h"
#include "app/qt_platform.h"
#include "app/qt_style.h"
#include "app/qt_trace.h"
#include "content/served_banks.h"
#include "core/game.h"
#include "phones/phones_option.h"

namespace {

bool display_available(int argc, char** argv) {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const qf::CommandLine options = qf::read_command_line(argc, argv);
    if (options.exit_status) {
        return *options.exit_status;
    }
    // A port taken or an address not this machine's is told before any window, as a bad option is.
    if (options.phones) {
        if (const auto why = qf::phones::check_listen(options.listen, options.port)) {
            std::fprintf(stderr, "%s\n", why->c_str());
            return 2;
        }
    }
    if (!display_available(argc, argv)) {
        std::fputs(qf::kNoDisplayMessage, stderr);
        return 1;
    }
    if (options.pack) {
        qf::content::serve_banks(options.pack->banks());
    }
    qf::apply_scale(options.scale);
    std::optional<qf::DisplayGuard> display_guard(std::in_place);
    QApplication app(argc, argv);
    display_guard.reset();
    QApplication::setApplicationName("Quillfray");
    // Lets the desktop match the windows with the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLFRAY_APP_ID));
    // Screens are hidden and shown all game long; only the game ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    qf::install_font_substitutions();

    std::unique_ptr<qf::phones::PhonesOption> phones;
    if (options.phones && !(phones = qf::phones::PhonesOption::listen(options.listen, options.port))) {
        return 2;
    }

    qf::QtPlatform platform;
    qf::Game game(platform);
    // Outlives the binding that tells it.
    std::optional<qf::QtTrace> trace;
    qf::QtBinding binding(game);
    platform.attach(&binding);
    const qf::OutsideEndings outside_endings(binding);
    // Measuring hook for scripts/measure_startup.sh, described in app/first_paint.h.
    if (qEnvironmentVariableIsSet(qf::kFirstPaintVariable)) {
        binding.window(game.frmGame)->after_first_paint = [] {
            qf::print_first_paint();
            QCoreApplication::exit(0);
        };
    }

    // Hook for scripts/measure_game.sh and the real-program tests (app/qt_trace.h).
    if (qEnvironmentVariableIsSet("QUILLFRAY_TRACE")) {
        binding.set_trace(&trace.emplace(game.frmGame));
    }

    // Test hook for tests/e2e: the game's timers run this many times faster.
    if (const int speed = qEnvironmentVariableIntValue("QUILLFRAY_TEST_SPEED"); speed > 1) {
        binding.set_test_speed(speed);
    }

    if (phones) {
        phones->start(game, binding);
    }

    binding.deliver([&game] { game.start(); });
    if (binding.ended()) {
        return 0;
    }
    return QApplication::exec();
}
