/*
 * Keeps a single NotificationScheduler behind a QPointer, so the pointer reads null once the
 * scheduler is deleted by stop or with the application object. start builds a D-Bus notifier from
 * the application's names and hands it to the two-argument start, which creates the scheduler,
 * records it, checks for a badge service and emits started. The schedule, cancel and list calls go
 * through running, which logs the operation and does nothing when no scheduler exists. Batch
 * brackets a group of changes with beginBatch and endBatch on whatever scheduler is current when
 * the batch is created.
 */
#include "core/notifications/notification_utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QTimeZone>
#include <QWidget>
#include <boost/json.hpp>

#include "core/host/host_services.h"
#include "core/log/log.h"
#include "jsonutil/json_util.h"
#include "notify/dbus_notifier.h"
#include "notify/notification_scheduler.h"
#include "timebase/clock.h"

namespace {

// Owned by the application object, so it goes before the event loop does.
QPointer<notify::NotificationScheduler>& current() {
    static QPointer<notify::NotificationScheduler> scheduler;
    return scheduler;
}

// operation appears only in the log line.
notify::NotificationScheduler* running(const char* operation) {
    notify::NotificationScheduler* s = current().data();
    if (!s) Log::e(QStringLiteral("notification service not started; %1 ignored").arg(QLatin1String(operation)));
    return s;
}

}  // namespace

// The keys must match those that CustomPendingNotificationRequest reads back. For example,
// remindTimeMs 5000 gives {"remindTime":5000,"repeat":n}, where n is the enum's integer value.
QString NotificationUtils::payload(qint64 remindTimeMs, NotificationRepeat repeat) {
    boost::json::object o;
    o["remindTime"] = remindTimeMs;
    o["repeat"] = static_cast<int>(repeat);
    return jsonutil::toQString(boost::json::value(std::move(o)));
}

// The fixed ranges are excluded and every other id counts as a task reminder. 600 and 105 give
// false, and so does 15003. 111, 250 and 0 give true.
bool NotificationUtils::isTaskReminderId(qint64 id) {
    if (id == kMorningReminderId || id == kEveningReminderId) return false;
    if (id >= kRestStartFirstId && id <= kRestStartLastId) return false;
    if (id >= kWorkStartFirstId && id <= kWorkStartLastId) return false;
    return id < kScheduleItemFirstId || id > kScheduleItemLastId;
}

NotificationEvents* NotificationUtils::events() {
    // Created on first use and never deleted, so listeners can connect before start runs.
    static NotificationEvents* events = new NotificationEvents();
    return events;
}

notify::Repeat NotificationUtils::toSchedulerRepeat(NotificationRepeat repeat) {
    switch (repeat) {
    case NotificationRepeat::daily: return notify::Repeat::Daily;
    case NotificationRepeat::weekly: return notify::Repeat::Weekly;
    case NotificationRepeat::none: break;
    }
    // none, and any value outside the listed cases, maps to Repeat::None.
    return notify::Repeat::None;
}

QString NotificationUtils::defaultFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("pending_notifications.json"));
}

void NotificationUtils::start() {
    if (isStarted()) return;
    // The name the desktop shows; the program name doubles as the icon and
    // desktop-entry name.
    const QString name = QCoreApplication::applicationName();
    const QString shown = QGuiApplication::applicationDisplayName();
    // An empty display name falls back to a fixed name. The application name is passed as the last
    // two arguments.
    auto notifier = std::make_shared<notify::DBusNotifier>(shown.isEmpty() ? QStringLiteral("morvik") : shown, name,
                                                           name);
    // Uses the notifier itself as the connection context, so the connection ends when the notifier
    // is destroyed.
    QObject::connect(notifier.get(), &notify::DBusNotifier::activated, notifier.get(),
                     [](const notify::NotificationRequest& r) { selected(r); });
    start(defaultFilePath(), std::move(notifier));
}

void NotificationUtils::start(const QString& filePath, std::shared_ptr<notify::Notifier> notifier) {
    if (isStarted()) {
        Log::w(QStringLiteral("notification service already started"));
        return;
    }
    // Every repetition keeps the wall clock of this zone.
    Log::d(QStringLiteral("local time zone: %1").arg(QString::fromUtf8(QTimeZone::systemTimeZoneId())));

    // Parented to the application object, which deletes it on shutdown.
    auto* scheduler = new notify::NotificationScheduler(filePath, std::move(notifier), QCoreApplication::instance());
    // A delivery is only logged here.
    QObject::connect(scheduler, &notify::NotificationScheduler::delivered, scheduler,
                     [](const notify::NotificationRequest& r) {
                         Log::s(QStringLiteral("didReceiveLocalNotificationSubject"));
                         Log::d(QStringLiteral("notification %1 shown").arg(r.id));
                     });
    // Recorded before started is emitted, so listeners already see isStarted as true and can
    // schedule.
    current() = scheduler;

    // The result is only logged; it changes nothing about how the service runs.
    const hostabi::ServiceResult badge = HostServices::invoke(hostabi::keys::kBadges, QStringLiteral("isSupported"));
    if (badge.ok())
        Log::d(QStringLiteral("application badge supported: %1").arg(badge.value.toBool() ? "true" : "false"));
    else
        Log::d(QStringLiteral("application badges are unsupported on this platform"));
    // Desktop notifications need no permission.
    emit events()->started();
}

// Any failure from the host service returns false after logging the count.
bool NotificationUtils::updateBadge(int openToday) {
    const hostabi::ServiceResult set =
        HostServices::invoke(hostabi::keys::kBadges, QStringLiteral("updateBadgeCount"), {{QStringLiteral("count"), openToday}});
    if (set.ok()) {
        Log::d(QStringLiteral("application badge set to %1").arg(openToday));
        return true;
    }
    Log::d(QStringLiteral("application badge not set (no badge service): %1 open event(s) today").arg(openToday));
    return false;
}

void NotificationUtils::stop() {
    // Deleting a null pointer does nothing, so calling stop before start is harmless.
    delete current().data();
    current() = nullptr;
}

void NotificationUtils::selected(const notify::NotificationRequest& request) {
    Log::d(QStringLiteral("notification payload: %1").arg(request.payload));
    Log::s(QStringLiteral("selectNotificationSubject"));
    // The window comes to the front; no page is opened.
    if (QWidget* window = HostServices::mainWindow()) {
        // Climbs to the top-level window, in case mainWindow returns an inner widget.
        window = window->window();
        // A minimised window is restored first; otherwise raise and activateWindow would leave it
        // hidden.
        if (window->isMinimized()) window->showNormal();
        window->show();
        window->raise();
        window->activateWindow();
    }
}

bool NotificationUtils::isStarted() { return current() != nullptr; }

// Gives false when the service has not started.
bool NotificationUtils::pendingListLost() { return current() && current()->listLost(); }

notify::NotificationScheduler* NotificationUtils::scheduler() { return current().data(); }

void NotificationUtils::schedule(qint64 id, const QString& title, const QString& body, const QDateTime& time,
                                 NotificationRepeat repeat) {
    notify::NotificationScheduler* s = running("schedule");
    if (!s) return;
    if (!time.isValid()) {
        Log::e(QStringLiteral("notification %1 not scheduled: invalid time").arg(id));
        return;
    }
    // The payload keeps this exact time, while the firing time gets one extra second added.
    const qint64 remindTime = time.toMSecsSinceEpoch();
    notify::NotificationRequest request;
    request.id = id;
    request.title = title;
    request.body = body;
    request.payload = payload(remindTime, repeat);
    // One second after the requested time, as every reminder has always
    // fired; the payload keeps the requested time itself.
    request.fireAtMs = remindTime + 1000;
    // The zone is stored on each request, so that its repetitions follow that zone's wall clock.
    request.timeZoneId = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    request.repeat = toSchedulerRepeat(repeat);
    // The past check uses the firing time, so a time up to one second ago is still planned. For
    // example, with time T and now T+500, fireAtMs is T+1000, which is not past, so it gets
    // scheduled.
    if (request.fireAtMs < timebase::Clock::instance().nowMs()) return;
    // Throws nothing: a pending list it could not save is logged there.
    s->schedule(std::move(request));
}

// Captures the current scheduler once. If the service starts after the batch is created, the batch
// does nothing. If the scheduler is deleted first, the QPointer clears and endBatch is skipped.
NotificationUtils::Batch::Batch() : scheduler_(current()) {
    if (scheduler_) scheduler_->beginBatch();
}

NotificationUtils::Batch::~Batch() {
    if (scheduler_) scheduler_->endBatch();
}

void NotificationUtils::cancelNotification(qint64 id) {
    if (notify::NotificationScheduler* s = running("cancel")) s->cancel(id);
}

void NotificationUtils::cancelAll() {
    if (notify::NotificationScheduler* s = running("cancel all")) s->cancelAll();
}

// Without a running scheduler the list stays empty, and 0 is logged.
QList<notify::NotificationRequest> NotificationUtils::checkPendingNotificationRequests() {
    QList<notify::NotificationRequest> list;
    if (notify::NotificationScheduler* s = running("listing")) list = s->pending();
    Log::d(QStringLiteral("%1 pending notification requests").arg(list.size()));
    return list;
}
