/*
 * Draws one chart key entry as a coloured dot followed by its name, sized to fit both. sizeHint
 * and paintEvent share nameFont and the same constants, so the measured width and the drawn text
 * agree. textColor picks the name's colour for the current theme at each paint, so a theme change
 * shows on the next repaint.
 */
#include "presentation/widgets/charts/legend_widget.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "core/theme/app_colors.h"
#include "presentation/widgets/view_palette.h"

LegendWidget::LegendWidget(const Legend& legend, QWidget* parent) : QWidget(parent), legend_(legend) {
    setAccessibleName(legend.name);
    // Fixed both ways: the widget keeps its sizeHint and a parent layout does not stretch it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont LegendWidget::nameFont() const {
    QFont f = font();
    f.setPixelSize(kPixelSize);
    return f;
}

QColor LegendWidget::textColor() const {
    const QColor grey = QColor::fromRgba(kTextColor);
    return ViewPalette::isDark(this) ? AppColors::lighterToReach(grey, QColor::fromRgba(AppColors::kDarkPageBackdrop),
                                                                 AppColors::kTextContrast)
                                     : grey;
}

QSize LegendWidget::sizeHint() const {
    const QFontMetrics m(nameFont());
    // Width is dot, gap, the name's advance and one more pixel, e.g. 12 + 2 + 40 + 1 = 55; height
    // is the taller of the dot and a text line.
    return {kDotSize + kGap + m.horizontalAdvance(legend_.name) + 1, std::max(kDotSize, m.height())};
}

void LegendWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(legend_.color);
    // The dot is centred vertically, so it stays level with the text when a text line is taller
    // than 12 pixels.
    p.drawEllipse(QRectF(0, (height() - kDotSize) / 2.0, kDotSize, kDotSize));
    p.setFont(nameFont());
    // The legend's grey, lightened where the dark theme would swallow it.
    p.setPen(textColor());
    p.drawText(QRect(kDotSize + kGap, 0, width() - kDotSize - kGap, height()), Qt::AlignLeft | Qt::AlignVCenter,
               legend_.name);
}
