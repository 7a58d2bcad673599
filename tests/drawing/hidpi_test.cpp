// The board at twice its size: every control at twice its place, text drawn at the device's resolution.
// ctest runs this once under QT_SCALE_FACTOR=2 and once with the game's own option, "--scale 2".

#include <QApplication>
#include <QTest>
#include <cstring>
#include <vector>

#include "app/command_line.h"
#include "app/qt_style.h"
#include "fixture.h"
#include "scenes.h"
#include "ui/board.h"

using qf::testing::color_at;
using qf::testing::SceneGame;
using qf::testing::StartedGame;

namespace {

constexpr int kScale = 2;

// How much of a text pixel is ink, from the red channel of black text on the board's #FFC080.
double ink(const QImage& image, int x, int y) { return 1.0 - qRed(image.pixel(x, y)) / 255.0; }

}  // namespace

class HiDpiTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qf::install_font_substitutions(); }

    void board_is_twice_as_large_with_every_control_at_twice_its_place() {
        SceneGame g(qf::testing::scene("multiple-choice-question"));
        const QImage image = g.grab();
        QCOMPARE(image.size(), QSize(640 * kScale, 480 * kScale));
        qf::FrmGame& b = g.pump().board();

        std::vector<QRect> shown;
        for (qf::Label* label : b.labels()) {
            if (label->visible()) {
                shown.push_back(g.binding().made_widget(*label)->geometry());
            }
        }
        int checked = 0;
        for (qf::Label* label : b.labels()) {
            const QRect r = g.binding().made_widget(*label)->geometry();
            if (!label->visible() || label->back_color() == b.back_color()) {
                continue;
            }
            // Device pixels just inside each corner: a border is as many device pixels thick as the scale.
            struct Ring {
                int inset;
                qf::Color colour;
            };
            const std::vector<Ring> rings = label->border() ? std::vector<Ring>{{0, qf::kWindowText},
                                                                                {kScale - 1, qf::kWindowText},
                                                                                {kScale, label->back_color()}}
                                                            : std::vector<Ring>{{0, label->back_color()}};
            for (const Ring& ring : rings) {
                const int left = r.left() * kScale + ring.inset, top = r.top() * kScale + ring.inset;
                const int right = (r.right() + 1) * kScale - 1 - ring.inset;
                const int bottom = (r.bottom() + 1) * kScale - 1 - ring.inset;
                for (const QPoint& p :
                     {QPoint(left, top), QPoint(right, top), QPoint(left, bottom), QPoint(right, bottom)}) {
                    QVERIFY2(color_at(image, p.x(), p.y()) == ring.colour,
                             qPrintable(QStringLiteral("%1 at device (%2, %3)")
                                            .arg(QString::fromLatin1(label->name().data(), label->name().size()))
                                            .arg(p.x())
                                            .arg(p.y())));
                }
            }
            // One device pixel left of the label is the board, unless another control stands there.
            const QPoint outside(r.left() * kScale - 1, r.top() * kScale + 2);
            const bool covered = std::any_of(shown.begin(), shown.end(), [&](const QRect& other) {
                return other != r && other.contains(outside / kScale);
            });
            if (!covered && outside.x() >= 0) {
                QCOMPARE(color_at(image, outside.x(), outside.y()), b.back_color());
            }
            ++checked;
        }
        QVERIFY(checked >= 10);
    }

    void count_question_is_drawn_sharp_at_the_device_resolution() {
        StartedGame g;
        const QImage image = g.grab(g.game.frmGame);
        QCOMPARE(image.size(), QSize(640 * kScale, 480 * kScale));
        const QRect label = g.binding.made_widget(g.game.frmGame.lblPNumber)->geometry();
        const QRect area(label.topLeft() * kScale, label.size() * kScale);

        // Vertical stems (of H, l, h, d, k...): ink down at least 12 device rows in one column.
        int stems = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            int run = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                run = ink(image, x, y) >= 0.75 ? run + 1 : 0;
                if (run != 12) {
                    continue;
                }
                // Across the stem, halfway down its run: solid ink, and at most one grey pixel to each side.
                const int row = y - 6;
                int left = x, right = x;
                while (ink(image, left - 1, row) >= 0.75) {
                    --left;
                }
                while (ink(image, right + 1, row) >= 0.75) {
                    ++right;
                }
                int grey_left = 0, grey_right = 0;
                while (ink(image, left - 1 - grey_left, row) > 0.1) {
                    ++grey_left;
                }
                while (ink(image, right + 1 + grey_right, row) > 0.1) {
                    ++grey_right;
                }
                QVERIFY2(right - left + 1 >= 2 && grey_left <= 1 && grey_right <= 1,
                         qPrintable(QStringLiteral("stem at device (%1, %2): %3 px of ink, grey %4 left and %5 right")
                                        .arg(left)
                                        .arg(row)
                                        .arg(right - left + 1)
                                        .arg(grey_left)
                                        .arg(grey_right)));
                ++stems;
                x = right;
                break;
            }
        }
        QVERIFY2(stems >= 6, qPrintable(QStringLiteral("%1 stems found").arg(stems)));
    }
};

int main(int argc, char** argv) {
    // "--scale FACTOR" is read as the game reads it; the rest goes to the test runner.
    std::vector<char*> ours{argv[0]}, rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            ours.push_back(argv[i]);
            ours.push_back(argv[++i]);
        } else {
            rest.push_back(argv[i]);
        }
    }
    const qf::CommandLine options = qf::read_command_line(static_cast<int>(ours.size()), ours.data());
    if (options.exit_status) {
        return *options.exit_status;
    }
    qf::apply_scale(options.scale);
    int app_argc = 1;
    QApplication app(app_argc, argv);
    HiDpiTests tests;
    return QTest::qExec(&tests, static_cast<int>(rest.size()), rest.data());
}

#include "hidpi_test.moc"
