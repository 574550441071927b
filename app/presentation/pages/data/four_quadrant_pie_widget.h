#pragma once
#include <QList>
#include <QString>
#include <QWidget>

#include "presentation/widgets/charts/chart_geometry.h"
#include "presentation/widgets/charts/legend.h"

class PieChartView;

// The quadrant card: the four quadrant legends over two pies side by side,
// each over its title; a pie of nothing shows four equal grey sections.
class FourQuadrantPieWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 260;
    static constexpr double kHole = 40;
    static constexpr double kRingWidth = 30;
    static constexpr int kAnimationMs = 50;

    FourQuadrantPieWidget(const QList<double>& leftValues, const QList<double>& rightValues, const QString& leftTitle,
                          const QString& rightTitle, QWidget* parent = nullptr);

    // The four quadrant legends in quadrant order, coloured for the theme.
    static QList<Legend> quadrantLegends(bool dark);
    // The four sections of a pie over `values` (quadrant order). Empty or
    // all zero: four sections of 1 in `surface`, without titles, and
    // `placeholder` set.
    static QList<Charts::PieSection> showingSections(const QList<double>& values, bool dark, const QColor& surface,
                                                     bool* placeholder = nullptr);
    // The same with the colours of the theme shown.
    QList<Charts::PieSection> showingSections(const QList<double>& values) const;

    PieChartView* leftPie() const { return left_; }
    PieChartView* rightPie() const { return right_; }
    // What hovering section `i` of a pie over `values` says.
    static QString tooltipText(const QList<double>& values, int i);

private:
    QWidget* column(PieChartView* pie, const QString& title);

    PieChartView* left_ = nullptr;
    PieChartView* right_ = nullptr;
};
