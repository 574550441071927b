#pragma once
#include "presentation/widgets/busy_indicator.h"

// The busy indicator of the loading overlay: five bars that rise and fall
// one after the other, like a wave.
class WaveIndicator : public BusyIndicator {
    Q_OBJECT
public:
    explicit WaveIndicator(QWidget* parent = nullptr, int size = 40);

    // Height of bar `bar` (0..4) as a share of the full height at animation
    // phase `phase` (0..1): between 0.4 and 1.
    static double barScale(int bar, double phase);

protected:
    void paintEvent(QPaintEvent* e) override;
};
