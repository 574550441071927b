#pragma once
#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A busy indicator: a pac-man whose mouth opens and closes while dots roll
// into it from the right. Animates only while shown.
class PacmanIndicator : public QWidget {
    Q_OBJECT
public:
    explicit PacmanIndicator(QWidget* parent = nullptr, int size = 30);

    void setColor(const QColor& color);
    QColor color() const { return color_; }
    QSize sizeHint() const override { return {size_, size_}; }
    bool isAnimating() const;

    // Half the mouth's opening, in degrees, at animation phase `phase`
    // (0..1): wide open (40) at 0 and 1, shut at 0.5.
    static double mouthHalfAngle(double phase);

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    int size_;
    QColor color_ = Qt::black;
    double phase_ = 0;
    QVariantAnimation* animation_;
};
