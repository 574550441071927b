/*
 * Paints one of four quarter discs around the board's centre point, filled with the level's
 * highlight colour, and fits the level's name and advice into the rows that fanLines gives for the
 * current size. Positions 0 to 3 pick the corner: even positions lie left of the centre point and
 * 0 and 1 above it, so the disc's centre is the widget corner nearest that point. The text is
 * turned along the disc's bisector but kept upright. A left click released inside the widget calls
 * onTap.
 */
#include "presentation/pages/four_quadrant/fan_title.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

#include "core/theme/app_style.h"
#include "presentation/pages/four_quadrant/four_quadrant_page.h"
#include "presentation/widgets/text_fit.h"
#include "presentation/widgets/view_palette.h"

FanTitle::FanTitle(int position, TaskLevel level, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), position_(position), level_(level), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("fanTitle%1").arg(position));
    setCursor(Qt::PointingHandCursor);
    // The disc is small: a long name shows elided, the whole on hover.
    setToolTip(FourQuadrantPage::quadrantTitle(level));
    setAccessibleName(FourQuadrantPage::quadrantTitle(level));
}

void FanTitle::paintEvent(QPaintEvent*) {
    const qreal s = width();
    // A zero width means the board has hidden the discs, so nothing is drawn.
    if (s <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inner corner is the centre of the disc.
    const QPointF centre(position_ % 2 == 0 ? s : 0, position_ < 2 ? s : 0);
    QPainterPath path;
    path.moveTo(centre);
    // Each start angle begins a 90-degree counter-clockwise arc facing away from the centre:
    // position 0 spans 90 to 180 degrees, the upper-left quarter.
    const qreal start = position_ == 0 ? 90 : position_ == 1 ? 0 : position_ == 2 ? 180 : 270;
    path.arcTo(QRectF(centre - QPointF(s, s), QSizeF(2 * s, 2 * s)), start, 90);
    path.closeSubpath();
    p.fillPath(path, AppStyle::getBackgroundHighlightColor(level_));

    // The angle of each position's bisector.
    static const qreal kTurn[4] = {7 * M_PI / 4, M_PI / 4, 5 * M_PI / 4, 3 * M_PI / 4};
    // The text runs across the disc's bisector. Keep it upright: turn by
    // the bisector's angle within +-90.
    qreal turn = std::fmod(qRadiansToDegrees(kTurn[position_]) + 360.0, 360.0);
    // This folds the angle into the upright range: position 2 at 225 degrees becomes 45, position
    // 3 at 135 becomes -45, and 315 and 45 stay as they are.
    if (turn > 90 && turn < 270) turn -= 180;
    p.translate(centre);
    p.rotate(turn);
    // In the turned frame, which way along y leads away from the centre.
    const QPointF away(position_ % 2 == 0 ? -1 : 1, position_ < 2 ? -1 : 1);
    const qreal a = qDegreesToRadians(-turn);
    // The away vector is rotated back by the turn to get its y in the rotated frame; its sign
    // decides on which side of the centre the rows go.
    const qreal awayY = away.x() * std::sin(a) + away.y() * std::cos(a);
    const qreal sign = awayY < 0 ? -1 : 1;

    QFont bold = font();
    bold.setPixelSize(12);
    bold.setBold(true);
    QFont plain = bold;
    plain.setBold(false);
    p.setPen(ViewPalette::onSurface(this));
    for (const FourQuadrantPage::FanLine& line : FourQuadrantPage::fanLines(s)) {
        const QFont& f = line.name ? bold : plain;
        const QString text = line.name ? AppStyle::getName(level_) : FourQuadrantPage::quadrantAdvice(level_);
        const TextFit::Result fitted = TextFit::fit(text, f, QSizeF(line.width, line.far - line.near), 1);
        // Away along negative y, each row spans -far to -near; otherwise it spans near to far.
        const qreal top = sign < 0 ? -line.far : line.near;
        TextFit::draw(p, QRectF(-line.width / 2, top, line.width, line.far - line.near), fitted);
    }
}

void FanTitle::mouseReleaseEvent(QMouseEvent* e) {
    // The release must fall inside the widget, so a press dragged off it does not tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}
