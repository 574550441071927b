#pragma once
#include <QColor>
#include <QWidget>

// A horizontal bar with rounded ends, filled from the start edge.
class RoundedProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit RoundedProgressBar(QWidget* parent = nullptr);

    // Clamped to 0..1; anything not a number (a target of 0) counts as 0.
    void setValue(double value);
    double value() const { return value_; }
    // Empty colours follow the theme (primary on surface).
    void setColors(const QColor& fill, const QColor& track);
    void setBarHeight(int height);

    // The filled width of a bar `width` wide.
    static double fillWidth(double value, double width);

    QSize sizeHint() const override { return {120, barHeight_}; }
    QSize minimumSizeHint() const override { return {20, barHeight_}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double value_ = 0;
    int barHeight_ = 10;
    QColor fill_;
    QColor track_;
};
