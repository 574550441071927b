#include "notify/dbus_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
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
      connection_(std::move(connection)) {}

bool DBusNotifier::deliver(const NotificationRequest& request) {
    if (!connection_.isConnected()) {
        const QString reason = connection_.lastError().message();
        Log::e(QStringLiteral("notification %1 not shown: no session bus%2")
                   .arg(request.id)
                   .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
        return false;
    }
    QVariantMap hints;
    if (!desktopEntry_.isEmpty()) hints.insert(QStringLiteral("desktop-entry"), desktopEntry_);

    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("Notify"));
    call << appName_ << quint32(0) << icon_ << request.title << request.body << QStringList() << hints
         << qint32(-1);
    const QDBusPendingCall pending = connection_.asyncCall(call);
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    const qint64 id = request.id;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [id](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<quint32> reply = *w;
        if (reply.isError())
            Log::e(QStringLiteral("notification %1 not shown: %2: %3")
                       .arg(id)
                       .arg(reply.error().name(), reply.error().message()));
        w->deleteLater();
    });
    return true;
}

}  // namespace notify
