// Build step: writes the window's flag into an icon theme tree, so the desktop shows the same icon.
// Usage: quillfray_make_icons OUT_DIR ICON_NAME  ->  OUT_DIR/hicolor/{NxN,scalable}/apps/ICON_NAME.{png,svg}

#include <QDir>
#include <QFile>
#include <cstdio>

#include "app/qt_style.h"

// Exits 2 on a wrong argument count, 1 at the first file it cannot write (naming that path), and 0
// once every PNG and the SVG are written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: quillfray_make_icons OUT_DIR ICON_NAME\n", stderr);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor");
    const QString name = QString::fromLocal8Bit(argv[2]);
    const auto fail = [](const QString& path) {
        std::fprintf(stderr, "quillfray_make_icons: cannot write %s\n", qPrintable(path));
        return 1;
    };
    // One PNG for each entry of qf::kIconSizes, each in its own directory: size 48 with name quill
    // gives OUT_DIR/hicolor/48x48/apps/quill.png.
    for (const int size : qf::kIconSizes) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        const QString path = QStringLiteral("%1/%2.png").arg(dir, name);
        if (!QDir().mkpath(dir) || !qf::flag_image(size).save(path, "PNG")) {
            return fail(path);
        }
    }
    const QString dir = out + QStringLiteral("/scalable/apps");
    QFile svg(QStringLiteral("%1/%2.svg").arg(dir, name));
    // mkpath also succeeds when the directory already exists; a negative write result counts as a
    // failure.
    if (!QDir().mkpath(dir) || !svg.open(QIODevice::WriteOnly) || svg.write(qf::flag_svg()) < 0) {
        return fail(svg.fileName());
    }
    return 0;
}
