/*
 * Wraps a page in a layered background: a base colour, the user's picture scaled to cover the
 * area, and a translucent mask, drawn in that order under the child widget. Each paint reads the
 * stored choice again through currentSettings, and layersFor turns it into Layers using the theme,
 * the route and any overrides. paintLayers then draws those layers. Scaled pictures sit in the
 * global pixmap cache, keyed by path and size. The widget also keeps its last scaled picture with
 * its key, so a repaint at the same size needs no cache lookup.
 */
#include "presentation/widgets/personalized_background_container.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <QVBoxLayout>

#include "core/get/get.h"
#include "core/log/log.h"
#include "core/utils/app_pictures.h"
#include "data/providers/storage_controller.h"
#include "presentation/widgets/view_palette.h"

namespace {

// The picture decoded at the size that covers `area`, shared by the pages of
// that size; the full-size picture is never kept (a large one costs more
// memory than the rest of an empty window). Nothing when it cannot be read
// (logged once per path).
QPixmap loadPicture(const QString& path, const QSize& area) {
    // The area is part of the key, so each size gets its own decoded copy; prefetch builds the
    // same "bg:" key to test for a hit.
    const QString key = QStringLiteral("bg:%1@%2x%3").arg(path).arg(area.width()).arg(area.height());
    QPixmap pix;
    if (QPixmapCache::find(key, &pix)) return pix;
    const QImage image = AppPictures::image(path, area);
    // A failed decode is not cached, so the same path is tried again on the next paint.
    if (image.isNull()) return {};
    pix = QPixmap::fromImage(image);
    QPixmapCache::insert(key, pix);
    return pix;
}

}  // namespace

PersonalizedBackgroundContainer::PersonalizedBackgroundContainer(QWidget* child, bool showBackground,
                                                                 std::optional<FeatureOption> featureOption,
                                                                 std::optional<int> maskScale, QWidget* parent)
    : QWidget(parent), showBackground_(showBackground), featureOption_(featureOption), maskScale_(maskScale) {
    setObjectName(QStringLiteral("personalizedBackground"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child) setChild(child);
    // Every saved profile may carry a new picture or mask.
    if (Get::isRegistered<StorageController>()) {
        if (StorageController* storage = Get::find<StorageController>())
            connect(storage, &StorageController::profileChanged, this, [this] { update(); });
    }
}

void PersonalizedBackgroundContainer::setChild(QWidget* child) {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // Setting the same child again keeps it in place. A different one removes the old child from
    // the layout and deletes it later, once control returns to the event loop.
    if (child_ && child_ != child) {
        layout->removeWidget(child_);
        child_->deleteLater();
    }
    child_ = child;
    if (child_) layout->addWidget(child_);
}

void PersonalizedBackgroundContainer::setShowBackground(bool show) {
    showBackground_ = show;
    update();
}

void PersonalizedBackgroundContainer::setFeatureOption(std::optional<FeatureOption> option) {
    featureOption_ = option;
    update();
}

void PersonalizedBackgroundContainer::setMaskScale(std::optional<int> scale) {
    maskScale_ = scale;
    update();
}

void PersonalizedBackgroundContainer::setRouteName(const QString& name) {
    routeName_ = name;
    update();
}

PersonalizedBackgroundContainer::Settings PersonalizedBackgroundContainer::currentSettings() {
    // A registered source with a read function wins over the profile; a source without one falls
    // through to the profile.
    if (auto* source = Get::find<SettingsSource>(); source && source->read) return source->read();
    // The profile's choice, read at every drawing so a change shows at the
    // next redraw.
    if (!Get::isRegistered<StorageController>()) return {};
    StorageController* storage = Get::find<StorageController>();
    if (!storage) return {};
    const std::shared_ptr<ProfileModel> profile = storage->profile();
    if (!profile) return {};
    return {profile->settingConfig.personalizedBackgroundName, profile->settingConfig.personalizedBackgroundMaskScale};
}

QString PersonalizedBackgroundContainer::resolvePicture(const QString& name) { return AppPictures::resolve(name); }

PersonalizedBackgroundContainer::Layers PersonalizedBackgroundContainer::layersFor(
    const Settings& settings, bool showBackground, std::optional<FeatureOption> featureOption,
    std::optional<int> maskScale, bool darkTheme, const QString& routeName) {
    Layers layers;
    if (!showBackground) return layers;
    // With the notebook option the base and picture are drawn only on the note list route, and the
    // mask is never drawn.
    const bool notebook = featureOption == FeatureOption::Notebook;
    const QString name = settings.pictureName.isEmpty() ? kDefaultPicture : settings.pictureName;
    if (!notebook || routeName == kNoteListRoute) {
        layers.base = true;
        layers.baseColor = darkTheme ? QColor(Qt::black) : QColor(0xFFDDDDDD);
        layers.picture = true;
        layers.picturePath = resolvePicture(name);
    }
    // The default picture in the light theme gets no mask at all.
    const bool plainDefault = name == kDefaultPicture && !darkTheme;
    if (!notebook && !plainDefault) {
        // An override scale wins over the stored one and is clamped to 0..100. A scale of 130
        // gives alpha 1.0, and 50 gives 0.5.
        const int s = std::clamp(maskScale.value_or(settings.maskScale), 0, 100);
        layers.mask = true;
        layers.maskColor = darkTheme ? QColor(0x11, 0x11, 0x11) : QColor(0xEE, 0xEE, 0xEE);
        layers.maskColor.setAlphaF(float(s) / 100.f);
    }
    return layers;
}

PersonalizedBackgroundContainer::Layers PersonalizedBackgroundContainer::currentLayers() const {
    return layersFor(currentSettings(), showBackground_, featureOption_, maskScale_, ViewPalette::isDark(this),
                     routeName_);
}

void PersonalizedBackgroundContainer::prefetch(const QSize& area) {
    if (area.isEmpty()) return;
    // Background is forced on, with no feature option, light theme and no route. This way the
    // picture path is the stored one whichever page comes first.
    const Layers layers = layersFor(currentSettings(), true, std::nullopt, std::nullopt, false, QString());
    const QString key = QStringLiteral("bg:%1@%2x%3").arg(layers.picturePath).arg(area.width()).arg(area.height());
    QPixmap cached;
    if (layers.picture && !QPixmapCache::find(key, &cached)) AppPictures::prefetch(layers.picturePath, area);
}

void PersonalizedBackgroundContainer::paintLayers(QPainter& painter, const QRect& area, const Layers& layers,
                                                  QPixmap* scaledCache, QString* cacheKey) {
    if (layers.base) painter.fillRect(area, layers.baseColor);
    if (layers.picture && !area.isEmpty()) {
        // This key has no "bg:" prefix. It only names the widget's own last picture and is never
        // looked up in the pixmap cache.
        const QString key = QStringLiteral("%1@%2x%3").arg(layers.picturePath).arg(area.width()).arg(area.height());
        QPixmap scaled;
        if (scaledCache && cacheKey && *cacheKey == key) {
            scaled = *scaledCache;
        } else {
            scaled = loadPicture(layers.picturePath, area.size());
            if (scaledCache && cacheKey) {
                *scaledCache = scaled;
                *cacheKey = key;
            }
        }
        if (!scaled.isNull()) {
            // Cover the area and crop the overflow evenly on both sides.
            const QRect source((scaled.width() - area.width()) / 2, (scaled.height() - area.height()) / 2, area.width(),
                               area.height());
            painter.drawPixmap(area, scaled, source);
        }
    }
    // The mask goes last so it tints both the base colour and the picture.
    if (layers.mask) painter.fillRect(area, layers.maskColor);
}

void PersonalizedBackgroundContainer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Passing the member pair lets repaints at an unchanged size reuse the scaled picture
    // directly.
    paintLayers(p, rect(), currentLayers(), &scaled_, &scaledKey_);
}
