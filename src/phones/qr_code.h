#pragma once

// A QR code drawn module by module on whole device pixels, so that it stays crisp at any scale.

#include <QWidget>
#include <vector>

namespace qf::phones {

// The modules of text's QR code, row by row (true is dark); empty if it cannot be encoded.
struct QrModules {
    int width = 0;
    std::vector<bool> dark;
};
[[nodiscard]] QrModules encode_qr(const QByteArray& text);

class QrCodeWidget final : public QWidget {
public:
    explicit QrCodeWidget(const QByteArray& text, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QrModules modules_;
};

}  // namespace qf::phones
