#pragma once
// Stand-ins for the desktop's notification service.

#include <QList>
#include <stdexcept>

#include "notify/notifier.h"

namespace testsupport {

// Takes every notification and shows nothing.
class SilentNotifier final : public notify::Notifier {
public:
    bool deliver(const notify::NotificationRequest&) override { return true; }
};

// Keeps what it was asked to show; answers `answer`, or throws when told to.
class RecordingNotifier final : public notify::Notifier {
public:
    bool deliver(const notify::NotificationRequest& r) override {
        shown.append(r);
        if (throws) throw std::runtime_error("service gone");
        return answer;
    }
    QList<notify::NotificationRequest> shown;
    bool answer = true;
    bool throws = false;
};

}  // namespace testsupport
