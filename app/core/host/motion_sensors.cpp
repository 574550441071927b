/*
 * Counts watchers so that the host stream starts on the first startWatch and stops when the last
 * endWatch brings the count back to zero; readings pass through deliver only while a watch runs.
 */
#include "core/host/motion_sensors.h"

#include "core/get/get.h"
#include "core/host/host_services.h"
#include "core/log/log.h"

namespace {
const QString kService = QString::fromLatin1(hostabi::keys::kMotionSensors);
}

MotionSensors& MotionSensors::instance() { return Get::require<MotionSensors>(); }

bool MotionSensors::isAvailable() { return HostServices::hasHandler(kService); }

void MotionSensors::startWatch() {
    // Post-increment: only the call that moves the count from 0 to 1 asks the host, and the count
    // rises even when the host fails.
    if (watches_++ > 0) return;
    const auto answer = HostServices::invoke(kService, QStringLiteral("startUserAccelerometer"));
    if (!answer.ok() && !toldMissing_) {
        // Said once: strict mode goes on without readings.
        toldMissing_ = true;
        Log::i(QStringLiteral("no motion sensor on this system (%1); strict mode will not notice movement")
                   .arg(answer.error));
    }
}

void MotionSensors::endWatch() {
    if (watches_ == 0) return;
    if (--watches_ > 0) return;
    HostServices::invoke(kService, QStringLiteral("stopUserAccelerometer"));
}

void MotionSensors::deliver(double x, double y, double z) {
    if (watches_ > 0) emit userAccelerometer(x, y, z);
}
