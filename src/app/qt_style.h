#pragma once

// How the game's colours, fonts and texts look in Qt, and the board's icon.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <string_view>

#include "ui/controls.h"

namespace qf {

inline constexpr char kWindowTitle[] = "Quillfray!";

[[nodiscard]] QColor to_qcolor(Color c);
[[nodiscard]] QString to_qstring(std::string_view utf8);
// Sized in pixels so the board looks the same at any screen DPI.
[[nodiscard]] QFont to_qfont(const Font& font);

// Maps the faces the board names to free faces of close metrics; call before any font is made.
void install_font_substitutions();

// The flag of Denmark at 32x32 and 16x16, transparent above and below the flag.
[[nodiscard]] QIcon flag_icon();

}  // namespace qf
