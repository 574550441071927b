#pragma once
#include "presentation/widgets/busy_indicator.h"

// A busy indicator: a pac-man whose mouth opens and closes while dots roll
// into it from the right.
class PacmanIndicator : public BusyIndicator {
    Q_OBJECT
public:
    explicit PacmanIndicator(QWidget* parent = nullptr, int size = 30);

    // Half the mouth's opening, in degrees, at animation phase `phase`
    // (0..1): wide open (40) at 0 and 1, shut at 0.5.
    static double mouthHalfAngle(double phase);

protected:
    void paintEvent(QPaintEvent* e) override;
};
