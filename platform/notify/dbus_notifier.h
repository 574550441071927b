#pragma once
// Shows notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Each one carries the
// default action, so a click on it is reported (ActionInvoked) and handed
// on as `activated` with the request that was shown. When the service
// registers on the bus (it started late, or came back after a crash) the
// notifier reports itself available again.

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include "notify/notifier.h"

namespace notify {

class DBusNotifier final : public QObject, public Notifier {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";

    // `desktopEntry` names the application's .desktop file (without the
    // suffix) so the desktop can show its icon and settings; may be empty.
    DBusNotifier(QString appName, QString icon, QString desktopEntry,
                 QDBusConnection connection = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // Sends the call without waiting for the answer; `done` hears the
    // answer when it arrives, at once when there is no bus. Nothing is
    // logged here: the caller decides how often a failure is worth a line.
    void deliver(const NotificationRequest& request, Done done) override;

signals:
    // The user clicked a notification this notifier showed.
    void activated(const notify::NotificationRequest& request);

private slots:
    void onActionInvoked(uint notificationId, const QString& actionKey);
    void onClosed(uint notificationId, uint reason);

private:
    // What the service showed under its own ids, until it is closed; at
    // most kRemembered (the oldest go first).
    static constexpr int kRemembered = 200;
    QHash<uint, NotificationRequest> shown_;
    QList<uint> shownOrder_;

    QString appName_;
    QString icon_;
    QString desktopEntry_;
    QDBusConnection connection_;
};

}  // namespace notify
