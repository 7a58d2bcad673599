// The phones' Qt-side tests: an application for the sockets and boxes, then every test of the target.
#include <gtest/gtest.h>

#include <QApplication>

#include "phones/quiet_warnings.h"

int main(int argc, char** argv) {
    // No window is looked at: listing the tests needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Hundreds of sockets at both ends, as with --phones.
    qf::phones::raise_open_files_limit();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
