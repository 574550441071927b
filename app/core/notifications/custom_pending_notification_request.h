#pragma once
// Texts of a pending notification for the pending-notification list, read
// back from its payload {"remindTime": ms, "repeat": index}. Every getter
// gives 0 or the empty text when the payload is absent, empty or unreadable.

#include <QString>

#include "notify/notification_request.h"

class CustomPendingNotificationRequest {
public:
    // The requested time, in milliseconds since the epoch.
    static qint64 remindTimestamp(const notify::NotificationRequest& request);
    // Weekday, month, day and time in the current language ("Mon Jun01 09:09").
    static QString remindTimeText(const notify::NotificationRequest& request);
    // "HH:mm".
    static QString remindTimeText2(const notify::NotificationRequest& request);
    // The translated short weekday ("mon" … "sun").
    static QString remindTimeText3(const notify::NotificationRequest& request);
    // How the reminder repeats, for the row's right-hand side.
    static QString remindText(const notify::NotificationRequest& request);
};
