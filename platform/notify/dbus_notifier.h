#pragma once
// Shows notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus).

#include <QDBusConnection>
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

    // Sends the call without waiting for the answer; a failed answer is
    // logged when it arrives.
    bool deliver(const NotificationRequest& request) override;

private:
    QString appName_;
    QString icon_;
    QString desktopEntry_;
    QDBusConnection connection_;
};

}  // namespace notify
