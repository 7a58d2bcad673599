#pragma once

// The controls model: plain labels, text boxes, timers and screens holding
// exactly the properties the game reads and writes. A driver (the Qt binding
// or the headless pump) watches them through ControlObserver and mirrors them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

// 0xRRGGBB.
using Color = std::uint32_t;
inline constexpr Color kWindowText = 0x000000;
inline constexpr Color kWindowBackground = 0xFFFFFF;

enum class Align : std::uint8_t { Left, Center, Right };

struct Font {
    std::string_view face;  // empty: the board's default interface font
    double points = 8.25;
    bool bold = false;
    bool italic = false;

    // Fonts are given in points; the board is drawn at 96 pixels to the inch.
    [[nodiscard]] int pixel_size() const { return static_cast<int>(points * 96.0 / 72.0 + 0.5); }
};

// The faces the tables name; the Qt binding maps each to a free face of close metrics.
inline constexpr std::string_view kFaceMsSansSerif = "MS Sans Serif";  // also the default interface font
inline constexpr std::string_view kFaceTimes = "Times New Roman";
inline constexpr std::string_view kFaceArial = "Arial";
inline constexpr std::string_view kFaceComic = "Comic Sans MS";

inline constexpr int kTwipsPerPixel = 15;

class Label;
class TextBox;
class Timer;
class Screen;

// Told after a property actually changed; never told about a write that
// leaves the value as it was.
class ControlObserver {
public:
    virtual void label_changed(Label&) = 0;
    virtual void text_box_changed(TextBox&) = 0;
    virtual void timer_changed(Timer&) = 0;
    virtual void screen_changed(Screen&) = 0;

protected:
    ~ControlObserver() = default;
};

struct LabelInit {
    std::string_view name;
    int left, top, width, height;  // twips
    Color back = kWindowBackground;
    Color fore = kWindowText;
    Font font{};
    Align align = Align::Left;
    bool auto_size = false;
    bool word_wrap = false;
    std::string_view caption{};
    bool visible = false;
    bool border = false;
    bool transparent = false;  // only the text is drawn
};

// The number a text starts with, as a whole number rounded down; text that
// starts with no number reads as 0.
[[nodiscard]] std::int64_t leading_number(std::string_view text);

class Label {
public:
    Label(Screen& screen, const LabelInit& init);
    Label(const Label&) = delete;
    Label& operator=(const Label&) = delete;

    [[nodiscard]] std::string_view name() const { return name_; }
    [[nodiscard]] Screen& screen() const { return *screen_; }

    [[nodiscard]] const std::string& caption() const { return caption_; }
    // Runs the change handler inside the write, as the game relies on.
    void set_caption(std::string_view text);

    // Counter captions hold plain decimal whole numbers; reading takes the
    // integer part of whatever number the text starts with.
    [[nodiscard]] std::int64_t number() const;
    void set_number(std::int64_t value);
    [[nodiscard]] bool reads(std::string_view text) const { return caption_ == text; }

    [[nodiscard]] bool visible() const { return visible_; }
    void set_visible(bool on);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }

    [[nodiscard]] int left() const { return left_; }
    [[nodiscard]] int top() const { return top_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    void set_left(int twips);
    void set_top(int twips);
    void set_width(int twips);
    void set_height(int twips);

    [[nodiscard]] Color back_color() const { return back_; }
    void set_back_color(Color c);
    [[nodiscard]] Color fore_color() const { return fore_; }
    void set_fore_color(Color c);

    [[nodiscard]] const Font& font() const { return font_; }
    [[nodiscard]] Align align() const { return align_; }
    [[nodiscard]] bool auto_size() const { return auto_size_; }
    [[nodiscard]] bool word_wrap() const { return word_wrap_; }
    [[nodiscard]] bool border() const { return border_; }
    [[nodiscard]] bool transparent() const { return transparent_; }
    // Room an auto-sized label keeps around its text: the width it was created
    // with when it was created empty.
    [[nodiscard]] int auto_padding() const { return auto_padding_; }

    std::function<void()> on_change;

private:
    void changed();

    Screen* screen_;
    std::string_view name_;
    std::string caption_;
    bool visible_;
    int left_, top_, width_, height_;
    Color back_, fore_;
    Font font_;
    Align align_;
    bool auto_size_, word_wrap_, border_, transparent_;
    int auto_padding_;
};

struct TextBoxInit {
    std::string_view name;
    int left, top, width, height;
    Color back = kWindowBackground;
    Color fore = kWindowText;
    Font font{};
    Align align = Align::Left;
    bool visible = false;
};

inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;

class TextBox {
public:
    TextBox(Screen& screen, const TextBoxInit& init);
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    [[nodiscard]] std::string_view name() const { return name_; }
    [[nodiscard]] Screen& screen() const { return *screen_; }

    [[nodiscard]] const std::string& text() const { return text_; }
    void set_text(std::string_view text);

    [[nodiscard]] bool visible() const { return visible_; }
    void set_visible(bool on);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    [[nodiscard]] bool enabled() const { return enabled_; }
    void set_enabled(bool on);

    [[nodiscard]] Color back_color() const { return back_; }
    void set_back_color(Color c);
    [[nodiscard]] Color fore_color() const { return fore_; }

    [[nodiscard]] int left() const { return left_; }
    [[nodiscard]] int top() const { return top_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] const Font& font() const { return font_; }
    [[nodiscard]] Align align() const { return align_; }

    [[nodiscard]] bool has_focus() const;

    // Key code (13 Enter, 27 Escape, upper-case letter codes) and shift state.
    std::function<void(int key, int shift)> on_key_down;

private:
    void changed();
    void update_focus();

    Screen* screen_;
    std::string_view name_;
    std::string text_;
    bool visible_;
    bool enabled_ = true;
    int left_, top_, width_, height_;
    Color back_, fore_;
    Font font_;
    Align align_;
};

// A poll re-derives the model from the model: its tick reads no clock and
// draws no number, so once a tick changes nothing the next ones change nothing
// either until something else happens, and a driver may skip them.
enum class TimerRole : std::uint8_t { Plain, Poll };

class Timer {
public:
    Timer(Screen& screen, std::string_view name, int interval_ms, bool enabled, TimerRole role = TimerRole::Plain);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    [[nodiscard]] std::string_view name() const { return name_; }
    [[nodiscard]] bool poll() const { return role_ == TimerRole::Poll; }
    [[nodiscard]] int interval() const { return interval_; }
    // Writing the interval of a running timer restarts its period.
    void set_interval(int ms);
    [[nodiscard]] bool enabled() const { return enabled_; }
    // Switching on a running timer changes nothing; switching on a stopped one
    // starts its period from now.
    void set_enabled(bool on);
    void start() { set_enabled(true); }
    void stop() { set_enabled(false); }

    // A timer with interval 0 never ticks, whatever its switch says.
    [[nodiscard]] bool running() const { return enabled_ && interval_ > 0; }

    // Bumped on every restart, so a driver can tell a restarted period apart.
    [[nodiscard]] std::uint32_t generation() const { return generation_; }

    std::function<void()> on_tick;

private:
    void changed();

    Screen* screen_;
    std::string_view name_;
    int interval_;
    bool enabled_;
    TimerRole role_;
    std::uint32_t generation_ = 0;
};

class Screen {
public:
    Screen(std::string_view name, Color back);
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    [[nodiscard]] std::string_view name() const { return name_; }
    [[nodiscard]] bool visible() const { return visible_; }
    void show();
    void hide();
    [[nodiscard]] Color back_color() const { return back_; }
    void set_back_color(Color c);

    // The text box holding the keyboard focus, or nullptr for the screen itself.
    [[nodiscard]] TextBox* focus() const { return focus_; }

    [[nodiscard]] const std::vector<Label*>& labels() const { return labels_; }
    [[nodiscard]] const std::vector<TextBox*>& text_boxes() const { return text_boxes_; }
    [[nodiscard]] const std::vector<Timer*>& timers() const { return timers_; }

    void set_observer(ControlObserver* observer) { observer_ = observer; }
    [[nodiscard]] ControlObserver* observer() const { return observer_; }

    // Counts every real change to this screen or its controls: a tick that
    // leaves it (and the plain variables) as they were changed nothing.
    [[nodiscard]] std::uint64_t changes() const { return changes_; }

    std::function<void(char16_t)> on_key_press;
    std::function<void()> on_got_focus;
    std::function<void()> on_unload;

private:
    friend class Label;
    friend class TextBox;
    friend class Timer;
    void set_focus(TextBox* box);
    void changed();

    std::string_view name_;
    bool visible_ = false;
    Color back_;
    TextBox* focus_ = nullptr;
    std::vector<Label*> labels_;
    std::vector<TextBox*> text_boxes_;
    std::vector<Timer*> timers_;
    ControlObserver* observer_ = nullptr;
    std::uint64_t changes_ = 0;
};

}  // namespace qf
