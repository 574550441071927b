#pragma once
// Where a due notification is shown. The scheduler treats every delivery as
// done, whatever the answer, so a missing notification service never makes
// it retry in a loop.

#include "notify/notification_request.h"

namespace notify {

class Notifier {
public:
    virtual ~Notifier() = default;
    // Shows `request` now; false when it could not be handed on (already
    // logged by the notifier).
    virtual bool deliver(const NotificationRequest& request) = 0;
};

}  // namespace notify
