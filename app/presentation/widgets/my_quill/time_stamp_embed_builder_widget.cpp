/*
 * Measures and draws a time stamp as a clock icon followed by its text at a fixed pixel size.
 * sizeFor() and paint() are static, so the editor can lay out and draw stamps inside its text with
 * the same geometry. The widget uses them to show a single stamp, adding below it the text's
 * descent, which no text line supplies there.
 */
#include "presentation/widgets/my_quill/time_stamp_embed_builder_widget.h"

#include <QFontMetricsF>
#include <QPainter>

#include "core/icons/icon_utils.h"
#include "presentation/widgets/view_palette.h"

TimeStampEmbedBuilderWidget::TimeStampEmbedBuilderWidget(TimeStampEmbed embed, QWidget* parent)
    : QWidget(parent), embed_(std::move(embed)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(embed_.text());
}

QFont TimeStampEmbedBuilderWidget::textFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(kTextPixelSize);
    return f;
}

QSizeF TimeStampEmbedBuilderWidget::sizeFor(const TimeStampEmbed& embed, const QFont& base) {
    const QFontMetricsF m(textFont(base));
    // The icon is a square as tall as the font's line height. The width adds the gap and the
    // text's advance, and the height is the ascent plus the gap, so the object rests on the
    // baseline.
    const qreal icon = m.height();
    return {icon + kIconSpace + m.horizontalAdvance(embed.text()), m.ascent() + kIconSpace};
}

void TimeStampEmbedBuilderWidget::paint(QPainter* painter, const QRectF& rect, const TimeStampEmbed& embed,
                                        const QFont& base, const QColor& iconColor, const QColor& textColor) {
    const QFont font = textFont(base);
    const QFontMetricsF m(font);
    const qreal icon = m.height();
    // The text's baseline is the object's bottom edge, which inside a text
    // is the line's baseline; the line's descent gives the space below.
    const qreal baseline = rect.bottom();
    // Since height is ascent plus descent, this top reduces to the baseline minus the ascent, so
    // the icon spans the text's whole line box from ascent to descent.
    const QRectF iconRect(rect.left(), baseline - m.ascent() + (m.ascent() - icon) / 2 + m.descent() / 2, icon, icon);
    IconUtils::icon(QStringLiteral("access_time"), iconColor, int(icon)).paint(painter, iconRect.toAlignedRect());
    painter->save();
    painter->setFont(font);
    painter->setPen(textColor);
    painter->drawText(QPointF(iconRect.right() + kIconSpace, baseline), embed.text());
    painter->restore();
}

QSize TimeStampEmbedBuilderWidget::sizeHint() const {
    // Alone, the widget also holds the text's descent.
    const qreal descent = QFontMetricsF(textFont(font())).descent();
    // Adds one pixel of width and, below, the descent and the gap. paintEvent takes these off
    // again so the baseline falls where it would in a text line.
    return (sizeFor(embed_, font()) + QSizeF(1, descent + kIconSpace)).toSize();
}

void TimeStampEmbedBuilderWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal descent = QFontMetricsF(textFont(font())).descent();
    // The rect's bottom is lifted by the descent and gap that sizeHint added, so that bottom
    // serves as the baseline, as it does in the editor.
    paint(&p, QRectF(rect()).adjusted(0, 0, 0, -descent - kIconSpace), embed_, font(), ViewPalette::primary(this),
          palette().color(QPalette::Text));
}
