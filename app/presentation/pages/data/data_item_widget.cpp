/*
 * Draws and drives one figure tile. splitValue breaks the value into a large part and a small
 * part, tileRect fits a box of the window-chosen ratio into the widget, and valueRect and
 * titleRect split that box into the value area above a 16-pixel title strip. valueFonts shrinks
 * both value fonts by one factor so they fit valueRect, and paintEvent draws from these rectangles
 * and fonts. The mouse, key and hover handlers keep pressed_ and hovered_ for the highlight and
 * reach the action only through tap, which does nothing without one. An embedded content view is
 * placed over valueRect on each resize.
 */
#include "presentation/pages/data/data_item_widget.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "presentation/widgets/view_palette.h"

namespace {

// Height of the title strip along the tile's bottom edge; valueRect leaves it out.
constexpr double kTitleHeight = 16;

// True when the trimmed text parses as a double, such as " 2.5 " or "12".
bool isNumber(const QString& text) {
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

}  // namespace

// The slash stays with the small part, so "3/5" gives "3" and "/5", and "/5" alone gives an empty
// large part.
DataItemWidget::ValueParts DataItemWidget::splitValue(const QString& value) {
    const qsizetype slash = value.indexOf(QLatin1Char('/'));
    if (slash >= 0) return {value.left(slash), value.mid(slash)};
    // Checked before the cut, so a long number such as "12345" is drawn whole; only other text is
    // cut to three characters, e.g. "abcdef" gives "abc".
    if (isNumber(value)) return {value, {}};
    // Three characters, never half of one written as a surrogate pair.
    const QList<uint> points = value.toUcs4();
    if (points.size() <= 3) return {value, {}};
    return {QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), 3), {}};
}

// The bounds are exclusive: a window exactly 650 wide gets 2, one exactly 1000 wide gets 3.
double DataItemWidget::aspectRatioFor(int windowWidth) {
    if (windowWidth < 650) return 1;
    if (windowWidth < 1000) return 2;
    return 3;
}

// A flex of 0 or below is raised to 1, so every tile still gets a share of its row.
DataItemWidget::DataItemWidget(const QString& title, const QString& value, std::function<void()> onTap, int flex,
                               QWidget* content, QWidget* parent)
    : QWidget(parent),
      title_(title),
      value_(value),
      onTap_(std::move(onTap)),
      flex_(std::max(1, flex)),
      content_(content) {
    setObjectName(QStringLiteral("dataItem"));
    setAccessibleName(title + QLatin1Char(' ') + value);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The content view becomes a child of the tile and is drawn in place of the value; the
    // QPointer turns null if that view is deleted elsewhere.
    if (content_) content_->setParent(this);
    // Only tiles with an action show the hand cursor and take keyboard focus.
    if (onTap_) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
}

// Each tile's flex is its stretch factor, so flexes 1 and 2 give the second tile about twice the
// first one's width.
QWidget* DataItemWidget::row(const QList<DataItemWidget*>& tiles, Qt::Alignment vertical, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kRowSpacing);
    for (DataItemWidget* tile : tiles) {
        tile->setVerticalAlignment(vertical);
        layout->addWidget(tile, tile->flex());
    }
    return row;
}

void DataItemWidget::setVerticalAlignment(Qt::Alignment alignment) {
    vertical_ = alignment;
    update();
}

// The ratio follows the window's width, so the tiles of one window share it. Example: ratio 2 in a
// 300×200 widget gives a 300×150 box at y 25, or y 50 with AlignBottom; in a 300×120 widget the
// height limits it to 240×120 at x 30. AlignTop is tested last, so it wins when both flags are
// set.
QRectF DataItemWidget::tileRect() const {
    const QWidget* w = window();
    const double ratio = aspectRatioFor(w ? w->width() : width());
    double tw = width(), th = tw / ratio;
    if (th > height()) {
        th = height();
        tw = th * ratio;
    }
    const double x = (width() - tw) / 2;
    double y = (height() - th) / 2;
    if (vertical_ & Qt::AlignBottom) y = height() - th;
    if (vertical_ & Qt::AlignTop) y = 0;
    return {x, y, tw, th};
}

QRectF DataItemWidget::titleRect() const {
    const QRectF tile = tileRect();
    return {tile.left(), tile.bottom() - kTitleHeight, tile.width(), kTitleHeight};
}

// Inset 2 pixels on each side and kept clear of the title strip; a 30-high tile leaves 10 pixels,
// and anything under 20 leaves 0.
QRectF DataItemWidget::valueRect() const {
    const QRectF tile = tileRect();
    return {tile.left() + 2, tile.top() + 2, tile.width() - 4, std::max(0.0, tile.height() - kTitleHeight - 4)};
}

// k is the tighter of the width and height fits, capped at 1 so the fonts never grow. Example:
// parts needing 120 pixels in a 60-wide box give k 0.5, so 15 and 10 pixels. Only the large font's
// height is checked.
std::pair<QFont, QFont> DataItemWidget::valueFonts() const {
    const ValueParts p = parts();
    QFont large = font(), small = font();
    large.setPixelSize(kLargePixelSize);
    large.setBold(true);
    small.setPixelSize(kSmallPixelSize);
    const QFontMetricsF lm(large), sm(small);
    const double needW = lm.horizontalAdvance(p.large) + (p.small.isEmpty() ? 0 : sm.horizontalAdvance(p.small));
    const double needH = lm.height();
    const QRectF box = valueRect();
    double k = 1;
    if (needW > box.width() && needW > 0) k = std::min(k, box.width() / needW);
    if (needH > box.height() && needH > 0) k = std::min(k, box.height() / needH);
    // Both parts shrink together, to a floor that stays legible.
    large.setPixelSize(std::max(6, int(kLargePixelSize * k)));
    small.setPixelSize(std::max(4, int(kSmallPixelSize * k)));
    return {large, small};
}

void DataItemWidget::tap() {
    if (onTap_) onTap_();
}

// The highlight is drawn only on tappable tiles: 5% of the text colour when hovered or focused,
// 10% while pressed. The value is drawn only without a content view; the title always is.
void DataItemWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = tileRect();
    if (onTap_ && (hovered_ || hasFocus())) {
        QColor hover = ViewPalette::onSurface(this);
        hover.setAlphaF(pressed_ ? 0.10 : 0.05);
        QPainterPath path;
        path.addRoundedRect(tile, 10, 10);
        p.fillPath(path, hover);
    }
    const QColor text = ViewPalette::onSurface(this);
    if (!content_) {
        const ValueParts parts = this->parts();
        const auto [large, small] = valueFonts();
        const QFontMetricsF lm(large), sm(small);
        const double lw = lm.horizontalAdvance(parts.large);
        const double sw = parts.small.isEmpty() ? 0 : sm.horizontalAdvance(parts.small);
        const QRectF box = valueRect();
        // The left edge centres the two parts' combined width in the box.
        const double x = box.center().x() - (lw + sw) / 2;
        // Both parts sit on one baseline, the pair centred in the box.
        const double baseline = box.center().y() + (lm.ascent() - lm.descent()) / 2;
        p.setFont(large);
        p.setPen(ViewPalette::primary(this));
        p.drawText(QPointF(x, baseline), parts.large);
        if (!parts.small.isEmpty()) {
            p.setFont(small);
            p.setPen(text);
            p.drawText(QPointF(x + lw, baseline), parts.small);
        }
    }
    QFont tf = font();
    tf.setPixelSize(kTitlePixelSize);
    tf.setBold(true);
    p.setFont(tf);
    p.setPen(text);
    const QRectF title = titleRect();
    // A title wider than the tile is cut with a trailing ellipsis.
    p.drawText(title, Qt::AlignCenter, QFontMetricsF(tf).elidedText(title_, Qt::ElideRight, title.width()));
}

// The content view follows valueRect, rounded outward to whole pixels.
void DataItemWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (content_) content_->setGeometry(valueRect().toAlignedRect());
}

// A press only arms the tile and darkens the highlight; the action runs on release.
void DataItemWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && onTap_) {
        pressed_ = true;
        update();
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void DataItemWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        update();
        // A release outside the widget clears the press without tapping; the test uses the whole
        // widget, not just tileRect.
        if (rect().contains(e->position().toPoint())) tap();
        e->accept();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

// Return, Enter and Space tap; without an action the keys go on to QWidget.
void DataItemWidget::keyPressEvent(QKeyEvent* e) {
    if (onTap_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        tap();
        return;
    }
    QWidget::keyPressEvent(e);
}

void DataItemWidget::enterEvent(QEnterEvent* e) {
    hovered_ = true;
    update();
    QWidget::enterEvent(e);
}

// Clearing pressed_ here means a press dragged out of the tile and released does not tap.
void DataItemWidget::leaveEvent(QEvent* e) {
    hovered_ = false;
    pressed_ = false;
    update();
    QWidget::leaveEvent(e);
}
