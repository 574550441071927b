#pragma once
#include <QList>

#include "presentation/widgets/charts/chart_geometry.h"
#include "presentation/widgets/charts/chart_view.h"

// A ring of sections around an empty centre, grown in on each new set of
// sections. Hovering a section shows its tooltip; nothing else changes.
class PieChartView : public ChartView {
    Q_OBJECT
public:
    explicit PieChartView(QWidget* parent = nullptr);

    void setSections(const QList<Charts::PieSection>& sections);
    const QList<Charts::PieSection>& sections() const { return sections_; }
    void setHole(double radius);
    double hole() const { return hole_; }
    void setAnimationMs(int ms) { animationMs_ = ms; }

    // The ring as drawn now: its centre, and the scale that fits it in.
    QPointF center() const;
    double scale() const;
    // The section under a point of the widget, or -1.
    int sectionAt(const QPointF& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {60, 60}; }

protected:
    int partAt(const QPointF& point) const override { return sectionAt(point); }
    void paintEvent(QPaintEvent* e) override;

private:
    double outerRadius() const;

    QList<Charts::PieSection> sections_;
    double hole_ = 40;
    int animationMs_ = 50;
};
