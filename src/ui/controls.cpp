/*
 * Controls that store a property, count the change on their screen and tell the screen's observer,
 * but only when the new value differs from the old one. Each control adds itself to its screen's
 * list when it is built. Labels also run their change handler from `set_caption`. Text boxes keep
 * the screen's focus in step with whether they are visible and enabled. Timers bump a generation
 * whenever a period restarts.
 */
#include "ui/controls.h"

#include <charconv>

namespace qf {

// Handles the sign itself because `from_chars` rejects a leading '+'. It then reads the digits and
// notes only whether a nonzero digit follows a '.'. For a negative number that flag turns
// truncation into rounding down: "-2.5" gives -3, "-2.0" gives -2, "7.9" gives 7 and "-.5" gives
// -1. With no digits at all, `whole` stays 0.
std::int64_t leading_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t whole = 0;
    const auto digits = text.substr(i);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), whole);
    // On overflow `from_chars` leaves `whole` untouched, so the value is clamped here. Its
    // negative form, -INT64_MAX - 1, is still representable.
    if (ec == std::errc::result_out_of_range) {
        whole = INT64_MAX;
    }
    bool fraction = false;
    if (end < digits.data() + digits.size() && *end == '.') {
        for (const char* p = end + 1; p < digits.data() + digits.size() && *p >= '0' && *p <= '9'; ++p) {
            fraction = fraction || *p != '0';
        }
    }
    if (!negative) {
        return whole;
    }
    return fraction ? -whole - 1 : -whole;
}

// `auto_padding_` keeps the created width only for an auto-sized label created with an empty
// caption; every other label gets 0.
Label::Label(Screen& screen, const LabelInit& init)
    : screen_(&screen),
      name_(init.name),
      caption_(init.caption),
      visible_(init.visible),
      left_(init.left),
      top_(init.top),
      width_(init.width),
      height_(init.height),
      back_(init.back),
      fore_(init.fore),
      font_(init.font),
      align_(init.align),
      auto_size_(init.auto_size),
      word_wrap_(init.word_wrap),
      border_(init.border),
      transparent_(init.transparent),
      auto_padding_(init.auto_size && init.caption.empty() ? init.width : 0) {
    // Every label, text box and timer registers itself in its constructor, so the screen's lists
    // follow declaration order.
    screen.labels_.push_back(this);
}

void Label::changed() {
    ++screen_->changes_;
    if (auto* o = screen_->observer()) {
        o->label_changed(*this);
    }
}

void Label::set_caption(std::string_view text) {
    // Writing the same text returns here, before the observer and the handler, so `on_change`
    // never fires for an unchanged caption.
    if (caption_ == text) {
        return;
    }
    caption_.assign(text);
    // The observer hears first, and the caption is already stored when `on_change` runs, so the
    // handler reads the new text.
    changed();
    if (on_change) {
        on_change();
    }
}

std::int64_t Label::number() const { return leading_number(caption_); }

void Label::set_number(std::int64_t value) {
    // 24 bytes hold any int64 in decimal (at most 20 characters), so the result code is not
    // checked.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    set_caption(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

// Same pattern as `set_caption`, but no handler runs.
#define QF_SETTER(Class, setter, member, Type) \
    void Class::setter(Type v) {               \
        if (member == v) {                     \
            return;                            \
        }                                      \
        member = v;                            \
        changed();                             \
    }

QF_SETTER(Label, set_visible, visible_, bool)
QF_SETTER(Label, set_left, left_, int)
QF_SETTER(Label, set_top, top_, int)
QF_SETTER(Label, set_width, width_, int)
QF_SETTER(Label, set_height, height_, int)
QF_SETTER(Label, set_back_color, back_, Color)
QF_SETTER(Label, set_fore_color, fore_, Color)

TextBox::TextBox(Screen& screen, const TextBoxInit& init)
    : screen_(&screen),
      name_(init.name),
      visible_(init.visible),
      left_(init.left),
      top_(init.top),
      width_(init.width),
      height_(init.height),
      back_(init.back),
      fore_(init.fore),
      font_(init.font),
      align_(init.align) {
    screen.text_boxes_.push_back(this);
    // A box created visible takes the focus at once, because `enabled_` starts true.
    update_focus();
}

void TextBox::changed() {
    ++screen_->changes_;
    if (auto* o = screen_->observer()) {
        o->text_box_changed(*this);
    }
}

void TextBox::set_text(std::string_view text) {
    if (text_ == text) {
        return;
    }
    text_.assign(text);
    changed();
}

void TextBox::set_visible(bool on) {
    if (visible_ == on) {
        return;
    }
    visible_ = on;
    changed();
    update_focus();
}

void TextBox::set_enabled(bool on) {
    if (enabled_ == on) {
        return;
    }
    enabled_ = on;
    changed();
    update_focus();
}

QF_SETTER(TextBox, set_back_color, back_, Color)

bool TextBox::has_focus() const { return screen_->focus() == this; }

// A box takes the focus as it becomes usable and gives it back to its screen
// as it stops being usable.
void TextBox::update_focus() {
    if (visible_ && enabled_) {
        screen_->set_focus(this);
    } else if (has_focus()) {
        screen_->set_focus(nullptr);
    }
}

Timer::Timer(Screen& screen, std::string_view name, int interval_ms, bool enabled, TimerRole role)
    : screen_(&screen), name_(name), interval_(interval_ms), enabled_(enabled), role_(role) {
    screen.timers_.push_back(this);
}

void Timer::changed() {
    ++screen_->changes_;
    if (auto* o = screen_->observer()) {
        o->timer_changed(*this);
    }
}

void Timer::set_interval(int ms) {
    // Unlike the other setters, this one always bumps the generation and reports a change, even
    // when the interval is the same. Writing the interval is therefore a restart, and a negative
    // value becomes 0, which stops ticks.
    interval_ = ms < 0 ? 0 : ms;
    ++generation_;
    changed();
}

void Timer::set_enabled(bool on) {
    if (enabled_ == on) {
        return;
    }
    enabled_ = on;
    // Only switching on restarts the period; switching off just reports the change.
    if (on) {
        ++generation_;
    }
    changed();
}

Screen::Screen(std::string_view name, Color back) : name_(name), back_(back) {}

void Screen::changed() {
    ++changes_;
    if (observer_) {
        observer_->screen_changed(*this);
    }
}

void Screen::show() {
    if (visible_) {
        return;
    }
    visible_ = true;
    changed();
}

void Screen::hide() {
    if (!visible_) {
        return;
    }
    visible_ = false;
    changed();
}

void Screen::set_back_color(Color c) {
    if (back_ == c) {
        return;
    }
    back_ = c;
    changed();
}

void Screen::set_focus(TextBox* box) {
    if (focus_ == box) {
        return;
    }
    focus_ = box;
    changed();
}

}  // namespace qf
