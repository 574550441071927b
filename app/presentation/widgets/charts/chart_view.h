#pragma once
#include <QString>
#include <QWidget>
#include <functional>

class QVariantAnimation;

// What the charts share: they grow in from nothing on each new set of
// values, and hovering a part (a bar, a section) shows that part's tooltip.
class ChartView : public QWidget {
    Q_OBJECT
public:
    using Tooltip = std::function<QString(int index)>;

    // Texts of the parts' tooltips; none shows nothing.
    void setTooltip(Tooltip tooltip) { tooltip_ = std::move(tooltip); }
    // What hovering `point` shows; empty for nothing.
    QString tooltipAt(const QPointF& point) const;

protected:
    explicit ChartView(QWidget* parent);

    // The part under `point`, or -1.
    virtual int partAt(const QPointF& point) const = 0;
    // Starts the growth over `ms`; 0 shows the whole at once.
    void growIn(int ms);
    // How far it has grown: 0 nothing, 1 the whole.
    double progress() const { return progress_; }

    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    Tooltip tooltip_;
    double progress_ = 1;
    QVariantAnimation* animation_ = nullptr;
};
