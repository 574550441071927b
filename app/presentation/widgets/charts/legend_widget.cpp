#include "presentation/widgets/charts/legend_widget.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

LegendWidget::LegendWidget(const Legend& legend, QWidget* parent) : QWidget(parent), legend_(legend) {
    setAccessibleName(legend.name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont LegendWidget::nameFont() const {
    QFont f = font();
    f.setPixelSize(kPixelSize);
    return f;
}

QSize LegendWidget::sizeHint() const {
    const QFontMetrics m(nameFont());
    return {kDotSize + kGap + m.horizontalAdvance(legend_.name) + 1, std::max(kDotSize, m.height())};
}

void LegendWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(legend_.color);
    p.drawEllipse(QRectF(0, (height() - kDotSize) / 2.0, kDotSize, kDotSize));
    p.setFont(nameFont());
    p.setPen(QColor::fromRgba(kTextColor));
    p.drawText(QRect(kDotSize + kGap, 0, width() - kDotSize - kGap, height()), Qt::AlignLeft | Qt::AlignVCenter,
               legend_.name);
}
