#include "phones/qr_code.h"

#include <qrencode.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

namespace qf::phones {

namespace {

// The light margin a reader needs around the code, in modules.
constexpr int kQuietModules = 4;
constexpr int kPreferredModulePixels = 5;
constexpr int kSmallestModulePixels = 3;

}  // namespace

QrModules encode_qr(const QByteArray& text) {
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    QrModules out;
    if (!code) {
        return out;
    }
    out.width = code->width;
    out.dark.resize(static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width));
    for (std::size_t i = 0; i < out.dark.size(); ++i) {
        out.dark[i] = (code->data[i] & 1) != 0;
    }
    return out;
}

QrCodeWidget::QrCodeWidget(const QByteArray& text, QWidget* parent) : QWidget(parent), modules_(encode_qr(text)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Three pixels a module still reads well from across a room on a phone's camera.
    const int least = (modules_.width + 2 * kQuietModules) * kSmallestModulePixels;
    setMinimumSize(least, least);
    setAccessibleName(QStringLiteral("QR code of the join address"));
}

QSize QrCodeWidget::sizeHint() const {
    const int side = (modules_.width + 2 * kQuietModules) * kPreferredModulePixels;
    return {side, side};
}

void QrCodeWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (modules_.width == 0) {
        return;
    }
    // Work in device pixels: each module a whole number of them, whatever the scale factor.
    const qreal ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    const int device_side = static_cast<int>(std::floor(std::min(width(), height()) * ratio));
    const int total = modules_.width + 2 * kQuietModules;
    const int module = std::max(1, device_side / total);
    const int origin = (device_side - module * total) / 2 + kQuietModules * module;
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < modules_.width; ++y) {
        for (int x = 0; x < modules_.width; ++x) {
            if (modules_.dark[static_cast<std::size_t>(y * modules_.width + x)]) {
                painter.fillRect(origin + x * module, origin + y * module, module, module, Qt::black);
            }
        }
    }
}

}  // namespace qf::phones
