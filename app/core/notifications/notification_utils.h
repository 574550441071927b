#pragma once
// The application's one access to local notifications: starts the scheduler,
// plans a notification by id at a time with an optional daily or weekly
// repetition, cancels, and lists what is pending. Also the plan of ids that
// every part of the application follows.
//
// Everything runs on the UI thread and answers at once (the scheduler is our
// own and local); failures are logged here and never reach the caller.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "core/constants/app_enums.h"
#include "notify/notification_request.h"
#include "notify/notifier.h"

namespace notify {
class NotificationScheduler;
}

// What the notification service reports.
class NotificationEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The service has started (after the privacy consent): what could not
    // be planned or cancelled before can be now.
    void started();
};

class NotificationUtils {
public:
    // The id plan.
    static constexpr qint64 kMorningReminderId = 600;
    static constexpr qint64 kEveningReminderId = 601;
    // Focus timer: a rest period starts (100 + i at the end of work period i).
    static constexpr qint64 kRestStartFirstId = 100;
    static constexpr qint64 kRestStartLastId = 110;
    // Focus timer: a work period starts (200 + i at the end of rest period i).
    static constexpr qint64 kWorkStartFirstId = 200;
    static constexpr qint64 kWorkStartLastId = 210;
    // Schedule items: 10000 + 1000 × weekday index + item index.
    static constexpr qint64 kScheduleItemFirstId = 10000;
    static constexpr qint64 kScheduleItemLastId = 19999;

    // An event's reminder: its creation time in whole seconds (rounded
    // towards zero). 64-bit, so it stays right after 2038.
    static qint64 taskReminderId(qint64 createdTimeMs) { return createdTimeMs / 1000; }
    // Whether `id` is an event's reminder: any id outside the fixed ones.
    static bool isTaskReminderId(qint64 id);
    static qint64 restStartId(int workPeriod) { return kRestStartFirstId + workPeriod; }
    static qint64 workStartId(int restPeriod) { return kWorkStartFirstId + restPeriod; }
    // `weekdayIndex`: 0 every day, 1 Monday … 7 Sunday; `itemIndex`: the
    // item's position in its schedule.
    static qint64 scheduleItemId(int weekdayIndex, int itemIndex) {
        return kScheduleItemFirstId + 1000 * qint64(weekdayIndex) + itemIndex;
    }

    // The payload of every notification: {"remindTime": ms, "repeat": index}.
    static QString payload(qint64 remindTimeMs, NotificationRepeat repeat);
    // The scheduler's form of a repetition.
    static notify::Repeat toSchedulerRepeat(NotificationRepeat repeat);

    // Starts the service: the pending requests in "pending_notifications.json"
    // beside the settings, shown through the desktop's notification service.
    // Called once, after the privacy consent; a second call does nothing.
    static void start();
    // The same over `filePath` and `notifier` (tests, other front ends).
    static void start(const QString& filePath, std::shared_ptr<notify::Notifier> notifier);
    // Drops the running scheduler (the file stays); for tests and shutdown.
    static void stop();
    static bool isStarted();
    // Tells when the service starts.
    static NotificationEvents* events();
    // The user clicked a shown notification: its payload is logged and the
    // window comes to the front.
    static void selected(const notify::NotificationRequest& request);
    // Whether the started service found its stored list damaged (moved aside
    // or partly unreadable): the planned notifications must be planned again
    // from the records and settings.
    static bool pendingListLost();
    static QString defaultFilePath();

    // Plans notification `id` at `time` plus one second, replacing a pending
    // one of that id. A time already past plans nothing and says nothing, so
    // repeating ones must be given their next occurrence.
    static void schedule(qint64 id, const QString& title, const QString& body, const QDateTime& time,
                         NotificationRepeat repeat = NotificationRepeat::none);

    // Removes the pending notification `id`; harmless when there is none.
    static void cancelNotification(qint64 id);
    static void cancelAll();
    // While one lives, the changes above write the pending list once, when
    // the last one ends (see NotificationScheduler::beginBatch).
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        QPointer<notify::NotificationScheduler> scheduler_;
    };
    // The pending notifications, soonest first.
    static QList<notify::NotificationRequest> checkPendingNotificationRequests();

    // Sets the application badge to `openToday`, the number of today's open
    // events, through the host's badge service when one is registered;
    // without one (this desktop) the count is only logged. Answers whether a
    // badge service took it.
    static bool updateBadge(int openToday);

    // The running scheduler, or nullptr before `start`.
    static notify::NotificationScheduler* scheduler();
};
