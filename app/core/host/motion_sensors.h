#pragma once
#include <QObject>

// The user-accelerometer stream of the host (acceleration without gravity,
// in m/s² on three axes) under the "motion_sensors" service. The desktop
// host links no sensor, so on this system the stream has no source: a watch
// can be started and simply receives nothing. A host that has a sensor, or a
// test, feeds the readings through `deliver`. The wiring registers the one
// stream of the process in the registry (Get).
class MotionSensors : public QObject {
    Q_OBJECT
public:
    MotionSensors() = default;
    // The registered stream.
    static MotionSensors& instance();

    // Whether the host provides the service at all.
    static bool isAvailable();

    // Starts or ends the host's stream for one watcher; readings come
    // through `userAccelerometer` while at least one watch runs.
    void startWatch();
    void endWatch();
    int watchCount() const { return watches_; }

    // A reading from the host's source.
    void deliver(double x, double y, double z);

signals:
    void userAccelerometer(double x, double y, double z);

private:
    int watches_ = 0;
    bool toldMissing_ = false;
};
