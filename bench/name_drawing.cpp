// How long the board takes to show a name: for each hostile name, the time from
// writing it onto the left name plate (and into the topic prompt) to the board's
// next frame being painted, and the time to repaint the whole board with it
// standing there. One frame at 60 Hz is 16.7 ms. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen name_drawing [--save DIR]
// With --save, the board as drawn with each name is written to DIR/<label>.png.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/qt_binding.h"
#include "app/qt_style.h"
#include "core/game.h"
#include "support/hostile_names.h"

namespace {

class QuietPlatform final : public qf::Platform {
public:
    void message_box(std::string_view, std::string_view) override {}
    void beep() override {}
    void end_program() override {}
    void randomize() override {}
    // The opening draws must differ; any fixed cycle of values will do.
    float next_random() override { return (next_ = (next_ + 1) % 3) / 3.0f; }

private:
    int next_ = 0;
};

constexpr int kRuns = 3;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qf::install_font_substitutions();
    QString save_dir;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--save") == 0) {
            save_dir = QString::fromLocal8Bit(argv[i + 1]);
            QDir().mkpath(save_dir);
        }
    }

    QuietPlatform platform;
    qf::Game game(platform);
    qf::QtBinding binding(game);
    binding.deliver([&game] { game.start(); });
    qf::FrmGame& b = game.frmGame;
    QWidget& board = *binding.window(b);
    binding.deliver([&b] {
        b.lblPNumber.hide();
        b.lblAPlayer.show();
        b.lblQ.show();
        b.lblP.show();
        b.lblName30.set_caption("Bob");
    });
    // A frame: every widget of the board paints into an image, as into the offscreen backing store.
    QImage frame(board.size(), QImage::Format_RGB32);
    const auto paint_frame = [&board, &frame] { board.render(&frame); };
    paint_frame();

    const auto show_name = [&](std::string_view name) {
        binding.deliver([&b, name] {
            b.lblName10.set_caption(std::string(name));
            b.lblAPlayer.set_caption(std::string(name) + ", choose a topic");
        });
        paint_frame();
    };

    std::printf("%-26s %9s %16s %16s\n", "name", "chars", "to-frame-ms", "full-repaint-ms");
    double worst = 0;
    for (const auto& hostile : qf::testing::kHostileNames) {
        std::vector<double> to_frame, repaint;
        for (int run = 0; run < kRuns; ++run) {
            show_name("Ann");
            QElapsedTimer clock;
            clock.start();
            show_name(hostile.text);
            to_frame.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            clock.restart();
            paint_frame();
            repaint.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        const double frame_ms = median(to_frame);
        worst = std::max(worst, frame_ms);
        std::printf("%-26.*s %9lld %16.2f %16.2f\n", static_cast<int>(hostile.label.size()), hostile.label.data(),
                    static_cast<long long>(qf::to_qstring(hostile.text).size()), frame_ms, median(repaint));
        std::fflush(stdout);
        if (!save_dir.isEmpty()) {
            frame.save(
                QDir(save_dir).filePath(QString::fromLatin1(hostile.label.data(), hostile.label.size()) + ".png"));
        }
    }
    std::printf("worst caption-to-frame median: %.2f ms (one frame at 60 Hz: 16.7 ms)\n", worst);
    return 0;
}
