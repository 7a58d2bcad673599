// The least a Qt program does to show a 640x480 frameless window; reports its first paint like the game, and
// exits then when QUILLFRAY_EXIT_AFTER_FIRST_PAINT is set (else it stays up, as a floor for idle figures).

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "app/first_paint.h"

namespace {

class BareWindow final : public QWidget {
public:
    BareWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::Tool) { setFixedSize(640, 480); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(0xFF, 0xC0, 0x80));
        if (!painted_) {
            painted_ = true;
            QTimer::singleShot(0, this, [] {
                qf::print_first_paint();
                if (qEnvironmentVariableIsSet(qf::kFirstPaintVariable)) {
                    QCoreApplication::exit(0);
                }
            });
        }
    }

private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.show();
    return QApplication::exec();
}
