/*
 * Sends desktop notifications as asynchronous Notify calls on one D-Bus connection and maps the
 * ids the service returns back to the requests that were shown. deliver stores each returned id in
 * shown_ and appends it to shownOrder_, which holds at most kRemembered ids with the oldest
 * evicted first. onClosed forgets an id, and onActionInvoked turns any action on a remembered id
 * into the activated signal. The constructor subscribes to the service's signals and watches for
 * the service registering, which calls reportAvailable, inherited from Notifier.
 */
#include "notify/dbus_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QVariantMap>

#include "logging/log.h"

namespace notify {

using logging::Log;

DBusNotifier::DBusNotifier(QString appName, QString icon, QString desktopEntry, QDBusConnection connection,
                           QObject* parent)
    : QObject(parent),
      appName_(std::move(appName)),
      icon_(std::move(icon)),
      desktopEntry_(std::move(desktopEntry)),
      connection_(std::move(connection)) {
    // Without a live bus nothing is subscribed or watched, and every later deliver fails at once
    // with the bus's last error.
    if (!connection_.isConnected()) return;
    const QString service = QString::fromLatin1(kService);
    const QString path = QString::fromLatin1(kPath);
    const QString iface = QString::fromLatin1(kInterface);
    if (!connection_.connect(service, path, iface, QStringLiteral("ActionInvoked"), this,
                             SLOT(onActionInvoked(uint, QString))))
        Log::w(QStringLiteral("clicks on notifications will not be seen: ActionInvoked not connected"));
    connection_.connect(service, path, iface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
    auto* watcher = new QDBusServiceWatcher(service, connection_, QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { reportAvailable(); });
}

void DBusNotifier::onActionInvoked(uint notificationId, const QString& actionKey) {
    const auto it = shown_.constFind(notificationId);
    // Another application's notification, or one shown before a restart.
    if (it == shown_.constEnd()) return;
    // Only the default action is offered, but any other key a service sends still counts as a
    // click; it is only logged.
    if (actionKey != QLatin1String("default"))
        Log::d(QStringLiteral("notification %1: action \"%2\" taken as a click").arg(it->id).arg(actionKey));
    const NotificationRequest request = *it;
    emit activated(request);
}

void DBusNotifier::onClosed(uint notificationId, uint /*reason*/) {
    // Ids that were never in shown_, such as another application's, leave shownOrder_ untouched.
    if (shown_.remove(notificationId) > 0) shownOrder_.removeOne(notificationId);
}

void DBusNotifier::deliver(const NotificationRequest& request, Done done) {
    if (!connection_.isConnected()) {
        const QString reason = connection_.lastError().message();
        // The bus error is appended only when it has text, giving "no session bus (reason)" or
        // just "no session bus".
        done(false, QStringLiteral("no session bus%1").arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
        return;
    }
    QVariantMap hints;
    if (!desktopEntry_.isEmpty()) hints.insert(QStringLiteral("desktop-entry"), desktopEntry_);

    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("Notify"));
    // The default action: a click on the notification itself.
    const QStringList actions{QStringLiteral("default"), QStringLiteral("Open")};
    // Arguments follow the Notify signature: replaces-id 0 asks for a new notification rather than
    // replacing one, and timeout -1 leaves expiry to the service.
    call << appName_ << quint32(0) << icon_ << request.title << request.body << actions << hints << qint32(-1);
    const QDBusPendingCall pending = connection_.asyncCall(call);
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request, done = std::move(done)](QDBusPendingCallWatcher* w) {
                // Deletion is deferred because the watcher is still emitting finished.
                w->deleteLater();
                const QDBusPendingReply<quint32> reply = *w;
                if (reply.isError()) {
                    done(false, QStringLiteral("%1: %2").arg(reply.error().name(), reply.error().message()));
                    return;
                }
                const uint shownId = reply.value();
                // An id the service reuses keeps its place in shownOrder_, so the order has no
                // duplicates, and only the request stored under it is replaced. With 200
                // remembered, the 201st id evicts the oldest from both containers.
                if (!shown_.contains(shownId)) shownOrder_.append(shownId);
                shown_.insert(shownId, request);
                while (shownOrder_.size() > kRemembered) shown_.remove(shownOrder_.takeFirst());
                done(true, QString());
            });
}

}  // namespace notify
