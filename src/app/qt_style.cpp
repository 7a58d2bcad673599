#include "app/qt_style.h"

#include <QPainter>
#include <QPixmap>

namespace qf {

namespace {

// The board's default font where the model leaves the face empty.

// Rows and columns of one icon size, inclusive; the outline is the flag's outermost ring of pixels.
struct FlagGrid {
    int size;
    int top, bottom;
    int upright_left, upright_right;
    int bar_top, bar_bottom;
};

// Drawn by hand where the flag's proportions do not fall on whole pixels; larger sizes double the 32.
constexpr FlagGrid kFlag16{16, 3, 12, 4, 5, 7, 8};
constexpr FlagGrid kFlag32{32, 6, 25, 9, 11, 14, 16};
constexpr FlagGrid kFlag48{48, 9, 38, 13, 17, 21, 25};

constexpr int span(int from, int to) { return to - from + 1; }

// Paints in one colour each: the outline, the red field, the upright, the bar.
template <typename Fill>
void paint_flag(const FlagGrid& g, Fill fill) {
    fill(0, g.top, g.size, span(g.top, g.bottom), "#000000");
    fill(1, g.top + 1, g.size - 2, span(g.top, g.bottom) - 2, "#FF0000");
    fill(g.upright_left, g.top + 1, span(g.upright_left, g.upright_right), span(g.top, g.bottom) - 2, "#FFFFFF");
    fill(1, g.bar_top, g.size - 2, span(g.bar_top, g.bar_bottom), "#FFFFFF");
}

QImage draw_flag(const FlagGrid& g) {
    QImage image(g.size, g.size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint_flag(g, [&p](int x, int y, int w, int h, const char* colour) {
        p.fillRect(x, y, w, h, QColor(QString::fromLatin1(colour)));
    });
    return image;
}

}  // namespace

QColor to_qcolor(Color c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

QString to_qstring(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QFont to_qfont(const Font& font) {
    QFont f(font.face.empty() ? to_qstring(kFaceMsSansSerif) : to_qstring(font.face));
    f.setPixelSize(font.pixel_size());
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}

void install_font_substitutions() {
    // fontconfig's own pick for "MS Sans Serif" is a face about 14% wider.
    QFont::insertSubstitution(to_qstring(kFaceMsSansSerif), "Liberation Sans");
    QFont::insertSubstitution("Microsoft Sans Serif", "Liberation Sans");
    QFont::insertSubstitution(to_qstring(kFaceArial), "Liberation Sans");
    QFont::insertSubstitution(to_qstring(kFaceTimes), "Liberation Serif");
    QFont::insertSubstitution(to_qstring(kFaceComic), "Comic Neue");
}

QImage flag_image(int size) {
    switch (size) {
        case 16: return draw_flag(kFlag16);
        case 32: return draw_flag(kFlag32);
        case 48: return draw_flag(kFlag48);
        default:
            // Every pixel of the 32 becomes a square block: the same flag, outline and all.
            return draw_flag(kFlag32).scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
}

QByteArray flag_svg() {
    QByteArray svg = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\" "
        "shape-rendering=\"crispEdges\">\n");
    paint_flag(kFlag32, [&svg](int x, int y, int w, int h, const char* colour) {
        svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                   .arg(x)
                   .arg(y)
                   .arg(w)
                   .arg(h)
                   .arg(QString::fromLatin1(colour))
                   .toUtf8();
    });
    svg += "</svg>\n";
    return svg;
}

QIcon flag_icon() {
    QIcon icon;
    for (const int size : kIconSizes) {
        icon.addPixmap(QPixmap::fromImage(flag_image(size)));
    }
    return icon;
}

}  // namespace qf
