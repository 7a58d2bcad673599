#include "app/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "app/qt_style.h"
#include "app/qt_widgets.h"

namespace qf {

namespace {

// A label is painted by hand, so the toolkit cannot see its text: this tells it.
class LabelAccessible final : public QAccessibleWidget {
public:
    explicit LabelAccessible(LabelWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return to_qstring(static_cast<const LabelWidget*>(widget())->label().caption());
        }
        return QAccessibleWidget::text(t);
    }

    // A label parked off the board before it slides in is not there for anyone yet.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (!widget()->parentWidget()->rect().intersects(widget()->geometry())) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }
};

// Both screens carry the same window title; the card screen is told apart by its name.
class ScreenAccessible final : public QAccessibleWidget {
public:
    explicit ScreenAccessible(ScreenWindow* w) : QAccessibleWidget(w, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const bool cards = static_cast<const ScreenWindow*>(widget())->screen().name() == "frmBlack";
            return cards ? QString::fromLatin1(kCardScreenName) : QString::fromLatin1(kWindowTitle);
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* game_interfaces(const QString&, QObject* object) {
    if (auto* label = dynamic_cast<LabelWidget*>(object)) {
        return new LabelAccessible(label);
    }
    if (auto* screen = dynamic_cast<ScreenWindow*>(object)) {
        return new ScreenAccessible(screen);
    }
    return nullptr;
}

}  // namespace

void install_accessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(game_interfaces);
        return true;
    }();
    (void)installed;
}

QString accessible_name(const TextBox& box) {
    if (box.name() == "txtInput") {
        return QStringLiteral("Your name");
    }
    if (box.name() == "txtGAnswer") {
        return QStringLiteral("The real line");
    }
    return {};
}

}  // namespace qf
