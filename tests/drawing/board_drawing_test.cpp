// The board grabbed offscreen: the picture at start, sizing rules, plain captions, run-time colours.

#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

#include "app/qt_style.h"
#include "fixture.h"
#include "ui/board.h"

using qf::testing::color_at;
using qf::testing::pixel_rect;
using qf::testing::StartedGame;

namespace {

// Formats a colour as upper-case "#RRGGBB", zero-padded to six hex digits, so a failed QCOMPARE
// prints readable colours; 0xC0FFFF gives "#C0FFFF".
QString hex(qf::Color c) { return QStringLiteral("#%1").arg(c, 6, 16, QLatin1Char('0')).toUpper(); }

// Text in the system window-text colour, antialiased: dark in every channel.
int dark_pixels(const QImage& image, const QRect& r) {
    // Walks r with its bottom and right edges included, counting a pixel only when all three
    // channels are below 0x80, so pale antialiased fringes are not counted.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += qRed(p) < 0x80 && qGreen(p) < 0x80 && qBlue(p) < 0x80 ? 1 : 0;
        }
    }
    return n;
}

// Compares with the alpha masked off by color_at; a result of 0 means the whole area is exactly c.
int pixels_other_than(const QImage& image, const QRect& r, qf::Color c) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            n += color_at(image, x, y) != c ? 1 : 0;
        }
    }
    return n;
}

// Counts paint events on the object it watches; returning false passes every event on, so the
// widget still paints.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

}  // namespace

// Each private slot is one test case, run in declaration order by QTest::qExec; Q_OBJECT needs the
// moc output included at the end of the file.
class BoardDrawingTests : public QObject {
    Q_OBJECT

private slots:
    void start_shows_only_the_count_question_and_tiles();
    void name_plate_grows_right_from_its_left_edge();
    void long_question_is_cut_at_the_bottom_edge();
    void wrapped_prompt_is_as_tall_as_its_lines();
    void markup_in_a_caption_is_drawn_as_typed();
    void board_colour_written_at_run_time_repaints();
    void icon_is_the_flag_with_its_upright_left_of_centre();
    void every_icon_size_and_the_svg_are_the_same_flag();
    void controls_shown_late_still_stack_in_table_order();
};

// Positions are in model units that pixel_rect turns into pixels. The count question and three
// tiles must show ink, each tile its back colour near both corners, and every pixel outside them
// must be qf::kRound1Color.
void BoardDrawingTests::start_shows_only_the_count_question_and_tiles() {
    StartedGame g;
    QVERIFY(g.board().isVisible());
    QCOMPARE(g.board().size(), QSize(640, 480));
    const QImage image = g.grab(g.game.frmGame);

    const QRect question = pixel_rect(2880, 1920, 3855, 855);
    QVERIFY2(dark_pixels(image, question) > 100, "no count question drawn");
    std::vector<QRect> drawn{question};

    struct Tile {
        int left;
        qf::Color back;
    };
    for (const Tile& tile : {Tile{3720, 0xFFC0C0}, Tile{4560, 0xC0FFFF}, Tile{5400, 0xFFC0FF}}) {
        const QRect r = pixel_rect(tile.left, 2880, 555, 555);
        drawn.push_back(r);
        // Sampling 2 px inside the tile keeps the probe off its edge pixels.
        QCOMPARE(hex(color_at(image, r.left() + 2, r.top() + 2)), hex(tile.back));
        QCOMPARE(hex(color_at(image, r.right() - 2, r.bottom() - 2)), hex(tile.back));
        QVERIFY2(dark_pixels(image, r) > 20, qPrintable(QStringLiteral("no digit on the tile at %1").arg(tile.left)));
    }

    // Hidden controls and the name prompts parked off the board draw nothing.
    int stray = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inside =
                std::any_of(drawn.begin(), drawn.end(), [&](const QRect& r) { return r.contains(x, y); });
            stray += !inside && color_at(image, x, y) != qf::kRound1Color ? 1 : 0;
        }
    }
    QCOMPARE(stray, 0);
}

// For three ever longer names the plate stays at (69, 408) while its width grows, then the grab
// shows plate colour in its first and last columns and board colour one pixel beyond each side.
void BoardDrawingTests::name_plate_grows_right_from_its_left_edge() {
    StartedGame g;
    qf::Label& plate = g.game.frmGame.lblName10;
    int previous = 0;
    for (const char* name : {"Al", "Rosencrantz", "Rosencrantz and Guildenstern are dead"}) {
        plate.set_caption(name);
        plate.show();
        const QWidget& w = *g.binding.made_widget(plate);
        const QFontMetrics fm(w.font());
        QCOMPARE(w.pos(), QPoint(69, 408));
        // The width of the empty plate stays as room around the text.
        QCOMPARE(w.width(), 7 + fm.horizontalAdvance(QString::fromLatin1(name)));
        QVERIFY(w.width() > previous);
        previous = w.width();
    }

    const QImage image = g.grab(g.game.frmGame);
    QCOMPARE(hex(color_at(image, 69, 409)), hex(0xC0C0FF));
    QCOMPARE(hex(color_at(image, 69 + previous - 1, 409)), hex(0xC0C0FF));
    QCOMPARE(hex(color_at(image, 68, 409)), hex(qf::kRound1Color));
    QCOMPARE(hex(color_at(image, 69 + previous, 409)), hex(qf::kRound1Color));
}

// A caption far longer than the label fits must leave its geometry unchanged and be clipped rather
// than drawn past the label.
void BoardDrawingTests::long_question_is_cut_at_the_bottom_edge() {
    StartedGame g;
    qf::FrmGame& board = g.game.frmGame;
    board.lblPNumber.hide();
    board.lblQuestion.set_caption(
        "Which character, having been told by a ghost on the battlements that his uncle poisoned his father, "
        "pretends to be mad, stages a play, spares a praying king and is at last killed by a poisoned foil?");
    board.lblQuestion.show();

    // 120 + 49 makes row 169 the first row below the label.
    QCOMPARE(g.binding.made_widget(board.lblQuestion)->geometry(), QRect(120, 120, 401, 49));
    const QImage image = g.grab(board);
    // Lines reach the last rows inside the border; none go past it.
    QVERIFY(dark_pixels(image, QRect(121, 158, 399, 10)) > 0);
    QCOMPARE(pixels_other_than(image, QRect(120, 169, 401, 20), qf::kRound1Color), 0);
}

// The label keeps its created left, top and width as the caption wraps, and grows downward by
// whole lines, to at least three line spacings for this caption.
void BoardDrawingTests::wrapped_prompt_is_as_tall_as_its_lines() {
    StartedGame g;
    qf::FrmGame& board = g.game.frmGame;
    qf::Label& prompt = board.lblAPlayer;
    prompt.show();
    const QWidget& w = *g.binding.made_widget(prompt);
    const QFontMetrics fm(w.font());
    const QRect created = pixel_rect(1740, 1320, 6135, 360);

    prompt.set_caption("Choose a topic");
    QCOMPARE(w.geometry(), created);

    const QString name = QStringLiteral(
        "Horatio, Marcellus, Bernardo, Francisco, Reynaldo, Osric, Voltemand, Cornelius "
        "and young Fortinbras of Norway");
    prompt.set_caption("Answer " + name.toStdString());
    const QRect r = w.geometry();
    QCOMPARE(r.topLeft(), created.topLeft());
    QCOMPARE(r.width(), created.width());
    QVERIFY2(r.height() >= 3 * fm.lineSpacing(), qPrintable(QStringLiteral("%1 px high").arg(r.height())));

    // Below the last line only the font's descent stays empty, and the board starts right under the label.
    const QImage image = g.grab(board);
    // Starting at the top means a label with no ink fails the gap check below.
    int last_ink = r.top();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        if (pixels_other_than(image, QRect(r.left(), y, r.width(), 1), prompt.back_color()) > 0) {
            last_ink = y;
        }
    }
    QVERIFY2(r.bottom() - last_ink <= fm.descent() + 1,
             qPrintable(QStringLiteral("%1 empty rows under the text").arg(r.bottom() - last_ink)));
    QCOMPARE(pixels_other_than(image, QRect(r.left(), r.bottom() + 1, r.width(), 1), qf::kRound1Color), 0);
}

// Measures the horizontal extent of ink: drawn as typed, it lies between three quarters of the
// text's advance and two pixels more, and is wider than three x's, which one bold x would not be.
// With a 60 px advance, ink must be 46 to 62 px.
void BoardDrawingTests::markup_in_a_caption_is_drawn_as_typed() {
    StartedGame g;
    qf::Label& label = g.game.frmGame.lblAPlayer;
    label.set_caption("<b>x</b>");
    label.show();
    const QWidget& w = *g.binding.made_widget(label);
    const QImage image = g.grab(g.game.frmGame);

    // Left starts at the right edge and right at the left edge so the first ink sets both.
    int left = w.geometry().right(), right = w.geometry().left();
    for (int y = w.geometry().top(); y <= w.geometry().bottom(); ++y) {
        for (int x = w.geometry().left(); x <= w.geometry().right(); ++x) {
            if (color_at(image, x, y) != label.back_color()) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    const QFontMetrics fm(w.font());
    const int ink = right - left + 1;
    const int typed = fm.horizontalAdvance(QStringLiteral("<b>x</b>"));
    QVERIFY2(ink > typed * 3 / 4 && ink <= typed + 2,
             qPrintable(QStringLiteral("ink %1 px, text %2 px").arg(ink).arg(typed)));
    QVERIFY(ink > 3 * fm.horizontalAdvance(QLatin1Char('x')));
}

// Waiting for exposure first means the paint counted afterwards follows the colour change rather
// than the first showing.
void BoardDrawingTests::board_colour_written_at_run_time_repaints() {
    StartedGame g;
    QVERIFY(QTest::qWaitForWindowExposed(&g.board()));
    PaintCounter paints;
    g.board().installEventFilter(&paints);
    g.game.frmGame.set_back_color(qf::kRound2Color);
    QTRY_VERIFY(paints.count > 0);
    const QImage image = g.grab(g.game.frmGame);
    QCOMPARE(hex(color_at(image, 0, 0)), hex(qf::kRound2Color));
    QCOMPARE(hex(color_at(image, 639, 479)), hex(qf::kRound2Color));
}

// Pixmaps are converted to ARGB32 so pixel() returns alpha too and a clear pixel compares as zero.
void BoardDrawingTests::icon_is_the_flag_with_its_upright_left_of_centre() {
    const QIcon icon = qf::flag_icon();
    constexpr QRgb clear = 0x00000000, black = 0xFF000000, red = 0xFFFF0000, white = 0xFFFFFFFF;
    struct Probe {
        int size, x, y;
        QRgb argb;
    };
    const Probe probes[] = {
        {32, 16, 5, clear},  {32, 16, 26, clear}, {32, 16, 6, black}, {32, 16, 25, black}, {32, 0, 10, black},
        {32, 31, 20, black}, {32, 8, 10, red},    {32, 9, 10, white}, {32, 11, 20, white}, {32, 12, 10, red},
        {32, 20, 15, white}, {32, 20, 13, red},   {32, 20, 17, red},  {16, 8, 2, clear},   {16, 8, 3, black},
        {16, 8, 12, black},  {16, 8, 13, clear},  {16, 3, 5, red},    {16, 4, 5, white},   {16, 6, 5, red},
        {16, 10, 7, white},
    };
    for (const Probe& p : probes) {
        const QImage image = icon.pixmap(p.size, p.size).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(p.size, p.size));
        QVERIFY2(image.pixel(p.x, p.y) == p.argb, qPrintable(QStringLiteral("%1 px icon at (%2, %3): %4, expected %5")
                                                                 .arg(p.size)
                                                                 .arg(p.x)
                                                                 .arg(p.y)
                                                                 .arg(image.pixel(p.x, p.y), 8, 16, QLatin1Char('0'))
                                                                 .arg(p.argb, 8, 16, QLatin1Char('0'))));
    }
}

// Multiples of 32 must equal the 32-pixel flag scaled, which QImage::scaled does by nearest pixel
// by default; every size must show the same colour runs and an upright at column 8 to 10 of 32, so
// 4 or 5 at 16 px.
void BoardDrawingTests::every_icon_size_and_the_svg_are_the_same_flag() {
    const QImage flag32 = qf::flag_image(32).convertToFormat(QImage::Format_ARGB32);
    for (const int size : qf::kIconSizes) {
        const QImage image = qf::flag_image(size).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(size, size));
        // Sizes that are multiples of 32 are the 32-pixel flag with every pixel a square block.
        if (size % 32 == 0) {
            QCOMPARE(image, flag32.scaled(size, size));
        }
        // Across the middle row and the middle column: clear, outline, red, white cross, red, outline, clear.
        const auto runs = [&](bool row) {
            QList<QRgb> colours;
            for (int i = 0; i < size; ++i) {
                // The row sits at 3/8 of the height and the column at 3/4 of the width: row 12 and
                // column 24 at 32 px.
                const QRgb p = row ? image.pixel(i, size * 3 / 8) : image.pixel(size * 3 / 4, i);
                if (colours.isEmpty() || colours.back() != p) {
                    colours.append(p);
                }
            }
            return colours;
        };
        constexpr QRgb clear = 0x00000000, black = 0xFF000000, red = 0xFFFF0000, white = 0xFFFFFFFF;
        QCOMPARE(runs(true), (QList<QRgb>{black, red, white, red, black}));
        QCOMPARE(runs(false), (QList<QRgb>{clear, black, red, white, red, black, clear}));
        // The upright stands left of centre, starting near column 9 of 32.
        int upright = 0;
        // Reached only if the run check above passed, since a failed QCOMPARE returns from the
        // test, so the row holds white.
        while (image.pixel(upright, size * 3 / 8) != 0xFFFFFFFF) {
            ++upright;
        }
        QVERIFY2(upright * 32 >= 8 * size && upright * 32 <= 10 * size, qPrintable(QString::number(size)));
    }

    // The SVG's rectangles, filled in order on 32 pixels, give the 32-pixel flag exactly.
    QImage drawn(32, 32, QImage::Format_ARGB32);
    // A new QImage's pixels are uninitialised, so it is cleared before painting.
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    // Each rect is filled in document order, later ones over earlier, from its integer attributes
    // and fill colour.
    QXmlStreamReader svg(qf::flag_svg());
    int rects = 0;
    while (!svg.atEnd()) {
        if (svg.readNext() == QXmlStreamReader::StartElement && svg.name() == QLatin1String("rect")) {
            const auto a = svg.attributes();
            painter.fillRect(a.value("x").toInt(), a.value("y").toInt(), a.value("width").toInt(),
                             a.value("height").toInt(), QColor(a.value("fill").toString()));
            ++rects;
        }
    }
    // Ending the painter before comparing finishes the drawing on the image.
    painter.end();
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
    QCOMPARE(rects, 4);
    QCOMPARE(drawn, flag32);
}

void BoardDrawingTests::controls_shown_late_still_stack_in_table_order() {
    StartedGame g;
    qf::FrmGame& board = g.game.frmGame;
    // Shown in the reverse of the table's order: the answer box, a choice, then the topic under both.
    board.txtGAnswer.show();
    board.lblChoice1.show();
    board.lblTopic1.show();

    const QImage image = g.grab(board);
    const QRect box = pixel_rect(board.txtGAnswer.left(), board.txtGAnswer.top(), board.txtGAnswer.width(),
                                 board.txtGAnswer.height());
    const QRect topic =
        pixel_rect(board.lblTopic1.left(), board.lblTopic1.top(), board.lblTopic1.width(), board.lblTopic1.height());
    // Where topic and choice overlap below the box, the choice lies on top; inside the box, the box does.
    QCOMPARE(hex(color_at(image, topic.right() - 2, topic.bottom() - 2)), hex(qf::kChoiceYellow));
    QCOMPARE(hex(color_at(image, topic.right() - 2, box.center().y())), hex(board.txtGAnswer.back_color()));
}

// Returns QTest::qExec's number of failed tests.
int run_board_drawing_tests(int argc, char** argv) {
    BoardDrawingTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "board_drawing_test.moc"
