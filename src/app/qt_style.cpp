#include "app/qt_style.h"

#include <QPainter>
#include <QPixmap>

namespace qf {

namespace {

// The board's default font where the model leaves the face empty.
constexpr char kDefaultFace[] = "MS Sans Serif";

// Rows and columns of one icon size, inclusive; the outline is the flag's outermost ring of pixels.
struct FlagGrid {
    int size;
    int top, bottom;
    int upright_left, upright_right;
    int bar_top, bar_bottom;
};

QPixmap flag_pixmap(const FlagGrid& g) {
    QPixmap pm(g.size, g.size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const auto span = [](int from, int to) { return to - from + 1; };
    p.fillRect(0, g.top, g.size, span(g.top, g.bottom), Qt::black);
    p.fillRect(1, g.top + 1, g.size - 2, span(g.top, g.bottom) - 2, QColor(0xFF, 0x00, 0x00));
    p.fillRect(g.upright_left, g.top + 1, span(g.upright_left, g.upright_right), span(g.top, g.bottom) - 2, Qt::white);
    p.fillRect(1, g.bar_top, g.size - 2, span(g.bar_top, g.bar_bottom), Qt::white);
    return pm;
}

}  // namespace

QColor to_qcolor(Color c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

QString to_qstring(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QFont to_qfont(const Font& font) {
    QFont f(font.face.empty() ? QString::fromLatin1(kDefaultFace) : to_qstring(font.face));
    f.setPixelSize(font.pixel_size());
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}

void install_font_substitutions() {
    // fontconfig's own pick for "MS Sans Serif" is a face about 14% wider.
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    QFont::insertSubstitution("Microsoft Sans Serif", "Liberation Sans");
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("Times New Roman", "Liberation Serif");
    QFont::insertSubstitution("Comic Sans MS", "Comic Neue");
}

QIcon flag_icon() {
    QIcon icon;
    icon.addPixmap(flag_pixmap({32, 6, 25, 9, 11, 14, 16}));
    icon.addPixmap(flag_pixmap({16, 3, 12, 4, 5, 7, 8}));
    return icon;
}

}  // namespace qf
