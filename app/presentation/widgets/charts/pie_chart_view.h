#pragma once
#include <QList>
#include <QWidget>
#include <functional>

#include "presentation/widgets/charts/chart_geometry.h"

class QVariantAnimation;

// A ring of sections around an empty centre, grown in on each new set of
// sections. Hovering a section shows its tooltip; nothing else changes.
class PieChartView : public QWidget {
    Q_OBJECT
public:
    using Tooltip = std::function<QString(int section)>;

    explicit PieChartView(QWidget* parent = nullptr);

    void setSections(const QList<Charts::PieSection>& sections);
    const QList<Charts::PieSection>& sections() const { return sections_; }
    void setHole(double radius);
    double hole() const { return hole_; }
    void setAnimationMs(int ms) { animationMs_ = ms; }
    // Texts of the sections' tooltips; none shows nothing.
    void setTooltip(Tooltip tooltip) { tooltip_ = std::move(tooltip); }

    // The ring as drawn now: its centre, and the scale that fits it in.
    QPointF center() const;
    double scale() const;
    // The section under a point of the widget, or -1.
    int sectionAt(const QPointF& point) const;
    // What hovering `point` shows; empty for nothing.
    QString tooltipAt(const QPointF& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {60, 60}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    double outerRadius() const;

    QList<Charts::PieSection> sections_;
    double hole_ = 40;
    int animationMs_ = 50;
    double progress_ = 1;
    Tooltip tooltip_;
    QVariantAnimation* animation_ = nullptr;
};
