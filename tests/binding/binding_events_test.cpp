// How events reach the game: key routing and codes, focus, got-focus, message boxes, the end.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "app/qt_ending.h"
#include "app/qt_keys.h"
#include "app/qt_platform.h"
#include "fixture.h"
#include "ui/board.h"

using qf::testing::StartedGame;

namespace {

// Sends one key event straight to the given widget with sendEvent, synchronously and past any
// focus routing, so it checks where an event is handled rather than how focus carries it.
void press(QWidget& target, int key, const QString& text, bool repeat = false,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text, repeat);
    QApplication::sendEvent(&target, &event);
}

// Keys as the window system sends them to whatever holds the focus in the visible window.
class Keyboard {
public:
    // flagged_repeats picks how a held key's repeats look: either the toolkit's auto-repeat flag,
    // or an unflagged release and press that share one timestamp.
    Keyboard(const qf::QtBinding& binding, bool flagged_repeats) : binding_(binding), flagged_(flagged_repeats) {}

    void type(const QString& text) {
        for (const QChar c : text) {
            // Letters map to Qt's letter key codes by their upper case; other characters use their
            // code point, which for digits and space is also the Qt key code.
            const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
            send(QEvent::KeyPress, key, c, false);
            send(QEvent::KeyRelease, key, c, false);
        }
    }

    // Holds a key down, repeating every 20 ms until `until` holds, then `more` times, and lets go.
    void hold(int key, const QString& text, int more, const std::function<bool()>& until = {}) {
        send(QEvent::KeyPress, key, text, false);
        // The wait is capped at 5000 ms, so a condition that never holds ends the hold instead of
        // hanging; without until, only the `more` repeats are sent.
        for (int waited = 0; until && !until() && waited < 5000; waited += 20) {
            QTest::qWait(20);
            repeat(key, text);
        }
        for (int i = 0; i < more; ++i) {
            repeat(key, text);
        }
        send(QEvent::KeyRelease, key, text, false);
    }

private:
    // Flagged by the toolkit, or, when its halves reach the program apart, a release and a press at one time.
    void repeat(int key, const QString& text) {
        if (flagged_) {
            send(QEvent::KeyPress, key, text, true);
        } else {
            send(QEvent::KeyRelease, key, text, false);
            // The press goes out with zero delay, so it carries the release's timestamp; from time
            // 1000, a press at 1030 is followed by a release and a press both at 1060.
            send(QEvent::KeyPress, key, text, false, 0);
        }
    }

    // Every event moves the clock on by later_ms, 30 by default, and goes to whatever holds the
    // focus in the visible window, or to the window itself.
    void send(QEvent::Type type, int key, const QString& text, bool repeat, int later_ms = 30) {
        time_ += static_cast<quint64>(later_ms);
        QWidget* window = binding_.visible_window();
        QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
        QKeyEvent event(type, key, Qt::NoModifier, text, repeat);
        event.setTimestamp(time_);
        QApplication::sendEvent(target, &event);
    }

    const qf::QtBinding& binding_;
    bool flagged_;
    quint64 time_ = 1000;
};

// Each held-key test runs once for each repeat style.
void add_repeat_kinds() {
    QTest::addColumn<bool>("flagged");
    QTest::newRow("repeats flagged") << true;
    QTest::newRow("repeats as a release and a press at one time") << false;
}

}  // namespace

class BindingEventsTests : public QObject {
    Q_OBJECT

private slots:
    void key_codes_data();
    void key_codes();
    void text_box_keeps_its_keys_from_the_board();
    void held_key_counts_once_on_a_screen_and_repeats_in_a_box_data();
    void held_key_counts_once_on_a_screen_and_repeats_in_a_box();
    void held_keys_do_not_spill_into_the_name_boxes_data();
    void held_keys_do_not_spill_into_the_name_boxes();
    void shown_screen_gets_focus_event_once_per_showing();
    void closing_the_board_ends_the_program_and_nothing_runs_after();
    void message_box_is_plain_centred_and_holds_back_ticks_and_keys();
    void ending_from_outside_while_a_box_is_open_stops_the_handler_behind_it();
    void closing_the_interstitial_ends_the_program();
    void poll_stops_after_a_tick_that_changes_nothing_until_the_next_event();
};

void BindingEventsTests::key_codes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("typed");

    // Each row gives an event, the code key_down_code must report and the characters
    // typed_characters must give: letters report their upper case, a shifted symbol reports its
    // unshifted key, and a lone Shift gives a code with nothing typed.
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

void BindingEventsTests::key_codes() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(QString, typed);
    // The event is built but never sent, so only the two translating functions are exercised.
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(qf::key_down_code(event), code);
    QString chars;
    for (const char16_t c : qf::typed_characters(event)) {
        chars.append(QChar(c));
    }
    QCOMPARE(chars, typed);
}

void BindingEventsTests::text_box_keeps_its_keys_from_the_board() {
    StartedGame g;
    qf::FrmGame& board = g.game.frmGame;
    std::u16string board_keys;
    std::vector<int> key_downs;
    board.on_key_press = [&](char16_t c) { board_keys += c; };
    board.txtGAnswer.on_key_down = [&](int key, int) { key_downs.push_back(key); };

    // Showing the box hands it the focus at once.
    board.txtGAnswer.show();
    QLineEdit* box = g.binding.made_widget(board.txtGAnswer);
    QCOMPARE(g.board().focusWidget(), box);
    QTest::keyClicks(box, "To be");
    QTest::keyClick(box, Qt::Key_Escape);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(board.txtGAnswer.text(), std::string("To be"));
    // Key downs report letters in upper case and include Escape and Return, which leave the text
    // as typed; none of these keys reaches the board's key-press handler.
    QCOMPARE(key_downs, (std::vector<int>{'T', 'O', ' ', 'B', 'E', 27, 13}));
    QVERIFY(board_keys.empty());

    board.txtGAnswer.set_text("zz");
    QCOMPARE(box->text(), QStringLiteral("zz"));

    // A hidden box hands the keyboard back to its screen, and so does a disabled one.
    board.txtGAnswer.hide();
    QCOMPARE(g.board().focusWidget(), &g.board());
    QTest::keyClick(&g.board(), Qt::Key_1);
    QCOMPARE(board_keys, std::u16string(u"1"));
    // Showing and disabling go through deliver, as a game handler's changes would.
    g.binding.deliver([&] { board.txtGAnswer.show(); });
    QCOMPARE(g.board().focusWidget(), box);
    g.binding.deliver([&] { board.txtGAnswer.set_enabled(false); });
    QCOMPARE(g.board().focusWidget(), &g.board());
}

void BindingEventsTests::held_key_counts_once_on_a_screen_and_repeats_in_a_box_data() { add_repeat_kinds(); }

void BindingEventsTests::held_key_counts_once_on_a_screen_and_repeats_in_a_box() {
    QFETCH(bool, flagged);
    StartedGame g;
    Keyboard keys(g.binding, flagged);
    qf::FrmGame& board = g.game.frmGame;
    std::u16string board_keys;
    std::vector<int> key_downs;
    board.on_key_press = [&](char16_t c) { board_keys += c; };
    board.txtGAnswer.on_key_down = [&](int key, int) { key_downs.push_back(key); };

    // On the board a held x types once however it repeats, and a Shift press alone types nothing.
    keys.hold(Qt::Key_X, "x", 2);
    press(g.board(), Qt::Key_Shift, "", false, Qt::ShiftModifier);
    QCOMPARE(board_keys, std::u16string(u"x"));

    g.binding.deliver([&] { board.txtGAnswer.show(); });
    keys.hold(Qt::Key_A, "a", 2);
    keys.hold(Qt::Key_Backspace, "\b", 1);
    keys.hold(Qt::Key_Return, "\r", 2);
    // In the box each repeat is another key down, so three a's less two backspaces leaves "a",
    // while the held Return reports only once.
    QCOMPARE(key_downs, (std::vector<int>{'A', 'A', 'A', 8, 8, 13}));
    QCOMPARE(board.txtGAnswer.text(), std::string("a"));
}

void BindingEventsTests::held_keys_do_not_spill_into_the_name_boxes_data() { add_repeat_kinds(); }

void BindingEventsTests::held_keys_do_not_spill_into_the_name_boxes() {
    QFETCH(bool, flagged);
    StartedGame g;
    Keyboard keys(g.binding, flagged);
    qf::FrmGame& board = g.game.frmGame;
    QWidget* name_box = g.binding.made_widget(board.txtInput);
    const auto name_box_has_keys = [&] { return g.board().focusWidget() == name_box; };

    // Two players; the 2 is still down when the first name box opens.
    keys.hold(Qt::Key_2, "2", 3, name_box_has_keys);
    // The 2 keeps repeating until the box has the focus and then three more times, yet types
    // nothing into it.
    QVERIFY(name_box_has_keys());
    QCOMPARE(board.txtInput.text(), std::string());

    // Enter held from the first name into the second box.
    keys.type("Ann");
    keys.hold(Qt::Key_Return, "\r", 3, [&] { return board.intPlayer == 2 && name_box_has_keys(); });
    QCOMPARE(board.lblName10.caption(), std::string("Ann"));
    // No message box was raised, and the second name box is open and empty, so the held Return
    // neither submitted that box nor typed into it.
    QVERIFY(g.platform.boxes.empty());
    QVERIFY(board.lblName2.visible());
    QVERIFY(name_box_has_keys());
    QCOMPARE(board.txtInput.text(), std::string());
}

void BindingEventsTests::shown_screen_gets_focus_event_once_per_showing() {
    StartedGame g;
    qf::FrmBlack& black = g.game.frmBlack;
    int got_focus = 0;
    black.on_got_focus = [&] { ++got_focus; };

    // Two showings check that the event comes again after a hide, and only once each time.
    for (int showing = 1; showing <= 2; ++showing) {
        g.binding.deliver([&] {
            g.game.frmGame.hide();
            black.show();
        });
        // Not inside the handler that showed it, but soon after.
        QCOMPARE(got_focus, showing - 1);
        // QTRY_COMPARE lets the event loop run until the event arrives; the 30 ms wait after it
        // shows that no second event follows.
        QTRY_COMPARE(got_focus, showing);
        QTest::qWait(30);
        QCOMPARE(got_focus, showing);
        QVERIFY(g.binding.window(black)->isVisible());
        QVERIFY(!g.board().isVisible());
        QCOMPARE(g.binding.visible_window(), g.binding.window(black));
        g.binding.deliver([&] { black.hide(); });
    }
}

void BindingEventsTests::closing_the_board_ends_the_program_and_nothing_runs_after() {
    StartedGame g;
    qf::FrmGame& board = g.game.frmGame;
    int unloads = 0, ticks = 0;
    std::u16string board_keys;
    // This unload handler ends the game, so closing the window can be seen to run it exactly once.
    board.on_unload = [&] {
        ++unloads;
        g.game.end();
    };
    board.tmrQList.on_tick = [&] { ++ticks; };
    board.on_key_press = [&](char16_t c) { board_keys += c; };
    // Waiting for a tick shows that the timers were running before the close.
    QTRY_VERIFY(ticks > 0);

    QVERIFY(g.board().close());
    QCOMPARE(unloads, 1);
    QVERIFY(g.platform.ended);
    QVERIFY(g.binding.ended());
    QVERIFY(!g.board().isVisible());

    const int at_end = ticks;
    QTest::qWait(30);
    // The key is sent straight to the board widget, so only the ended binding can keep it from the
    // handler.
    press(g.board(), Qt::Key_1, "1");
    QCOMPARE(ticks, at_end);
    QVERIFY(board_keys.empty());
}

void BindingEventsTests::message_box_is_plain_centred_and_holds_back_ticks_and_keys() {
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
    QPoint centre;
    bool closed_by_enter = false;
    bool held_enter_closed = true;
    // The box opens inside message_box, which blocks in deliver; this timer inspects the box 50 ms
    // later and sends a 1 to the board while the box is open.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        text = box->text();
        title = box->windowTitle();
        format = box->textFormat();
        buttons = box->buttons().size();
        parent = box->parentWidget();
        centre = box->frameGeometry().center();
        press(g.board(), Qt::Key_1, "1");
        // This second timer is parented to the box, so it is dropped if the box is gone before it
        // fires.
        QTimer::singleShot(50, box, [box, &closed_by_enter, &held_enter_closed] {
            // The Enter held since before the box opened repeats without closing it.
            QWidget& focused = box->focusWidget() != nullptr ? *box->focusWidget() : *box;
            press(focused, Qt::Key_Return, "\r", true);
            held_enter_closed = !box->isVisible();
            // A fresh Enter closes it, through whatever in it holds the focus.
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            closed_by_enter = !box->isVisible();
            box->accept();
        });
    });
    int ticks_before = -1, ticks_after = -1;
    g.binding.deliver([&] {
        ticks_before = ticks;
        // The <b> tags and double spaces must come through unchanged, as plain text.
        platform.message_box("No name?  <b>x</b>  Okay, your new name is a rather long one for a box.", "No name!");
        ticks_after = ticks;
    });

    QCOMPARE(text, QStringLiteral("No name?  <b>x</b>  Okay, your new name is a rather long one for a box."));
    QCOMPARE(title, QStringLiteral("No name!"));
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(buttons, qsizetype(1));
    QCOMPARE(parent, &g.board());
    // The box's centre may be off the board's centre by at most 2 pixels, counted along both axes
    // together.
    const QPoint off = centre - g.board().frameGeometry().center();
    QVERIFY2(off.manhattanLength() <= 2,
             qPrintable(QStringLiteral("box centre off by %1, %2").arg(off.x()).arg(off.y())));
    QVERIFY(!held_enter_closed);
    QVERIFY(closed_by_enter);
    // No tick ran while the box blocked in the handler, and the 1 pressed meanwhile reached no
    // handler; ticks resume once the box closes.
    QCOMPARE(ticks_after, ticks_before);
    QVERIFY(board_keys.empty());
    QTRY_VERIFY(ticks > ticks_after);
}

void BindingEventsTests::ending_from_outside_while_a_box_is_open_stops_the_handler_behind_it() {
    // Each way of ending is tried on a fresh game while a box is open inside a handler.
    enum class Way { Outside, Escape, Signal };
    for (const Way way : {Way::Outside, Way::Escape, Way::Signal}) {
        StartedGame g;
        qf::QtPlatform platform;
        platform.attach(&g.binding);
        // OutsideEndings is constructed on the binding and kept alive while the box is open; the
        // Signal case expects a raised SIGTERM to end the game while it exists.
        const qf::OutsideEndings endings(g.binding);
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            switch (way) {
                case Way::Outside: g.binding.end_from_outside(); break;
                case Way::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
                case Way::Signal: std::raise(SIGTERM); break;
            }
        });
        bool went_on = false;
        g.binding.deliver([&] {
            platform.message_box("No name?  Fine.  You'll be Claudius.", "No name!");
            went_on = true;
        });

        // Ending must keep the handler from going on past message_box, whichever way the end came.
        QVERIFY(!went_on);
        QVERIFY(g.binding.ended());
        QVERIFY(g.platform.ended);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(!g.board().isVisible());
    }
}

// The interstitial's close ends the program just as the board's close does.
void BindingEventsTests::closing_the_interstitial_ends_the_program() {
    StartedGame g;
    g.binding.deliver([&] {
        g.game.frmGame.hide();
        g.game.frmBlack.show();
    });
    QWidget& black = *g.binding.window(g.game.frmBlack);
    QVERIFY(black.isVisible());
    QVERIFY(black.close());
    QVERIFY(g.binding.ended());
    QVERIFY(g.platform.ended);
    QVERIFY(!black.isVisible());
}

void BindingEventsTests::poll_stops_after_a_tick_that_changes_nothing_until_the_next_event() {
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
    // The number timer and the key handler are emptied, so only the list timer can change
    // anything.
    board.tmrQNumber.on_tick = [] {};
    board.on_key_press = [](char16_t) {};
    // Setting the caption through deliver is the event that starts polling.
    g.binding.deliver([&] { board.lblr.set_caption("0"); });

    QTRY_COMPARE(board.lblr.number(), std::int64_t{3});
    QTest::qWait(100);
    // Three ticks take the number from 0 to 3 and a fourth changes nothing, after which no tick
    // runs for 100 ms.
    QCOMPARE(ticks, 4);

    // A key press is an event, so it brings exactly one more tick, which changes nothing and stops
    // polling again.
    press(g.board(), Qt::Key_X, "x");
    QTRY_COMPARE(ticks, 5);
    QTest::qWait(100);
    QCOMPARE(ticks, 5);
}

// qExec runs every private slot of BindingEventsTests, with its _data slots feeding the rows.
int run_binding_events_tests(int argc, char** argv) {
    BindingEventsTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "binding_events_test.moc"
