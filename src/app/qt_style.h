#pragma once

// How the game's colours, fonts and texts look in Qt, and the board's icon.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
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

// The pixel sizes the flag is drawn at, for the window and for the desktop's icon theme.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// The flag of Denmark at every size of kIconSizes, transparent above and below the flag.
[[nodiscard]] QIcon flag_icon();
// One size of kIconSizes; needs no application object.
[[nodiscard]] QImage flag_image(int size);
// The 32-pixel flag as scalable vector graphics.
[[nodiscard]] QByteArray flag_svg();

}  // namespace qf
