/*
 * Builds the background page: a title bar with an add button, a scrolling three-column grid of
 * picture tiles, and a slider for the mask strength, all served by a controller registered anew
 * for each page. Tiles are never edited in place; rebuild discards them and makes new ones from
 * the controller's list whenever the list, the language, the theme or the chosen picture changes.
 * Tiles report taps and delete requests by list index, the page passes them to the controller, and
 * the controller's imagesChanged comes back as a rebuild. The mask goes both ways: slider moves
 * reach the controller, and its maskScaleChanged returns through showMask to the background
 * container, the label and the slider.
 */
#include "presentation/pages/personalized_background/personalized_background_page.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QToolButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/get/get.h"
#include "core/icons/icon_utils.h"
#include "core/log/log.h"
#include "core/theme/app_style.h"
#include "core/translations/translation_service.h"
#include "core/utils/app_pictures.h"
#include "data/providers/storage_controller.h"
#include "domain/user_controller.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/pages/personalized_background/personalized_background_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/layout_utils.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/personalized_background_container.h"
#include "presentation/widgets/toast_utils.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"

namespace {

// Sizes and gaps in pixels, except kColumns (tiles per row) and kSliderStep (mask units per slider
// step).
constexpr int kColumns = 3;
constexpr int kSpacing = 10;
constexpr int kRadius = 20;
constexpr int kTitleStrip = 25;
constexpr int kMark = 20;
constexpr int kMarkInset = 8;
constexpr int kSliderStep = 5;

// Tiles three to a row, each with the screen's aspect ratio; the grid asks
// for the height of its rows at the width it gets.
class TileGrid : public QWidget {
public:
    // Height-for-width lets the scroll area ask how tall the grid must be at the width it gives.
    explicit TileGrid(QWidget* parent) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // updateGeometry tells the layout that heightForWidth now answers for a new tile count; place
    // positions the tiles at the current width.
    void setTiles(const QList<PersonalizedBackgroundItem*>& tiles) {
        tiles_ = tiles;
        updateGeometry();
        place();
    }
    bool hasHeightForWidth() const override { return true; }
    // Example: 7 tiles make 3 rows; at width 620 each tile is (620 - 20) / 3 = 200 wide and, at a
    // 16:10 screen, 125 high, so the grid asks for 3 * 125 + 2 * 10 = 395.
    int heightForWidth(int w) const override {
        const int rows = (int(tiles_.size()) + kColumns - 1) / kColumns;
        return rows > 0 ? rows * tileHeight(w) + (rows - 1) * kSpacing : 0;
    }
    // Hint measured at an assumed width of 600, since no real width is known before layout.
    QSize sizeHint() const override { return {600, heightForWidth(600)}; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        place();
    }

private:
    // Never below 1, even when the width does not cover the two gaps.
    static int tileWidth(int w) { return std::max(1, (w - kSpacing * (kColumns - 1)) / kColumns); }
    int tileHeight(int w) const {
        const int sw = AppStyle::screenWidth(this);
        const int sh = AppStyle::screenHeight(this);
        // Falls back to 16:10 when the screen size is not known.
        const double ratio = sw > 0 && sh > 0 ? double(sw) / sh : 16.0 / 10.0;
        return std::max(1, int(tileWidth(w) / ratio));
    }
    // Only places the tiles: changing its own size here would fight the
    // scroll area over the scroll bar.
    void place() {
        const int tileW = tileWidth(width());
        const int tileH = tileHeight(width());
        for (int i = 0; i < tiles_.size(); ++i)
            tiles_[i]->setGeometry((i % kColumns) * (tileW + kSpacing), (i / kColumns) * (tileH + kSpacing), tileW,
                                   tileH);
    }

    // Only refers to the tiles; they are children of the grid and deleted by the page's rebuild.
    QList<PersonalizedBackgroundItem*> tiles_;
};

}  // namespace

// An empty title marks a custom picture: the chosen picture gets the done mark, a custom one that
// is not chosen gets the close button, and a built-in one that is not chosen gets no mark.
PersonalizedBackgroundItem::PersonalizedBackgroundItem(const QString& path, int index,
                                                       PersonalizedBackgroundController* controller, QWidget* parent)
    : QWidget(parent), path_(path), index_(index), controller_(controller) {
    setObjectName(QStringLiteral("backgroundItem"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The controller may be gone, since it is held through QPointer; then the tile has no title.
    const QString title = controller ? controller->imageTitle(index) : QString();
    setAccessibleName(title.isEmpty() ? path : title);
    // The selection is read once here; a new choice shows only after the page rebuilds the tiles.
    if (isSelected()) {
        done_ = new QLabel(this);
        done_->setObjectName(QStringLiteral("backgroundDone"));
        done_->setPixmap(
            IconUtils::icon(QStringLiteral("check_circle"), ViewPalette::primary(this), kMark, IconStyle::Filled)
                .pixmap(kMark, kMark));
        done_->setFixedSize(kMark, kMark);
        // Lets clicks on the mark fall through to the tile beneath it.
        done_->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else if (title.isEmpty()) {
        close_ = new QToolButton(this);
        close_->setObjectName(QStringLiteral("backgroundDelete"));
        close_->setAutoRaise(true);
        close_->setIcon(IconUtils::icon(QStringLiteral("cancel"), QColor(Qt::white), kMark));
        close_->setIconSize(QSize(kMark, kMark));
        close_->setFixedSize(kMark + 4, kMark + 4);
        close_->setToolTip(TranslationService::tr("delete"));
        close_->setAccessibleName(TranslationService::tr("delete"));
        close_->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0, 0, 0, 90); border: none;"
                                             " border-radius: %1px; }")
                                  .arg((kMark + 4) / 2));
        // Sends the list index, which stays valid only until the list changes; the page checks it
        // again before deleting.
        connect(close_, &QToolButton::clicked, this, [this] { emit deleteRequested(index_); });
    }
}

bool PersonalizedBackgroundItem::isSelected() const {
    // Compares the full path string with the one stored in the profile.
    return path_ == PersonalizedBackgroundController::selectedImage();
}

bool PersonalizedBackgroundItem::showsDoneMark() const { return done_ != nullptr; }

// Decodes through picture() at the tile's current size, so it reflects what painting would show.
bool PersonalizedBackgroundItem::pictureReadable() { return !picture().isNull(); }

const QPixmap& PersonalizedBackgroundItem::picture() {
    const qreal dpr = devicePixelRatioF();
    // In device pixels and never zero: a 200x125 tile at ratio 2 asks for 400x250, and a tile not
    // yet sized asks for 1x1.
    const QSize want = (size() * dpr).expandedTo(QSize(1, 1));
    // A failed decode is remembered as well, so a broken file is read again only when the size
    // changes.
    if (want != scaledFor_ || !triedPicture_) {
        triedPicture_ = true;
        scaledFor_ = want;
        // Decoded straight at the tile's size: a large photo is never held whole.
        const QImage image = AppPictures::image(path_, want);
        scaled_ = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
        // With the ratio set, deviceIndependentSize in paintEvent gives the logical size back.
        scaled_.setDevicePixelRatio(dpr);
    }
    return scaled_;
}

void PersonalizedBackgroundItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.setClipPath(clip);
    const QPixmap& pix = picture();
    if (!pix.isNull()) {
        // Cover the tile, cropping the overflow evenly.
        const QSizeF logical = pix.deviceIndependentSize();
        const QSizeF cover = logical.scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - cover.width()) / 2, (height() - cover.height()) / 2, cover.width(),
                            cover.height());
        p.drawPixmap(target, pix, QRectF(QPointF(0, 0), QSizeF(pix.size())));
    } else {
        // A file that cannot be read (moved, deleted or damaged): a plain
        // card with a broken-picture sign, so it can still be deleted.
        p.fillRect(rect(), ViewPalette::card(this));
        const QIcon sign = IconUtils::icon(QStringLiteral("error"), ViewPalette::onSurface(this), 28);
        sign.paint(&p, QRect(width() / 2 - 14, height() / 2 - 14, 28, 28));
    }
    const QString title = controller_ ? controller_->imageTitle(index_) : QString();
    if (!title.isEmpty()) {
        const QRect strip(0, height() - kTitleStrip, width(), kTitleStrip);
        p.fillRect(strip, QColor(0, 0, 0, 90));
        QFont f = font();
        f.setPixelSize(13);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(strip, Qt::AlignCenter, title);
    }
    // Clipping is turned off first so the 2-pixel ring is not cut by the rounded clip.
    if (hasFocus()) {
        p.setClipping(false);
        p.setPen(QPen(ViewPalette::primary(this), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
    }
}

void PersonalizedBackgroundItem::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // At most one of the two marks exists; it sits kMarkInset pixels from the top and right edges.
    QWidget* mark = done_ ? static_cast<QWidget*>(done_) : close_;
    if (mark) mark->move(width() - kMarkInset - mark->width(), kMarkInset);
}

void PersonalizedBackgroundItem::mouseReleaseEvent(QMouseEvent* e) {
    // Only a release inside the tile counts, so pressing and dragging off cancels the tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit tapped(index_);
    QWidget::mouseReleaseEvent(e);
}

void PersonalizedBackgroundItem::keyPressEvent(QKeyEvent* e) {
    // Enter, Return and Space act like a click for keyboard users; other keys go on to QWidget.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        emit tapped(index_);
        return;
    }
    QWidget::keyPressEvent(e);
}

PersonalizedBackgroundPage::PersonalizedBackgroundPage(QWidget* parent) : RoutePage(parent) {
    setObjectName(QStringLiteral("personalizedBackgroundPage"));
    // Replaces any controller an earlier page registered, so the page and find() share this one.
    controller_ = &PersonalizedBackgroundController::registerNew();

    const PageFrame frame = buildPageFrame(this, QString(), PageFrameLook().withMargins(16, 8, 16, 16).withSpacing(12));
    container_ = frame.background;
    // Starts the background with the stored mask before the slider exists.
    container_->setMaskScale(controller_->maskScale());
    QWidget* page = frame.body;
    QVBoxLayout* column = frame.column;
    bar_ = frame.bar;
    bar_->backButton()->setObjectName(QStringLiteral("backgroundBack"));
    connect(bar_, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
    add_ = new QToolButton(bar_);
    add_->setObjectName(QStringLiteral("backgroundAdd"));
    add_->setAutoRaise(true);
    add_->setIconSize(QSize(24, 24));
    connect(add_, &QToolButton::clicked, this, [this] { onAdd(); });
    bar_->setTrailing(add_);

    // The grid sits above a stretch, so it keeps its height-for-width and the rest is empty space.
    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    grid_ = new TileGrid(body);
    bodyColumn->addWidget(grid_);
    bodyColumn->addStretch(1);
    column->addWidget(seeThroughScrollArea(body, page), 1);

    auto* sliderRow = new QHBoxLayout;
    slider_ = new QSlider(Qt::Horizontal, page);
    slider_->setObjectName(QStringLiteral("backgroundMaskSlider"));
    // Same 0 to 100 range the controller clamps to.
    slider_->setRange(0, 100);
    slider_->setSingleStep(kSliderStep);
    slider_->setPageStep(kSliderStep);
    slider_->setTickInterval(kSliderStep);
    // Set before valueChanged is connected, so the starting value is not stored again.
    slider_->setValue(controller_->maskScale());
    sliderLabel_ = new QLabel(page);
    sliderLabel_->setObjectName(QStringLiteral("backgroundMaskValue"));
    sliderLabel_->setMinimumWidth(48);
    sliderLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sliderRow->addWidget(slider_, 1);
    sliderRow->addWidget(sliderLabel_);
    column->addLayout(sliderRow);

    // Example: 47 snaps to (47 + 2) / 5 * 5 = 45 and 48 to 50; setValue calls this handler again
    // with the snapped value, and the early return keeps the unsnapped one from going any further.
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        // Twenty steps of five, also while dragging.
        const int snapped = (value + kSliderStep / 2) / kSliderStep * kSliderStep;
        if (snapped != value) {
            slider_->setValue(snapped);
            return;
        }
        // The live mask follows every step, also in the middle of a drag.
        if (controller_) controller_->setMaskScale(value);
        // Keys and clicks on the track end a change at once; a drag ends on release.
        if (!slider_->isSliderDown() && controller_) controller_->updateMaskScale(value);
    });
    // A finished drag stores the slider's value once.
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        if (controller_) controller_->updateMaskScale(slider_->value());
    });
    // Every mask change, from this page or from the controller, comes back through showMask.
    connect(controller_, &PersonalizedBackgroundController::maskScaleChanged, this,
            [this](int value) { showMask(value); });
    connect(controller_, &PersonalizedBackgroundController::imagesChanged, this, [this] { rebuild(); });
    // Without storage the page does not follow profile changes at all.
    if (StorageController* storage = Get::find<StorageController>())
        connect(storage, &StorageController::profileChanged, this, [this] {
            // Only the choice changes the tiles; a stored mask leaves them as they are.
            if (PersonalizedBackgroundController::selectedImage() != shownSelection_) rebuild();
        });
    // Language and theme changes rebuild everything, which renews titles, icons and colours.
    followLanguage(this, [this] { rebuild(); });
    followTheme(this, [this] { rebuild(); });
    // showMask runs before rebuild so the container, label and slider show the mask even when
    // there are no tiles.
    showMask(controller_->maskScale());
    rebuild();
}

// Called on every mask change and on every rebuild, so it must stay cheap and must not trigger a
// store.
void PersonalizedBackgroundPage::showMask(int value) {
    container_->setMaskScale(value);
    sliderLabel_->setText(QStringLiteral("%1%").arg(value));
    if (slider_->value() != value) {
        // Blocked so this setValue does not run the valueChanged handler, which would store the
        // value again.
        const QSignalBlocker block(slider_);
        slider_->setValue(value);
    }
    // The label colour is read again each time, so a theme switch, which rebuilds and calls this,
    // recolours it.
    QPalette p = sliderLabel_->palette();
    p.setColor(QPalette::WindowText, ViewPalette::onSurface(this));
    sliderLabel_->setPalette(p);
}

void PersonalizedBackgroundPage::rebuild() {
    // Texts and the add icon are set here rather than in the constructor so language and theme
    // changes reach them.
    bar_->setTitle(TranslationService::tr("personalized_skin"));
    add_->setIcon(IconUtils::icon(QStringLiteral("add"), ViewPalette::onSurface(this), 24));
    add_->setToolTip(TranslationService::tr("custom_background_note"));
    add_->setAccessibleName(TranslationService::tr("add"));
    // Hidden at once but deleted later: a tile's close button reaches rebuild through
    // deleteRequested while that tile is still sending it.
    for (PersonalizedBackgroundItem* item : std::as_const(items_)) {
        item->hide();
        item->deleteLater();
    }
    items_.clear();
    // Remembered so the profileChanged handler rebuilds only when the choice differs from what the
    // tiles show.
    shownSelection_ = PersonalizedBackgroundController::selectedImage();
    // The controller may be gone; then the grid is left empty.
    if (!controller_) return;
    const QStringList& images = controller_->images();
    for (int i = 0; i < images.size(); ++i) {
        auto* item = new PersonalizedBackgroundItem(images.at(i), i, controller_, grid_);
        connect(item, &PersonalizedBackgroundItem::tapped, this, [this](int index) { onTileTapped(index); });
        connect(item, &PersonalizedBackgroundItem::deleteRequested, this, [this](int index) { onDelete(index); });
        item->show();
        items_ << item;
    }
    // grid_ is always made as a TileGrid in the constructor.
    static_cast<TileGrid*>(grid_)->setTiles(items_);
    showMask(controller_->maskScale());
}

void PersonalizedBackgroundPage::onTileTapped(int index) {
    // The dark theme decides whether choosing a built-in picture also sets its mask.
    if (controller_) controller_->selectImageAt(index, ViewPalette::isDark(this));
}

void PersonalizedBackgroundPage::onDelete(int index) {
    if (!controller_) return;
    // The chosen picture shows no delete button; a stale tap must not remove it either.
    if (index < controller_->images().size() &&
        controller_->images().at(index) == PersonalizedBackgroundController::selectedImage())
        return;
    controller_->deleteImage(index);
}

void PersonalizedBackgroundPage::onAdd() {
    // Without a signed-in user the login bar shows and no picker opens.
    if (!UserController::self().user()) {
        MainTabController::showLoginBar(this);
        return;
    }
    if (!controller_) return;
    using Outcome = PersonalizedBackgroundController::AddOutcome;
    // Added and Listed need nothing here, since imagesChanged already rebuilds the grid when the
    // list changes; Cancelled stays silent.
    switch (controller_->addImage(this)) {
    case Outcome::Refused:
        ToastUtils::showToast(TranslationService::tr("not_a_picture"), ToastUtils::kDefaultToastMs, this);
        break;
    case Outcome::Failed:
        ToastUtils::showToast(TranslationService::tr("save_failure"), ToastUtils::kDefaultToastMs, this);
        break;
    case Outcome::Added:
    case Outcome::Listed:
    case Outcome::Cancelled: break;
    }
}
