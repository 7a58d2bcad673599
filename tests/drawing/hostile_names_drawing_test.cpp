// Names players paste, drawn offscreen: on the plate, in the prompt and in the boxes, moving nothing else.

#include <QApplication>
#include <QGlyphRun>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <map>
#include <string>

#include "app/qt_platform.h"
#include "app/qt_text.h"
#include "fixture.h"
#include "support/hostile_names.h"
#include "ui/board.h"

using qf::testing::color_at;
using qf::testing::StartedGame;

// Registers std::string with Qt's meta-type system so the data table below can hold it as a column
// and QFETCH can read it back.
Q_DECLARE_METATYPE(std::string)

namespace {

// Inside the plate, every pixel of exactly this colour counts as plate and every other pixel
// counts as ink.
constexpr qf::Color kPlateColour = 0xC0C0FF;

// Glyphs the fonts lack come out as glyph 0, drawn as an empty box.
int missing_glyphs(const QString& text, const QFont& font) {
    // A QTextLayout has no glyph runs until a layout pass has been made, so the text is laid out
    // on a single line before its runs are read.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int missing = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes()) {
            // Adds one for each glyph index 0; for example, two characters that no font covers
            // give 2.
            missing += glyph == 0 ? 1 : 0;
        }
    }
    return missing;
}

// Takes a geometry snapshot keyed by object name, so two snapshots compare widget by widget, and a
// widget that moved, appeared or vanished makes them unequal.
std::map<std::string, QRect> rectangles_of_the_others(StartedGame& g, qf::FrmGame& board) {
    std::map<std::string, QRect> rects;
    for (qf::Label* label : board.labels()) {
        // The plate and the prompt receive the hostile text, so the test checks their geometry
        // separately instead of requiring it to stay unchanged.
        if (label != &board.lblName10 && label != &board.lblAPlayer) {
            rects[std::string(label->name())] = g.binding.made_widget(*label)->geometry();
        }
    }
    for (qf::TextBox* box : board.text_boxes()) {
        rects[std::string(box->name())] = g.binding.made_widget(*box)->geometry();
    }
    return rects;
}

}  // namespace

class HostileNamesDrawingTests : public QObject {
    Q_OBJECT

private slots:
    void hostile_name_is_drawn_on_its_plate_and_moves_nothing_else_data();
    void hostile_name_is_drawn_on_its_plate_and_moves_nothing_else();
    void names_pasted_into_the_name_box_reach_the_plates();
    void overlong_result_box_fits_on_the_screen_and_ends_with_its_last_words();
};

// Makes one row for each entry of kHostileNames, named by its label and carrying its text.
void HostileNamesDrawingTests::hostile_name_is_drawn_on_its_plate_and_moves_nothing_else_data() {
    QTest::addColumn<std::string>("name");
    for (const auto& hostile : qf::testing::kHostileNames) {
        QTest::newRow(std::string(hostile.label).c_str()) << std::string(hostile.text);
    }
}

void HostileNamesDrawingTests::hostile_name_is_drawn_on_its_plate_and_moves_nothing_else() {
    QFETCH(std::string, name);
    StartedGame g;
    qf::FrmGame& board = g.game.frmGame;
    // Sets up a board in play before the baseline is taken: the player-count label hidden, two
    // plates shown, a short name on plate 30 and a prompt up.
    g.binding.deliver([&] {
        board.lblPNumber.hide();
        board.lblQ.show();
        board.lblP.show();
        board.lblName30.set_caption("Bob");
        board.lblAPlayer.set_caption("Bob, choose a topic");
        board.lblAPlayer.show();
    });
    // The baseline geometry of every other widget, and of the prompt, before any hostile text
    // arrives.
    const auto others = rectangles_of_the_others(g, board);
    const QRect prompt = g.binding.made_widget(board.lblAPlayer)->geometry();

    g.binding.deliver([&] {
        board.lblName10.set_caption(name);
        board.lblAPlayer.set_caption(name + ", choose a topic");
    });

    // The hostile text must not move or resize any other label or box.
    QCOMPARE(rectangles_of_the_others(g, board), others);
    const QWidget& plate = *g.binding.made_widget(board.lblName10);
    // The plate keeps its position and height; only its width is left free.
    QCOMPARE(plate.pos(), QPoint(69, 408));
    QCOMPARE(plate.height(), 24);
    const QRect now = g.binding.made_widget(board.lblAPlayer)->geometry();
    // The prompt keeps its left edge, top edge and width, so a long name can only change its
    // height.
    QCOMPARE(now.topLeft(), prompt.topLeft());
    QCOMPARE(now.width(), prompt.width());

    const QImage image = g.grab(board);
    // Left of Bob's plate, which stands over a long name.
    const QRect shown = plate.geometry().intersected(QRect(0, 0, 560, 480));
    // Tallies the visible part of the plate; for example, a 100 by 24 area with 30 pixels off the
    // plate colour gives plate_colour 2370 and ink 30.
    int plate_colour = 0, ink = 0;
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        for (int x = shown.left(); x <= shown.right(); ++x) {
            (color_at(image, x, y) == kPlateColour ? plate_colour : ink) += 1;
        }
    }
    QVERIFY2(plate_colour > 0, "the plate is not drawn");
    // Only names with at least one character other than a space must leave ink; an empty or
    // all-space name draws nothing.
    if (name.find_first_not_of(' ') != std::string::npos) {
        QVERIFY2(ink > 20, qPrintable(QStringLiteral("only %1 pixels of text on the plate").arg(ink)));
    }
    // Checks that the plate's font has a glyph for every character of the text as qf::label_text
    // renders it.
    QCOMPARE(missing_glyphs(qf::label_text(name), plate.font()), 0);
}

void HostileNamesDrawingTests::names_pasted_into_the_name_box_reach_the_plates() {
    StartedGame g;
    qf::FrmGame& board = g.game.frmGame;
    // The line edit the binding built for the name box; keys and pastes go to it directly.
    QLineEdit& box = *g.binding.made_widget(board.txtInput);
    // Answers the player-count prompt with three, so three names are asked in turn.
    g.binding.deliver([&] { board.on_key_press(u'3'); });
    const std::string pasted[] = {std::string(qf::testing::kHundredThousandCharacterName), "<b>Ann\x01\tBob</b>",
                                  "Ann\xED\xA0\x80"};
    for (const std::string& name : pasted) {
        // Before each paste, waits up to 5000 ms for the box to be visible and enabled again.
        QTRY_VERIFY_WITH_TIMEOUT(box.isVisible() && box.isEnabled(), 5000);
        // Inserts the text as a paste would, after decoding the bytes as UTF-8 into a QString.
        box.insert(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        QTest::keyClick(&box, Qt::Key_Return);
    }
    // No pasted name may raise a message box on the platform.
    QVERIFY(g.platform.boxes.empty());
    // The long name and the one with markup and control characters reach their plates byte for
    // byte.
    QCOMPARE(board.lblName10.caption(), pasted[0]);
    QCOMPARE(board.lblName20.caption(), pasted[1]);
    // The box holds text, not bytes: the lone surrogate arrives as the replacement character.
    QCOMPARE(board.lblName30.caption(), std::string("Ann\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"));
}

void HostileNamesDrawingTests::overlong_result_box_fits_on_the_screen_and_ends_with_its_last_words() {
    StartedGame g;
    // A real QtPlatform attached to the binding, so message_box puts up an actual QMessageBox.
    qf::QtPlatform platform;
    platform.attach(&g.binding);
    const std::string result =
        std::string(qf::testing::kHundredThousandCharacterName) + " WINS!  You earned 600 points.";
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QSize size;
    // Runs 50 ms later inside the modal box's event loop, records what the box shows, then accepts
    // it so message_box returns. If no modal QMessageBox is up, nothing is recorded, format stays
    // AutoText and the comparison below fails.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        text = box->text();
        format = box->textFormat();
        size = box->size();
        box->accept();
    });
    g.binding.deliver([&] { platform.message_box(result, "Quillfray"); });

    // Plain text, so markup in a name is shown rather than interpreted.
    QCOMPARE(format, Qt::PlainText);
    // The text is shortened in the middle: it keeps the name's beginning, puts an ellipsis
    // (U+2026) in place of the cut, and keeps the end that names the winner and the points.
    QVERIFY(text.startsWith(QStringLiteral("HamletDaneHamletDane")));
    QVERIFY(text.endsWith(QStringLiteral("HamletDane WINS!  You earned 600 points.")));
    QVERIFY(text.contains(QChar(0x2026)));
    // The box, however long its text, must fit within the primary screen's available area.
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    QVERIFY2(size.width() <= screen.width() && size.height() <= screen.height(),
             qPrintable(QStringLiteral("box %1x%2").arg(size.width()).arg(size.height())));
}

// Returns qExec's failure count, which run_test_classes adds to the total for the whole program.
int run_hostile_names_drawing_tests(int argc, char** argv) {
    HostileNamesDrawingTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "hostile_names_drawing_test.moc"
