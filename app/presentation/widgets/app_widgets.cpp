/*
 * Builds the shared view pieces: the application dialog placed over a window host, the two rounded
 * logo labels, and a thin painted divider. Each logo is decoded at its drawn pixel size through
 * logoPixels, the same size prefetchLogos requests, so the two agree at a given pixel ratio. The
 * image is clipped to a rounded square and painted once into a pixmap that the label shows.
 */
#include "presentation/widgets/app_widgets.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "core/log/log.h"
#include "core/utils/app_pictures.h"
#include "core/utils/band_painter.h"
#include "presentation/widgets/personalized_background_container.h"
#include "presentation/widgets/view_palette.h"

namespace {

class Divider : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A half-pixel band centred in the widget's one-pixel height; antialiasing lets it show as
        // partial coverage instead of being snapped to whole pixels.
        p.fillRect(QRectF(0, (height() - 0.5) / 2, width(), 0.5), ViewPalette::divider(this));
    }
};

constexpr int kLogoSize = 60;
constexpr int kSmallLogoSize = 40;

// Decoded at the size it is drawn, so nothing is scaled while painting.
QSize logoPixels(int size, qreal dpr) { return (QSizeF(size, size) * dpr).toSize(); }

// A continuous corner of the given radius reads about as round as a
// circular corner of half that radius.
QWidget* logo(QWidget* parent, int size, int continuousRadius) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("appLogo"));
    label->setFixedSize(size, size);
    const qreal dpr = label->devicePixelRatioF();
    const QImage source = AppPictures::image(AppPictures::kLogo, logoPixels(size, dpr));
    // With no image the label is still returned at its fixed size, so layouts keep its space.
    if (source.isNull()) return label;
    // The pixmap has dpr times the logical pixels; setting its ratio makes it draw at size by size
    // logical units, so a 60 logo at ratio 2 is 120 by 120 pixels.
    QPixmap rounded(QSize(size, size) * dpr);
    rounded.setDevicePixelRatio(dpr);
    rounded.fill(Qt::transparent);
    QPainter p(&rounded);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // Half the continuous radius, capped at half a side so the clip never goes past a circle:
    // logoRound gets 45 / 2 = 22.5 on a 60 square, logoRound2 gets 15 on a 40 square.
    const qreal r = std::min<qreal>(continuousRadius / 2.0, size / 2.0);
    clip.addRoundedRect(QRectF(0, 0, size, size), r, r);
    p.setClipPath(clip);
    BandPainter::paint(&p, QRect(0, 0, size, size), [&] { p.drawImage(QRect(0, 0, size, size), source); });
    p.end();
    label->setPixmap(rounded);
    return label;
}

}  // namespace

AppDialog* AppWidgets::showAppDialog(const QString& cancelText, const QString& confirmText, const QString& title,
                                     AppDialog::Options options, QWidget* context) {
    QWidget* host = ViewPalette::overlayHost(context);
    // Without a host the dialog is never built, so the content it would have taken is deleted here
    // and the caller gets nullptr.
    if (!host) {
        Log::e(QStringLiteral("dialog without a window: %1").arg(title));
        delete options.content;
        return nullptr;
    }
    auto* dialog = new AppDialog(host, cancelText, confirmText, title, std::move(options));
    dialog->open();
    return dialog;
}

QWidget* AppWidgets::logoRound(QWidget* parent) { return logo(parent, kLogoSize, 45); }

QWidget* AppWidgets::logoRound2(QWidget* parent) { return logo(parent, kSmallLogoSize, 30); }

void AppWidgets::prefetchLogos(qreal dpr) {
    // Both sizes go through logoPixels as logo() does, so these requests match what the labels ask
    // for at this ratio.
    for (const int size : {kLogoSize, kSmallLogoSize}) AppPictures::prefetch(AppPictures::kLogo, logoPixels(size, dpr));
}

QWidget* AppWidgets::divider(QWidget* parent) {
    auto* d = new Divider(parent);
    // One pixel tall and stretching horizontally; the paint fills only half of it.
    d->setFixedHeight(1);
    d->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return d;
}
