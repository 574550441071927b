/*
 * Draws each rail entry by hand as a button: a rounded box inset by margins, a focus ring when the
 * entry has focus, and a tinted icon above an elided label. The box fill is a pixmap kept in
 * QPixmapCache, keyed by size, device pixel ratio and colour. Size hints come from the label's
 * width and the layout constants. When painting, the icon shrinks from 24 to 18 as the box gets
 * short. retranslate refreshes the text, accessible name and tooltip.
 */
#include "presentation/pages/main_tab/main_tab_rail_entry.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include "core/icons/icon_utils.h"
#include "core/theme/app_theme.h"
#include "core/translations/translation_service.h"
#include "core/utils/band_painter.h"

namespace {

constexpr int kMarginX = 10;    // box to rail edge
constexpr int kMarginY = 3;     // between boxes
constexpr int kPadding = 10;    // inside the box
constexpr int kMinPadding = 4;  // on a short window
constexpr int kIconSize = 24;
constexpr int kMinIconSize = 18;
constexpr int kGap = 4;
constexpr int kRadius = 10;

// The rail's boxes are alike: an antialiased fill is drawn once per look and
// then only copied.
QPixmap boxPicture(const QSize& size, qreal dpr, const QColor& colour) {
    // An empty size gives an empty pixmap. The key holds everything the fill depends on, so
    // entries of the same size and colour share one picture.
    if (size.isEmpty()) return {};
    const QString key = QStringLiteral("rail-entry-box:%1x%2@%3:%4")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(dpr)
                            .arg(colour.rgba());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture)) return picture;
    // The pixmap is made in physical pixels and tagged with the ratio: 68x58 at ratio 2 becomes
    // 136x116 but paints at 68x58.
    picture = QPixmap(size * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), kRadius, kRadius);
        BandPainter::paint(&p, QRect(QPoint(0, 0), size), [&] { p.fillPath(path, colour); });
    }
    // If the cache later drops the picture, the next paint draws it again.
    QPixmapCache::insert(key, picture);
    return picture;
}

}  // namespace

MainTabRailEntry::MainTabRailEntry(int index, const QString& titleKey, const QString& icon, QWidget* parent)
    : QAbstractButton(parent), index_(index), titleKey_(titleKey), icon_(icon) {
    setObjectName(QStringLiteral("railEntry_") + titleKey);
    // Focus only through the keyboard, so a click never shows the ring.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Sets the text, name and tooltip for the first time.
    retranslate();
}

QString MainTabRailEntry::label() const { return TranslationService::tr(titleKey_); }

void MainTabRailEntry::setSelected(bool selected) {
    // An unchanged state triggers no repaint.
    if (selected_ == selected) return;
    selected_ = selected;
    // The selection is given to assistive tools through the accessible description.
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    update();
}

void MainTabRailEntry::retranslate() {
    setText(label());
    setAccessibleName(label());
    // Shows the shortcut number as index + 1: entry 0 reads Ctrl+1.
    setToolTip(QStringLiteral("%1  (Ctrl+%2)").arg(label()).arg(index_ + 1));
    // A new label can change sizeHint, which the rail's fitWidth reads.
    updateGeometry();
    update();
}

QFont MainTabRailEntry::labelFont() const {
    QFont f = font();
    // Fixed 12 pt, used both for measuring and for painting so the two agree.
    f.setPointSize(12);
    return f;
}

QSize MainTabRailEntry::sizeHint() const {
    const QFontMetrics fm(labelFont());
    // Width is the wider of label and icon plus padding and margin on each side: a 40 px label
    // gives 40 + 2 × 20 = 80, which the rail raises to its floor of 88.
    const int w = std::max(fm.horizontalAdvance(label()), kIconSize) + 2 * (kPadding + kMarginX);
    // With a font height of 16: 2 × 13 + 24 + 4 + 16 = 70.
    return {w, 2 * (kPadding + kMarginY) + kIconSize + kGap + fm.height()};
}

QSize MainTabRailEntry::minimumSizeHint() const {
    const QFontMetrics fm(labelFont());
    // Same sums with padding 4 and icon 18: a 40 px label gives a width of 68, and a font height
    // of 16 gives a height of 2 × 7 + 18 + 4 + 16 = 52.
    const int w = std::max(fm.horizontalAdvance(label()), kMinIconSize) + 2 * (kMinPadding + kMarginX);
    return {w, 2 * (kMinPadding + kMarginY) + kMinIconSize + kGap + fm.height()};
}

void MainTabRailEntry::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box is the widget inset by 10 on the sides and 3 above and below.
    const QRectF box = QRectF(rect()).adjusted(kMarginX, kMarginY, -kMarginX, -kMarginY);
    p.drawPixmap(box.topLeft(), boxPicture(box.size().toSize(), devicePixelRatioF(), theme.surfaceContainer));
    // The ring follows the same rounded outline as the box.
    if (hasFocus()) {
        QPainterPath path;
        path.addRoundedRect(box, kRadius, kRadius);
        BandPainter::paint(&p, rect(), [&] {
            p.setPen(QPen(theme.primary, 2));
            p.drawPath(path);
        });
    }

    const QColor colour = selected_ ? theme.primary : theme.icon;
    const QFontMetrics fm(labelFont());
    // The icon shrinks first when the window is short.
    const int room = static_cast<int>(box.height()) - fm.height() - kGap - 2 * kMinPadding;
    // With a font height of 16, a 64 high box leaves room 64 − 16 − 4 − 8 = 36, clamped to 24; a
    // 40 high box leaves 12, clamped up to 18.
    const int iconSize = std::clamp(room, kMinIconSize, kIconSize);
    const int content = iconSize + kGap + fm.height();
    // Centres icon, gap and label together in the box.
    const int top = static_cast<int>(box.top() + (box.height() - content) / 2);
    const QRect iconRect(static_cast<int>(box.center().x()) - iconSize / 2, top, iconSize, iconSize);
    IconUtils::icon(icon_, colour, iconSize).paint(&p, iconRect);
    p.setFont(labelFont());
    p.setPen(colour);
    const QRect textRect(static_cast<int>(box.left()), top + iconSize + kGap, static_cast<int>(box.width()),
                         fm.height());
    // A label wider than the box is cut with an ellipsis instead of overflowing.
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter, fm.elidedText(label(), Qt::ElideRight, textRect.width()));
}
