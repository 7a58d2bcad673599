// How events reach the game: key routing and codes, focus, got-focus, message boxes, the end.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "app/qt_keys.h"
#include "app/qt_platform.h"
#include "drawing_tests.h"
#include "fixture.h"
#include "ui/board.h"

using qf::testing::StartedGame;

namespace {

// Builds a key press on the stack and hands it to the target through QApplication::sendEvent,
// which handles it before returning, so each test can check the effect on its next line; repeat
// marks the press as an auto-repeat from a held key.
void press(QWidget& target, int key, const QString& text, bool repeat = false,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text, repeat);
    QApplication::sendEvent(&target, &event);
}

}  // namespace

// Each row pairs a Qt key, its modifiers and text with the code qf::key_down_code must report and
// the characters qf::typed_characters must yield. Letters report their upper-case code with or
// without Shift, keypad Enter reports 13 like Return, keypad 2 reports 98 while the top-row 2
// reports '2', Shift+1 typed as ! reports '1', and Shift alone reports 16 and types nothing.
void DrawingTests::key_codes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("typed");

    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, keypad = Qt::KeypadModifier;
    QTest::newRow("Return") << int(Qt::Key_Return) << none << "\r" << 13 << "\r";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << "\r" << 13 << "\r";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << "\x1b" << 27 << "\x1b";
    QTest::newRow("q") << int(Qt::Key_Q) << none << "q" << int('Q') << "q";
    QTest::newRow("Q with Shift") << int(Qt::Key_Q) << shift << "Q" << int('Q') << "Q";
    QTest::newRow("digit 2") << int(Qt::Key_2) << none << "2" << int('2') << "2";
    QTest::newRow("keypad 2") << int(Qt::Key_2) << keypad << "2" << 98 << "2";
    QTest::newRow("! is Shift+1") << int(Qt::Key_Exclam) << shift << "!" << int('1') << "!";
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << shift << "" << 16 << "";
}

void DrawingTests::key_codes() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(QString, typed);
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(qf::key_down_code(event), code);
    QString chars;
    // The characters are gathered into one QString, so an empty typed column means no character
    // came out at all.
    for (const char16_t c : qf::typed_characters(event)) {
        chars.append(QChar(c));
    }
    QCOMPARE(chars, typed);
}

// The shown answer box takes the focus and keeps every key from the board: its on_key_down sees
// each key, on_key_press sees none, Escape and Return add no text, text set from the game reaches
// the QLineEdit, and once hidden the box lets keys reach the board again.
void DrawingTests::text_box_keeps_its_keys_from_the_board() {
    StartedGame g;
    qf::FrmGame& board = g.game.frmGame;
    std::u16string board_keys;
    std::vector<int> key_downs;
    board.on_key_press = [&](char16_t c) { board_keys += c; };
    board.txtGAnswer.on_key_down = [&](int key, int) { key_downs.push_back(key); };

    board.txtGAnswer.show();
    QLineEdit* box = g.binding.widget(board.txtGAnswer);
    QCOMPARE(g.board().focusWidget(), box);
    QTest::keyClicks(box, "To be");
    QTest::keyClick(box, Qt::Key_Escape);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(board.txtGAnswer.text(), std::string("To be"));
    // Letters arrive as upper-case codes, as in key_codes, so typing t gives 'T'.
    QCOMPARE(key_downs, (std::vector<int>{'T', 'O', ' ', 'B', 'E', 27, 13}));
    QVERIFY(board_keys.empty());

    board.txtGAnswer.set_text("zz");
    QCOMPARE(box->text(), QStringLiteral("zz"));

    // A hidden box hands the keyboard back to its screen.
    board.txtGAnswer.hide();
    QCOMPARE(g.board().focusWidget(), &g.board());
    QTest::keyClick(&g.board(), Qt::Key_1);
    QCOMPARE(board_keys, std::u16string(u"1"));
}

// On the board the first x counts while its two auto-repeats and a lone Shift add nothing; in the
// box each of three presses of a, repeats included, fires on_key_down and types a letter.
void DrawingTests::held_key_counts_once_on_a_screen_and_repeats_in_a_box() {
    StartedGame g;
    qf::FrmGame& board = g.game.frmGame;
    std::u16string board_keys;
    int key_downs = 0;
    board.on_key_press = [&](char16_t c) { board_keys += c; };
    board.txtGAnswer.on_key_down = [&](int, int) { ++key_downs; };

    press(g.board(), Qt::Key_X, "x");
    press(g.board(), Qt::Key_X, "x", true);
    press(g.board(), Qt::Key_X, "x", true);
    press(g.board(), Qt::Key_Shift, "", false, Qt::ShiftModifier);
    QCOMPARE(board_keys, std::u16string(u"x"));

    board.txtGAnswer.show();
    QLineEdit& box = *g.binding.widget(board.txtGAnswer);
    press(box, Qt::Key_A, "a");
    press(box, Qt::Key_A, "a", true);
    press(box, Qt::Key_A, "a", true);
    QCOMPARE(key_downs, 3);
    QCOMPARE(board.txtGAnswer.text(), std::string("aaa"));
}

// Each pass must see no got-focus by the time deliver returns, exactly one soon after, and none
// more within 30 ms; hiding black at the end makes the next pass a new showing, so the count
// reaches 2.
void DrawingTests::shown_screen_gets_focus_event_once_per_showing() {
    StartedGame g;
    qf::FrmBlack& black = g.game.frmBlack;
    int got_focus = 0;
    black.on_got_focus = [&] { ++got_focus; };

    for (int showing = 1; showing <= 2; ++showing) {
        g.binding.deliver([&] {
            g.game.frmGame.hide();
            black.show();
        });
        // Not inside the handler that showed it, but soon after.
        QCOMPARE(got_focus, showing - 1);
        QTRY_COMPARE(got_focus, showing);
        QTest::qWait(30);
        QCOMPARE(got_focus, showing);
        QVERIFY(g.binding.window(black)->isVisible());
        QVERIFY(!g.board().isVisible());
        QCOMPARE(g.binding.visible_window(), g.binding.window(black));
        g.binding.deliver([&] { black.hide(); });
    }
}

void DrawingTests::closing_the_board_ends_the_program_and_nothing_runs_after() {
    StartedGame g;
    qf::FrmGame& board = g.game.frmGame;
    int unloads = 0, ticks = 0;
    std::u16string board_keys;
    board.on_unload = [&] {
        ++unloads;
        g.game.end();
    };
    board.tmrQList.on_tick = [&] { ++ticks; };
    board.on_key_press = [&](char16_t c) { board_keys += c; };
    // A tick must have run first, so the unchanged count after the close shows the timer stopped.
    QTRY_VERIFY(ticks > 0);

    QVERIFY(g.board().close());
    // The close must run on_unload exactly once, and the game.end() called there must reach both
    // the fake platform and the binding.
    QCOMPARE(unloads, 1);
    QVERIFY(g.platform.ended);
    QVERIFY(g.binding.ended());
    QVERIFY(!g.board().isVisible());

    const int at_end = ticks;
    QTest::qWait(30);
    press(g.board(), Qt::Key_1, "1");
    QCOMPARE(ticks, at_end);
    QVERIFY(board_keys.empty());
}

// A real QtPlatform attached to the binding shows a QMessageBox; a timer fired from the box's own
// modal loop reads it, sends a key to the board and accepts it 50 ms later, and no tick or board
// key may run meanwhile.
void DrawingTests::message_box_is_plain_and_holds_back_ticks_and_keys() {
    StartedGame g;
    qf::QtPlatform platform;
    platform.attach(&g.binding);
    qf::FrmGame& board = g.game.frmGame;
    int ticks = 0;
    std::u16string board_keys;
    board.tmrQList.on_tick = [&] { ++ticks; };
    board.on_key_press = [&](char16_t c) { board_keys += c; };

    QString text, title;
    Qt::TextFormat format = Qt::AutoText;
    qsizetype buttons = 0;
    QWidget* parent = nullptr;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no modal box active, the fields keep their starting values and the comparisons
        // below fail.
        if (box == nullptr) {
            return;
        }
        text = box->text();
        title = box->windowTitle();
        format = box->textFormat();
        buttons = box->buttons().size();
        parent = box->parentWidget();
        press(g.board(), Qt::Key_1, "1");
        // The box is the context object, so the accept is dropped if the box is destroyed first.
        QTimer::singleShot(50, box, [box] { box->accept(); });
    });
    int ticks_before = -1, ticks_after = -1;
    g.binding.deliver([&] {
        ticks_before = ticks;
        platform.message_box("No name?  <b>x</b>", "No name!");
        ticks_after = ticks;
    });

    QCOMPARE(text, QStringLiteral("No name?  <b>x</b>"));
    QCOMPARE(title, QStringLiteral("No name!"));
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(buttons, qsizetype(1));
    QCOMPARE(parent, &g.board());
    QCOMPARE(ticks_after, ticks_before);
    QVERIFY(board_keys.empty());
    QTRY_VERIFY(ticks > ticks_after);
}

// Three ticks raise lblr from 0 to 3 and the fourth changes nothing, so ticks stays at 4; a key
// press then brings exactly one more tick, 5, which again changes nothing.
void DrawingTests::poll_stops_after_a_tick_that_changes_nothing_until_the_next_event() {
    StartedGame g;
    qf::FrmGame& board = g.game.frmGame;
    int ticks = 0;
    // Counts the question number up to 3, then has nothing left to change.
    board.tmrQList.on_tick = [&] {
        ++ticks;
        if (board.lblr.number() < 3) {
            board.lblr.set_number(board.lblr.number() + 1);
        }
    };
    board.tmrQNumber.on_tick = [] {};
    board.on_key_press = [](char16_t) {};
    // The count starts from this caption, so three ticks change it and the fourth does not.
    g.binding.deliver([&] { board.lblr.set_caption("0"); });

    QTRY_COMPARE(board.lblr.number(), std::int64_t{3});
    QTest::qWait(100);
    QCOMPARE(ticks, 4);

    press(g.board(), Qt::Key_X, "x");
    QTRY_COMPARE(ticks, 5);
    QTest::qWait(100);
    QCOMPARE(ticks, 5);
}
