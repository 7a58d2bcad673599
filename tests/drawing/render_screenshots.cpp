// Renders every scene of scenes.cpp on the offscreen platform into OUT_DIR/<scene>.png.
// Usage: render_screenshots OUT_DIR   (`make screenshots` writes docs/screenshots)

#include <QApplication>
#include <QDir>
#include <cstdio>

#include "app/qt_style.h"
#include "scenes.h"

// Exits 2 on wrong usage and 1 if the directory cannot be made or any scene fails; a failed scene
// is reported and the others are still rendered.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: render_screenshots OUT_DIR\n", stderr);
        return 2;
    }
    // Pictures for documents: the same pixels whatever display the caller has.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a scale factor the images come out at the same pixel size on every machine.
    qunsetenv("QT_SCALE_FACTOR");
    // QApplication sees only the program name, so OUT_DIR is never read as a Qt option.
    int app_argc = 1;
    QApplication app(app_argc, argv);
    qf::install_font_substitutions();

    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath of "." creates OUT_DIR together with any missing parents.
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "render_screenshots: cannot make %s\n", argv[1]);
        return 1;
    }
    int failures = 0;
    for (const qf::testing::Scene& scene : qf::testing::scenes()) {
        qf::testing::SceneGame game(scene);
        const QString name = QString::fromUtf8(scene.file.data(), static_cast<qsizetype>(scene.file.size()));
        const QString path = out.filePath(name + QStringLiteral(".png"));
        // A scene whose predicate fails writes no image, so a picture never shows the wrong
        // moment.
        if (!scene.reached(game.pump())) {
            std::fprintf(stderr, "render_screenshots: %s: the game did not reach this scene\n", qPrintable(name));
            ++failures;
            continue;
        }
        const QImage image = game.grab();
        // grab returns a null image when no window is up, and that counts as a failure.
        if (image.isNull() || !image.save(path, "PNG")) {
            std::fprintf(stderr, "render_screenshots: cannot write %s\n", qPrintable(path));
            ++failures;
            continue;
        }
        std::printf("%s  %dx%d\n", qPrintable(path), image.width(), image.height());
    }
    return failures == 0 ? 0 : 1;
}
