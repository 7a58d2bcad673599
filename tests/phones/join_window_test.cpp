/*
 * Checks that the QR code widget draws its dark modules centred in, and filling most of, whatever
 * size it is given, and that address_lines splits a join address only before its '#' room code.
 * drawn_code renders the widget at one size and returns the bounding box of its dark pixels, which
 * the first test measures at four sizes.
 */
#include "phones/join_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "phones/qr_code.h"

namespace qf::phones {
namespace {

// The dark modules' bounds when the code is drawn at this size.
QRect drawn_code(QrCodeWidget& code, QSize size) {
    code.resize(size);
    QImage image(size, QImage::Format_RGB32);
    code.render(&image);
    // Starts as a null rectangle, and uniting a null QRect with a 1x1 pixel yields that pixel.
    // After the scan it is the bounding box of every dark pixel, or empty if there are none.
    QRect dark;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                dark |= QRect(x, y, 1, 1);
            }
        }
    }
    return dark;
}

TEST(JoinWindow, TheCodeFillsTheRoomItIsGivenCentredBothWays) {
    int argc = 1;
    char name[] = "join_window_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QrCodeWidget code(QByteArrayLiteral("http://192.168.1.20:8642/#Xb3-q_9ZkLm-T0pA2cWv8g"));
    int last_side = 0;
    for (const QSize size : {QSize(200, 500), QSize(500, 200), QSize(400, 400), QSize(700, 900)}) {
        const QRect dark = drawn_code(code, size);
        ASSERT_FALSE(dark.isEmpty());
        // The gap on the left must match the gap on the right to within 8 pixels: at width 200
        // with dark pixels from 20 to 179, both gaps are 20.
        EXPECT_LE(std::abs(dark.left() - (size.width() - 1 - dark.right())), 8) << size.width() << "x" << size.height();
        EXPECT_LE(std::abs(dark.top() - (size.height() - 1 - dark.bottom())), 8)
            << size.width() << "x" << size.height();
        // The quiet margin of four modules a side stays light.
        EXPECT_GT(dark.width(), std::min(size.width(), size.height()) * 3 / 5) << "the code fills its room";
        if (size.width() == size.height()) {
            EXPECT_GT(dark.width(), last_side);
            last_side = dark.width();
        }
    }
}

TEST(JoinWindow, TheAddressBreaksOnlyBeforeTheRoomCode) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("http://192.168.1.20:8642/#Xb3-q_9Z-kLm"),
         QStringLiteral("http://192.168.1.20:8642/\n#Xb3-q_9Z-kLm")},
        {QStringLiteral("http://[fe80::1]:8642/#a-b"), QStringLiteral("http://[fe80::1]:8642/\n#a-b")},
        {QStringLiteral("http://127.0.0.1:8642/"), QStringLiteral("http://127.0.0.1:8642/")},
    };
    for (const auto& [address, lines] : cases) {
        EXPECT_EQ(address_lines(address), lines);
    }
}

}  // namespace
}  // namespace qf::phones
