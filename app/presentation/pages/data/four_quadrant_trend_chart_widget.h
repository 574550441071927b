#pragma once
#include <QList>
#include <QStringList>
#include <QWidget>

#include "presentation/widgets/charts/chart_geometry.h"

class BarChartView;

// The card of events finished per quadrant over the last 14 days: the
// quadrant legends over one stacked bar per day, today leftmost, with a
// value axis and grid lines. Reads the data controller.
class FourQuadrantTrendChartWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 270;
    static constexpr int kAnimationMs = 150;
    static constexpr double kBarWidth = 10;

    explicit FourQuadrantTrendChartWidget(QWidget* parent = nullptr);

    // The stacked bar of one day at `x` from its four quadrant numbers, in
    // the colours of the theme shown; a day of nothing gets a thin grey bar.
    Charts::BarGroup generateGroupData(int x, const QList<double>& values) const;
    static Charts::BarGroup generateGroupData(int x, const QList<double>& values, bool dark, const QColor& surface);
    // The day's tooltip: its label, then each quadrant's number.
    static QString tooltipText(const QString& label, const QList<double>& values);

    BarChartView* chart() const { return chart_; }

private:
    BarChartView* chart_ = nullptr;
};
