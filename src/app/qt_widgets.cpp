#include "app/qt_widgets.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <utility>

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

int QtTextMetrics::line_count(const Font& font, std::string_view text, int width) {
    const QFontMetrics fm(to_qfont(font));
    const QRect bounds = fm.boundingRect(QRect(0, 0, std::max(width, 1), 1 << 20), Qt::TextWordWrap, label_text(text));
    return std::max(1, (bounds.height() + fm.lineSpacing() / 2) / fm.lineSpacing());
}

LabelWidget::LabelWidget(const Label& label, QWidget* parent) : QWidget(parent), label_(label) {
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
        p.setPen(Qt::black);
        p.drawRect(area.adjusted(0, 0, -1, -1));
        area.adjust(1, 1, -1, -1);
        p.setClipRect(area);
    }
    p.setPen(to_qcolor(label_.fore_color()));
    p.drawText(area, text_flags(), text_);
}

TextBoxWidget::TextBoxWidget(TextBox& box, QtBinding& binding, QWidget* parent)
    : QLineEdit(parent), box_(box), binding_(binding) {
    setFont(to_qfont(box.font()));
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

void TextBoxWidget::keyPressEvent(QKeyEvent* event) {
    // Held keys repeat here, as key-downs do.
    const int code = key_down_code(*event);
    if (code != 0 && box_.on_key_down) {
        binding_.deliver([this, code, shift = shift_state(event->modifiers())] { box_.on_key_down(code, shift); });
    }
    if (!binding_.ended() && box_.enabled() && box_.visible()) {
        QLineEdit::keyPressEvent(event);
    }
    // Keys typed into a box never reach the screen's key-press handler.
    event->accept();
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
    if (event->isAutoRepeat() || !screen_.on_key_press) {
        return;
    }
    for (const char16_t ch : typed_characters(*event)) {
        binding_.deliver([this, ch] { screen_.on_key_press(ch); });
    }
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
