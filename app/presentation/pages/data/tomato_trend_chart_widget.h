#pragma once
#include <QList>
#include <QWidget>

#include "presentation/widgets/charts/chart_geometry.h"

class BarChartView;
class QLabel;

// Finished work periods per day over the last 14 days, today leftmost: a
// bar per day up to the daily target (the target shown behind it), and the
// day's real count in its tooltip. Reads the data controller.
class TomatoTrendChartWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 200;
    static constexpr int kAnimationMs = 250;
    static constexpr double kBarWidth = 10;

    explicit TomatoTrendChartWidget(QWidget* parent = nullptr);

    // The bar of one day: its count capped at the target, over a background
    // bar up to the target. A target below 1 counts as 1, so a day of work
    // never draws as nothing.
    static Charts::BarGroup barFor(int x, int count, int dailyTarget, const QColor& bar, const QColor& background);
    // The tooltip: the real count, large, and the counting word, small.
    static QString tooltipText(int count);

    BarChartView* chart() const { return chart_; }
    QLabel* titleLabel() const { return title_; }

private:
    BarChartView* chart_ = nullptr;
    QLabel* title_ = nullptr;
};
