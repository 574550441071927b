#pragma once
#include <QColor>
#include <QWidget>

class QVariantAnimation;

// What the busy indicators share: a square of a fixed size, drawn by the
// subclass in one colour at a phase that runs from 0 to 1 once a cycle,
// over and over. Animates only while shown.
class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    QSize sizeHint() const override { return {size_, size_}; }
    bool isAnimating() const;

protected:
    BusyIndicator(QWidget* parent, int size, int cycleMs, const QColor& color);

    // Where the cycle stands: 0 at its start, up to 1 at its end.
    double phase() const { return phase_; }

    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    int size_;
    QColor color_;
    double phase_ = 0;
    QVariantAnimation* animation_;
};
