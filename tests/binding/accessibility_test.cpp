// What a screen reader is told: the screens' names, every label's caption and role, the text boxes, message boxes.

#include "app/accessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/qt_platform.h"
#include "app/qt_widgets.h"
#include "fixture.h"
#include "scenes.h"
#include "ui/board.h"

using qf::testing::SceneGame;
using qf::testing::StartedGame;

namespace {

// fromStdString reads the model's caption as UTF-8 so it can be compared with the accessible name.
QString caption_of(const qf::Label& label) { return QString::fromStdString(label.caption()); }

// Walks the window's accessible children as a screen reader does. Every label of the screen must be among them,
// as static text named by its caption and shown when the model shows it somewhere on the board; every other
// child is one of its text boxes. Returns the names of the shown labels, in the order they are listed.
QStringList shown_label_names(qf::QtBinding& binding, const qf::Screen& screen) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(binding.window(screen));
    QStringList shown;
    std::size_t labels = 0, boxes = 0;
    // A window with no accessible interface lists nothing, so the count check below fails whenever
    // the model shows anything.
    for (int k = 0; window != nullptr && k < window->childCount(); ++k) {
        QAccessibleInterface* a = window->child(k);
        if (const auto* w = dynamic_cast<const qf::LabelWidget*>(a->object())) {
            const qf::Label& label = w->label();
            // A label counts as on the board only when the model shows it and its geometry meets
            // the window's rect; one parked off-screen, like a card label at top -700, must be
            // reported invisible.
            const bool on_board = label.visible() && w->parentWidget()->rect().intersects(w->geometry());
            // Any one mismatch fails: a role other than static text, a name other than the
            // caption, or an invisible flag that agrees with on_board instead of being its
            // opposite.
            if (a->role() != QAccessible::StaticText || a->text(QAccessible::Name) != caption_of(label) ||
                a->state().invisible == on_board) {
                QTest::qFail(qPrintable(QString::fromLatin1(label.name().data(), label.name().size()) +
                                        QStringLiteral(" is not told as static text with its caption")),
                             __FILE__, __LINE__);
                // An empty list makes each caller's check of the shown names fail as well.
                return {};
            }
            ++labels;
            if (on_board) {
                shown << a->text(QAccessible::Name);
            }
        } else if (dynamic_cast<const qf::TextBoxWidget*>(a->object()) != nullptr &&
                   a->role() == QAccessible::EditableText) {
            // Only line-edit widgets that are told as editable text count toward the text boxes.
            ++boxes;
        }
    }
    // A control gets its widget when it is first shown, so every shown one must be listed.
    const auto shown_count = [](const auto& controls) {
        return static_cast<std::size_t>(
            std::count_if(controls.begin(), controls.end(), [](const auto* c) { return c->visible(); }));
    };
    // The counts may exceed the shown totals, because hidden controls that already have widgets
    // are listed too; only fewer than shown is a failure.
    if (labels < shown_count(screen.labels()) || boxes < shown_count(screen.text_boxes())) {
        QTest::qFail("the window does not list every shown label and text box", __FILE__, __LINE__);
        return {};
    }
    return shown;
}

}  // namespace

class AccessibilityTests : public QObject {
    Q_OBJECT

private slots:
    void board_and_its_labels_are_told_at_start_and_at_a_question();
    void text_boxes_tell_their_purpose_and_what_is_typed();
    void card_screen_and_message_box_are_readable();
    void every_scene_reaches_what_its_caption_says();
};

void AccessibilityTests::board_and_its_labels_are_told_at_start_and_at_a_question() {
    {
        StartedGame g;
        QAccessibleInterface* board = QAccessible::queryAccessibleInterface(&g.board());
        QVERIFY(board != nullptr);
        QCOMPARE(board->role(), QAccessible::Window);
        QCOMPARE(board->text(QAccessible::Name), QStringLiteral("Quillfray!"));
        // At start the board lists exactly the player-count prompt and its three choices, in that
        // order.
        QCOMPARE(shown_label_names(g.binding, g.game.frmGame),
                 (QStringList{"How many players will we have today?", "1", "2", "3"}));
    }
    {
        SceneGame g(qf::testing::scene("multiple-choice-question"));
        const qf::FrmGame& b = g.pump().board();
        QCOMPARE(QAccessible::queryAccessibleInterface(g.binding().window(b))->text(QAccessible::Name),
                 QStringLiteral("Quillfray!"));
        const QStringList shown = shown_label_names(g.binding(), b);
        // In the multiple-choice scene each of these must have a caption and be reported as shown,
        // while the checkpoint label must not be shown.
        for (const qf::Label* label : {&b.lblQuestion, &b.lblChoice1, &b.lblChoice2, &b.lblChoice3, &b.lblChoice4,
                                       &b.lbl1, &b.lbl4, &b.lblTimer, &b.lblValue}) {
            QVERIFY2(!label->caption().empty() && shown.contains(caption_of(*label)), qPrintable(caption_of(*label)));
        }
        QVERIFY(!shown.contains(caption_of(b.lblCheckpoint)));
    }
}

void AccessibilityTests::text_boxes_tell_their_purpose_and_what_is_typed() {
    SceneGame g(qf::testing::scene("name-prompts"));
    qf::FrmGame& b = g.pump().board();
    // made_widget gives the QLineEdit the binding built for the model's text box; its accessible
    // name tells its purpose and its value holds what the scene typed.
    QAccessibleInterface* name = QAccessible::queryAccessibleInterface(g.binding().made_widget(b.txtInput));
    QCOMPARE(name->role(), QAccessible::EditableText);
    QCOMPARE(name->text(QAccessible::Name), QStringLiteral("Your name"));
    QCOMPARE(name->text(QAccessible::Value), QStringLiteral("Horatio"));
    QVERIFY(!name->state().invisible);
    QVERIFY(name->textInterface() != nullptr);
    QCOMPARE(name->textInterface()->text(0, name->textInterface()->characterCount()), QStringLiteral("Horatio"));

    // The answer box exists in this scene but is hidden, so it must be reported invisible.
    QAccessibleInterface* answer = QAccessible::queryAccessibleInterface(g.binding().made_widget(b.txtGAnswer));
    QCOMPARE(answer->role(), QAccessible::EditableText);
    QCOMPARE(answer->text(QAccessible::Name), QStringLiteral("The real line"));
    QVERIFY(answer->state().invisible);
}

void AccessibilityTests::card_screen_and_message_box_are_readable() {
    {
        SceneGame g(qf::testing::scene("round-card"));
        const qf::FrmBlack& cards = g.pump().black();
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(g.binding().window(cards));
        QCOMPARE(a->role(), QAccessible::Window);
        QCOMPARE(a->text(QAccessible::Name), QString::fromLatin1(qf::kCardScreenName));
        // The round card lists only its two labels, because Form_GotFocus keeps lblWelcome hidden
        // outside the intro.
        QCOMPARE(shown_label_names(g.binding(), cards), (QStringList{"Round", "1"}));
    }

    StartedGame g;
    qf::QtPlatform platform;
    platform.attach(&g.binding);
    int role = -1;
    QString name, value;
    // message_box blocks inside deliver until the box closes, so this timer reads the open box
    // after 50 ms and accepts it; if no box is open by then, role stays -1 and the comparison
    // below fails.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
        role = a->role();
        name = a->text(QAccessible::Name);
        value = a->text(QAccessible::Value);
        box->accept();
    });
    g.binding.deliver([&] { platform.message_box("Ophelia, you're right!", "Quillfray"); });
    // The box must be told as an alert whose name is its title and whose value is its message.
    QCOMPARE(role, int(QAccessible::AlertMessage));
    QCOMPARE(name, QStringLiteral("Quillfray"));
    QCOMPARE(value, QStringLiteral("Ophelia, you're right!"));
}

void AccessibilityTests::every_scene_reaches_what_its_caption_says() {
    for (const qf::testing::Scene& scene : qf::testing::scenes()) {
        SceneGame g(scene);
        const QString what = QString::fromLatin1(scene.file.data(), scene.file.size());
        // Each scene must reach what its file declares once pumped, and its grabbed window must be
        // 640 by 480 pixels.
        QVERIFY2(scene.reached(g.pump()), qPrintable(what));
        QCOMPARE(g.grab().size(), QSize(640, 480));
    }
}

// qExec runs every private slot of AccessibilityTests as a test function; the moc include below
// supplies the meta-object that Q_OBJECT needs in a .cpp file.
int run_accessibility_tests(int argc, char** argv) {
    AccessibilityTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "accessibility_test.moc"
