#pragma once
#include <QColor>
#include <QWidget>

class QVariantAnimation;

// The busy indicator of the loading overlay: five bars that rise and fall
// one after the other, like a wave.
class WaveIndicator : public QWidget {
    Q_OBJECT
public:
    explicit WaveIndicator(QWidget* parent = nullptr, int size = 40);

    void setColor(const QColor& color);
    QColor color() const { return color_; }
    QSize sizeHint() const override { return {size_, size_}; }

    // Height of bar `bar` (0..4) as a share of the full height at animation
    // phase `phase` (0..1): between 0.4 and 1.
    static double barScale(int bar, double phase);

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    int size_;
    QColor color_ = Qt::white;
    double phase_ = 0;
    QVariantAnimation* animation_;
};
