#pragma once
#include <QList>
#include <QStringList>

#include "presentation/widgets/charts/chart_geometry.h"
#include "presentation/widgets/charts/chart_view.h"

// Bars at x = 0, 1, 2 … spread over the width, each a stack of segments and
// optionally a background bar; labels under the bars, turned; optionally a
// value axis with grid lines on the left. Bars grow in on each new set of
// groups. Hovering a bar's column shows its tooltip.
class BarChartView : public ChartView {
    Q_OBJECT
public:
    struct Options {
        bool valueAxis = false;  // labels on the left
        bool grid = false;       // horizontal lines at the value labels
        int labelPixelSize = 10;
        double labelGap = 8;        // between the axis and its labels
        double titleReserved = 22;  // the label strips, at least
        double nameArea = 16;       // beside each shown strip
        double labelAngle = Charts::kDayLabelAngle;
        int animationMs = 150;
    };

    explicit BarChartView(QWidget* parent = nullptr);

    void setOptions(const Options& options);
    const Options& options() const { return options_; }
    // `maxY` above 0 fixes the top of the value range; 0 fits it to the bars.
    void setGroups(const QList<Charts::BarGroup>& groups, double maxY = 0);
    const QList<Charts::BarGroup>& groups() const { return groups_; }
    void setBottomLabels(const QStringList& labels);
    const QStringList& bottomLabels() const { return labels_; }

    // The layout as drawn at the current size.
    Charts::ValueAxis axis() const;
    QRectF plotRect() const;
    QList<double> centers() const;
    // The bar whose column holds `point`, or -1.
    int barAt(const QPointF& point) const;

    QSize sizeHint() const override { return {400, 200}; }
    QSize minimumSizeHint() const override { return {120, 80}; }

protected:
    int partAt(const QPointF& point) const override { return barAt(point); }
    void paintEvent(QPaintEvent* e) override;

private:
    QFont labelFont() const;
    double bottomStrip() const;
    double leftStrip() const;

    Options options_;
    QList<Charts::BarGroup> groups_;
    double maxY_ = 0;
    QStringList labels_;
};
