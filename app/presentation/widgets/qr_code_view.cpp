/*
 * Turns text into a square grid of dark and light modules with libqrencode at medium error
 * correction. The grid is then either painted scaled to the widget or rendered into an image at a
 * fixed pixel size per module. Both paths leave a quiet zone of two modules on each side. The
 * widget encodes once in its constructor and keeps the grid.
 */
#include "presentation/widgets/qr_code_view.h"

#include <QPainter>
#include <memory>
#include <qrencode.h>

#include "core/log/log.h"

namespace {
// Modules of light border on each side, as readers expect.
constexpr int kQuietZone = 2;
}  // namespace

std::vector<std::vector<bool>> QrCodeView::encode(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M),
                                                         &QRcode_free);
    if (!code) {
        Log::e(QStringLiteral("The QR code of \"%1\" could not be made").arg(text));
        return {};
    }
    const int n = code->width;
    std::vector<std::vector<bool>> rows(static_cast<size_t>(n), std::vector<bool>(static_cast<size_t>(n)));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) rows[size_t(y)][size_t(x)] = code->data[y * n + x] & 1;
    return rows;
}

QImage QrCodeView::image(const QString& text, int modulePixels) {
    const std::vector<std::vector<bool>> modules = encode(text);
    const int n = int(modules.size());
    if (n == 0 || modulePixels < 1) return {};
    // Example: a 21-module code at 4 pixels per module gives (21 + 4) × 4 = 100 pixels a side.
    const int side = (n + 2 * kQuietZone) * modulePixels;
    QImage out(side, side, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (modules[size_t(y)][size_t(x)])
                p.fillRect((x + kQuietZone) * modulePixels, (y + kQuietZone) * modulePixels, modulePixels, modulePixels,
                           QColor(0x20, 0x20, 0x20));
    return out;
}

QrCodeView::QrCodeView(const QString& text, int side, QWidget* parent)
    : QWidget(parent), text_(text), modules_(encode(text)) {
    setFixedSize(side, side);
    setAccessibleName(text);
}

void QrCodeView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int n = int(modules_.size());
    if (n == 0) return;
    // The cell size comes from the shorter side, so on a non-square widget the code is drawn from
    // the top-left corner.
    const double cell = double(std::min(width(), height())) / (n + 2 * kQuietZone);
    const double origin = cell * kQuietZone;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (modules_[size_t(y)][size_t(x)])
                // A hair wider than a cell, so no seams show between modules.
                p.drawRect(QRectF(origin + x * cell, origin + y * cell, cell + 0.3, cell + 0.3));
}
