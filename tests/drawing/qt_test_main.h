#pragma once

// One program for several Qt Test classes, each in its own file: the
// application as QTEST_MAIN makes it (96 DPI), the game's font
// substitutions, then every class in turn. The status counts the failures of all.

#include <QApplication>
#include <initializer_list>

#include "app/qt_style.h"

namespace qf::testing {

using RunTests = int (*)(int argc, char** argv);

inline int run_test_classes(int argc, char** argv, std::initializer_list<RunTests> classes) {
    QApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    install_font_substitutions();
    int failures = 0;
    for (const RunTests run : classes) {
        failures += run(argc, argv);
    }
    return failures;
}

}  // namespace qf::testing
