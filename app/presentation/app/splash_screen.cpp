#include "presentation/app/splash_screen.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/utils/app_pictures.h"
#include "presentation/widgets/app_widgets.h"
#include "presentation/widgets/view_palette.h"

QString SplashScreen::pictureName(bool dark) { return dark ? AppPictures::kLaunchDark : AppPictures::kLaunchLight; }

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splashScreen"));
    // Nothing is read here: the picture is still being decoded on a thread
    // (AppStartup::begin) and is waited for when it is painted, which shows
    // the fallback if it cannot be read. Reading its header here would wait
    // on the threads that decode the start's pictures.
}

void SplashScreen::showFallback() {
    if (fallback_) return;
    // Without the picture the logo and the name still say what is starting.
    fallback_ = true;
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(AppWidgets::logoRound(this), 0, Qt::AlignHCenter);
    auto* name = new QLabel(QStringLiteral("墨岚清单"), this);
    name->setObjectName(QStringLiteral("splashTitle"));
    QFont f = name->font();
    f.setPixelSize(18);
    f.setBold(true);
    name->setFont(f);
    column->addSpacing(12);
    column->addWidget(name, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

QImage SplashScreen::picture(bool dark) {
    QImage& slot = dark ? dark_ : light_;
    if (slot.isNull()) slot = AppPictures::image(pictureName(dark));
    return slot;
}

void SplashScreen::paintEvent(QPaintEvent*) {
    if (fallback_) return;
    const QImage img = picture(ViewPalette::isDark(this));
    if (img.isNull()) {
        // A picture that cannot be read: the views instead, made once this
        // paint is over.
        QMetaObject::invokeMethod(this, &SplashScreen::showFallback, Qt::QueuedConnection);
        return;
    }
    if (rect().isEmpty()) return;
    // Cover the area, keeping the logo in the middle.
    const QSizeF scaled = QSizeF(img.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                        scaled.height());
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, img);
}
