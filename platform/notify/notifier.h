#pragma once
// Where a due notification is shown. Showing may take a while (a call over
// the session bus), so the notifier answers through a callback: shown, or
// not and why. The scheduler keeps what was not shown and offers it again
// when the notifier says its service may be back.

#include <QString>
#include <functional>

#include "notify/notification_request.h"

namespace notify {

class Notifier {
public:
    // Called once per delivery, at once or later: whether the request was
    // shown, and when not, why.
    using Done = std::function<void(bool shown, const QString& why)>;

    virtual ~Notifier() = default;
    // Hands `request` on to be shown now; `done` tells the outcome. It may
    // be called before deliver returns.
    virtual void deliver(const NotificationRequest& request, Done done) = 0;

    // `onAvailable` runs whenever the service that shows notifications may
    // have come back (it appeared on the bus, say).
    void setOnAvailable(std::function<void()> onAvailable) { onAvailable_ = std::move(onAvailable); }

protected:
    void reportAvailable() {
        if (onAvailable_) onAvailable_();
    }

private:
    std::function<void()> onAvailable_;
};

}  // namespace notify
