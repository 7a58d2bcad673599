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
// Large enough to read from a few metres; the window gives it more when it has the room.
constexpr int kPreferredModulePixels = 8;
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
    // Three device pixels a module still read well on a phone's camera; a scaled screen has more of them.
    const int least =
        static_cast<int>(std::ceil((modules_.width + 2 * kQuietModules) * kSmallestModulePixels / devicePixelRatioF()));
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
    const int device_width = static_cast<int>(std::floor(width() * ratio));
    const int device_height = static_cast<int>(std::floor(height() * ratio));
    const int total = modules_.width + 2 * kQuietModules;
    const int module = std::max(1, std::min(device_width, device_height) / total);
    // Centred both ways in whatever room the window gives.
    const int left = (device_width - module * total) / 2 + kQuietModules * module;
    const int top = (device_height - module * total) / 2 + kQuietModules * module;
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < modules_.width; ++y) {
        for (int x = 0; x < modules_.width; ++x) {
            if (modules_.dark[static_cast<std::size_t>(y * modules_.width + x)]) {
                painter.fillRect(left + x * module, top + y * module, module, module, Qt::black);
            }
        }
    }
}

}  // namespace qf::phones
