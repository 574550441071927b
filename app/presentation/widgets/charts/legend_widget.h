#pragma once
#include <QWidget>

#include "presentation/widgets/charts/legend.h"

// One legend: a filled circle in its colour, a small gap and its name.
class LegendWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDotSize = 12;
    static constexpr int kGap = 2;
    static constexpr int kPixelSize = 12;
    // The names are drawn in one muted colour in both themes, lightened
    // where it would not read on the dark theme's ground.
    static constexpr QRgb kTextColor = 0xFF757391;

    explicit LegendWidget(const Legend& legend, QWidget* parent = nullptr);

    const Legend& legend() const { return legend_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    QColor textColor() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QFont nameFont() const;

    Legend legend_;
};
