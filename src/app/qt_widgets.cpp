#include "app/qt_widgets.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <utility>

#include "app/accessibility.h"
#include "app/qt_binding.h"
#include "app/qt_keys.h"
#include "app/qt_style.h"
#include "app/qt_text.h"

namespace qf {

namespace {

Qt::Alignment horizontal(Align align) {
    switch (align) {
        case Align::Left: return Qt::AlignLeft;
        case Align::Center: return Qt::AlignHCenter;
        case Align::Right: return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

QRect to_qrect(int left, int top, int width, int height) {
    return {to_pixels(left), to_pixels(top), to_pixels(width), to_pixels(height)};
}

}  // namespace

int QtTextMetrics::advance(const Font& font, std::string_view text) {
    return QFontMetrics(to_qfont(font)).horizontalAdvance(label_text(text));
}

int QtTextMetrics::wrapped_height(const Font& font, std::string_view text, int width) {
    // Broken as LabelWidget draws it, so the label ends where its last line does.
    const QFontMetrics fm(to_qfont(font));
    return fm.boundingRect(QRect(0, 0, std::max(width, 1), 1 << 20), Qt::TextWordWrap, label_text(text)).height();
}

LabelWidget::LabelWidget(const Label& label, QWidget* parent)
    : QWidget(parent), label_(label), announced_(label.caption()) {
    setFocusPolicy(Qt::NoFocus);
    setFont(to_qfont(label.font()));
    setAttribute(Qt::WA_OpaquePaintEvent, !label.transparent());
}

void LabelWidget::sync(TextMetrics& metrics) {
    text_ = label_text(label_.caption());
    const PixelRect r = label_rect(label_, metrics);
    setGeometry(r.x, r.y, r.width, r.height);
    setVisible(label_.visible());
    update();
    if (QAccessible::isActive() && announced_ != label_.caption()) {
        announced_ = label_.caption();
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

int LabelWidget::text_flags() const {
    int flags = static_cast<int>(horizontal(label_.align()) | Qt::AlignTop);
    // A fixed rectangle wraps its text; so does an auto-sized label with word-wrap.
    if (!label_.auto_size() || label_.word_wrap()) {
        flags |= Qt::TextWordWrap;
    }
    return flags;
}

void LabelWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect area = rect();
    if (!label_.transparent()) {
        p.fillRect(area, to_qcolor(label_.back_color()));
    }
    if (label_.border()) {
        // Filled edges stay on whole device pixels at any scale; a stroked outline would straddle them.
        for (const QRect& edge : {QRect(0, 0, width(), 1), QRect(0, height() - 1, width(), 1), QRect(0, 0, 1, height()),
                                  QRect(width() - 1, 0, 1, height())}) {
            p.fillRect(edge, Qt::black);
        }
        area.adjust(1, 1, -1, -1);
        p.setClipRect(area);
    }
    p.setPen(to_qcolor(label_.fore_color()));
    p.drawText(area, text_flags(), text_);
}

TextBoxWidget::TextBoxWidget(TextBox& box, QtBinding& binding, QWidget* parent)
    : QLineEdit(parent), box_(box), binding_(binding) {
    setFont(to_qfont(box.font()));
    setAccessibleName(accessible_name(box));
    setAlignment(horizontal(box.align()) | Qt::AlignVCenter);
    // A name has no length limit; the toolkit's default would cut a pasted one at 32767.
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!syncing_) {
            box_.set_text(text.toUtf8().toStdString());
        }
    });
}

void TextBoxWidget::sync() {
    syncing_ = true;
    setGeometry(to_qrect(box_.left(), box_.top(), box_.width(), box_.height()));
    const QString text = to_qstring(box_.text());
    if (this->text() != text) {
        setText(text);
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Base, to_qcolor(box_.back_color()));
    pal.setColor(QPalette::Text, to_qcolor(box_.fore_color()));
    setPalette(pal);
    setEnabled(box_.enabled());
    setVisible(box_.visible());
    syncing_ = false;
}

void TextBoxWidget::focusInEvent(QFocusEvent* event) {
    // A key already held down belongs to what had the keyboard before.
    pressed_here_.clear();
    QLineEdit::focusInEvent(event);
}

void TextBoxWidget::keyPressEvent(QKeyEvent* event) {
    // Keys typed into a box never reach the screen's key-press handler.
    event->accept();
    const int code = key_down_code(*event);
    if (!binding_.key_repeats().is_repeat(*event)) {
        pressed_here_.insert(event->key());
    } else if (!pressed_here_.contains(event->key()) || code == kKeyEnter) {
        // A held Enter submits once; held letters and Backspace repeat, as key-downs do.
        return;
    }
    if (code != 0 && box_.on_key_down) {
        binding_.deliver([this, code, shift = shift_state(event->modifiers())] { box_.on_key_down(code, shift); });
    }
    if (!binding_.ended() && box_.enabled() && box_.visible()) {
        QLineEdit::keyPressEvent(event);
        event->accept();
    }
}

void TextBoxWidget::keyReleaseEvent(QKeyEvent* event) {
    binding_.key_repeats().released(*event);
    QLineEdit::keyReleaseEvent(event);
}

ScreenWindow::ScreenWindow(Screen& screen, QtBinding& binding)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::Tool), screen_(screen), binding_(binding) {
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    setFixedSize(640, 480);
    // Clicks on the screen must not take the focus from a text box.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScreenWindow::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), to_qcolor(screen_.back_color()));
    if (after_first_paint) {
        QTimer::singleShot(0, this, std::exchange(after_first_paint, nullptr));
    }
}

void ScreenWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
    // A key held down counts once.
    if (binding_.key_repeats().is_repeat(*event) || !screen_.on_key_press) {
        return;
    }
    for (const char16_t ch : typed_characters(*event)) {
        if (binding_.offer_buzz_key(screen_, ch, event->timestamp())) {
            continue;
        }
        binding_.deliver([this, ch] { screen_.on_key_press(ch); });
    }
}

void ScreenWindow::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    binding_.key_repeats().released(*event);
}

void ScreenWindow::closeEvent(QCloseEvent* event) {
    if (!binding_.ended() && screen_.on_unload) {
        binding_.deliver(screen_.on_unload);
    }
    // The interstitial has no unload handler, yet closing it is closing the game.
    binding_.end_from_outside();
    event->accept();
}

}  // namespace qf
