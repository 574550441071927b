/*
 * Loads a picture by address through the shared picture cache and paints it, scaled to cover or
 * fit the view, with a spinning arc while it loads. setUrl() clears the old picture and calls
 * load(). load() either serves a cached file at once or starts a coroutine fetch. Both routes end
 * in one completion lambda that loads the pixmap, stops the spinner, repaints and emits loaded().
 * A generation counter makes results of earlier requests be ignored.
 */
#include "presentation/widgets/network_image_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QVariantAnimation>

#include "core/log/log.h"
#include "core/theme/app_theme.h"
#include "core/utils/picture_cache.h"

NetworkImageView::NetworkImageView(QWidget* parent) : QWidget(parent) {
    // Loops endlessly from 0 to 360 degrees in one second. Each value change only repaints;
    // paintEvent reads the current angle.
    spin_ = new QVariantAnimation(this);
    spin_->setStartValue(0);
    spin_->setEndValue(360);
    spin_->setDuration(1000);
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    setCursor(Qt::PointingHandCursor);
}

void NetworkImageView::setUrl(const QString& url) {
    if (url == url_) return;
    url_ = url;
    pixmap_ = QPixmap();
    load();
    update();
}

void NetworkImageView::setContain(bool contain) {
    contain_ = contain;
    update();
}

void NetworkImageView::load() {
    // Bumped on every call, even for an empty or refused address, so a fetch still running for the
    // previous address is ignored when it completes.
    const int generation = ++generation_;
    const QUrl address(url_);
    if (url_.isEmpty()) return;
    if (!filecache::FileCache::isFetchable(address)) {
        Log::w(QStringLiteral("Picture not loaded, not an http(s) address: %1").arg(url_));
        emit loaded(false);
        return;
    }
    loading_ = true;
    spin_->start();
    QPointer<NetworkImageView> guard(this);
    // The guard makes a completion after the view is destroyed do nothing, and the generation
    // check drops a stale one. pixmap_ was cleared in setUrl, so a failed or unreadable load
    // leaves no picture and emits loaded(false).
    auto finish = [guard, generation](const filecache::FetchResult& r) {
        if (!guard || guard->generation_ != generation) return;
        guard->loading_ = false;
        guard->spin_->stop();
        if (r.ok()) guard->pixmap_.load(r.path);
        if (!r.ok())
            Log::e(QStringLiteral("Picture not loaded: %1").arg(r.error));
        else if (guard->pixmap_.isNull())
            Log::e(QStringLiteral("Picture not readable: %1").arg(guard->url_));
        guard->update();
        emit guard->loaded(!guard->pixmap_.isNull());
    };
    filecache::FileCache& cache = PictureCache::shared();
    // A cached file completes synchronously, before load() returns, through the same lambda a
    // fetch uses.
    if (auto path = cache.cachedPath(address)) {
        filecache::FetchResult r;
        r.path = *path;
        r.fromCache = true;
        finish(r);
        return;
    }
    // The coroutine lambda is invoked at once. It takes the address and finish by value, so both
    // outlive load() while the fetch is awaited.
    [](QUrl url, std::function<void(const filecache::FetchResult&)> done) -> QCoro::Task<> {
        const filecache::FetchResult r = co_await PictureCache::shared().fetch(url);
        done(r);
    }(address, finish);
}

void NetworkImageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect area = rect();
    if (!pixmap_.isNull()) {
        const QSize scaled = pixmap_.size().scaled(area.size(),
                                                   contain_ ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        QRect target(QPoint(0, 0), scaled);
        target.moveCenter(area.center());
        p.setClipRect(area);
        p.drawPixmap(target, pixmap_);
        return;
    }
    if (loading_) {
        // The ring is at most 24 pixels and 4 less than the shorter side. For example, a 20-by-50
        // view gets a 16-pixel ring.
        const int d = std::min(24, std::min(area.width(), area.height()) - 4);
        QRect ring(0, 0, d, d);
        ring.moveCenter(area.center());
        QPen pen(AppTheme::current().primary, 2.5);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // Qt angles are in sixteenths of a degree. This draws a 270-degree arc whose start turns
        // clockwise as the animation value grows.
        p.drawArc(ring, -spin_->currentValue().toInt() * 16, 270 * 16);
    }
}

void NetworkImageView::mouseReleaseEvent(QMouseEvent* e) {
    // Emits clicked only when the left button is released inside the view, so dragging off before
    // releasing does not click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(e);
}
