#pragma once

// A window per screen, a painted widget per label, a line edit per text box.

#include <QLineEdit>
#include <QSet>
#include <QWidget>
#include <functional>
#include <string>

#include "ui/controls.h"
#include "ui/label_layout.h"

namespace qf {

class QtBinding;

// Measures with the same QFont the label is drawn with.
class QtTextMetrics final : public TextMetrics {
public:
    int advance(const Font& font, std::string_view text) override;
    int wrapped_height(const Font& font, std::string_view text, int width) override;
};

class LabelWidget final : public QWidget {
public:
    LabelWidget(const Label& label, QWidget* parent);

    [[nodiscard]] const Label& label() const { return label_; }
    // Geometry by the sizing rules, visibility, and a repaint; a new caption is told to screen readers.
    void sync(TextMetrics& metrics);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Plain text from the top edge; never markup.
    [[nodiscard]] int text_flags() const;

    const Label& label_;
    std::string announced_;
    // The caption as drawn, kept from the last sync.
    QString text_;
};

class TextBoxWidget final : public QLineEdit {
public:
    TextBoxWidget(TextBox& box, QtBinding& binding, QWidget* parent);

    void sync();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Tab is a key for the game, not a move to another control.
    bool focusNextPrevChild(bool) override { return false; }

private:
    TextBox& box_;
    QtBinding& binding_;
    bool syncing_ = false;
    // Keys first pressed since the box last took the focus: only these repeat into it.
    QSet<int> pressed_here_;
};

class ScreenWindow final : public QWidget {
public:
    ScreenWindow(Screen& screen, QtBinding& binding);

    [[nodiscard]] Screen& screen() const { return screen_; }
    // Run once, from the event loop, after the first paint.
    std::function<void()> after_first_paint;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    Screen& screen_;
    QtBinding& binding_;
};

}  // namespace qf
