#pragma once
// Stand-ins for the desktop's notification service.

#include <QList>
#include <stdexcept>

#include "notify/notifier.h"

namespace testsupport {

// Takes every notification and shows nothing.
class SilentNotifier final : public notify::Notifier {
public:
    void deliver(const notify::NotificationRequest&, Done done) override { done(true, QString()); }
};

// Keeps what it was asked to show; answers `answer` at once, or throws when
// told to. `comeBack` reports the service available again.
class RecordingNotifier final : public notify::Notifier {
public:
    void deliver(const notify::NotificationRequest& r, Done done) override {
        shown.append(r);
        if (throws) throw std::runtime_error("service gone");
        done(answer, answer ? QString() : QStringLiteral("refused"));
    }
    void comeBack() { reportAvailable(); }
    QList<notify::NotificationRequest> shown;
    bool answer = true;
    bool throws = false;
};

}  // namespace testsupport
