#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "notify/dbus_notifier.h"

namespace {

struct NotifyCall {
    QString appName;
    uint replacesId = 0;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
};

}  // namespace

// A stand-in for the desktop's notification service that records each call.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<NotifyCall> calls;

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        calls.append({appName, replacesId, icon, summary, body, actions, hints, timeout});
        return uint(calls.size());
    }
};

class DBusNotifierTest : public QObject {
    Q_OBJECT
private:
    QProcess daemon_;
    QString address_;

    notify::NotificationRequest request() const {
        notify::NotificationRequest r;
        r.id = 600;
        r.title = "Good morning";
        r.body = "Plan your day \xe2\x98\x80";
        r.payload = "{\"remindTime\":1,\"repeat\":1}";
        return r;
    }

private Q_SLOTS:
    void initTestCase() {
        const QString program = QStandardPaths::findExecutable("dbus-daemon");
        if (program.isEmpty()) {
            if (qEnvironmentVariableIsSet("CI")) QFAIL("dbus-daemon is not installed (package dbus)");
            QSKIP("dbus-daemon is not installed (package dbus)");
        }
        daemon_.start(program, {"--session", "--nofork", "--print-address"});
        QVERIFY2(daemon_.waitForStarted(), qPrintable(daemon_.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(daemon_.canReadLine(), 10000);
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        QVERIFY(!address_.isEmpty());
    }

    void cleanupTestCase() {
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(5000)) daemon_.kill();
        }
    }

    void notifySendsTheCallArguments_data() {
        QTest::addColumn<QString>("desktopEntry");
        QTest::addColumn<QVariantMap>("hints");
        QTest::newRow("with desktop entry") << "morvik" << QVariantMap{{"desktop-entry", "morvik"}};
        QTest::newRow("without") << "" << QVariantMap{};
    }

    void notifySendsTheCallArguments() {
        QFETCH(QString, desktopEntry);
        QFETCH(QVariantMap, hints);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
        QDBusConnection service = QDBusConnection::connectToBus(address_, "service_" + tag);
        QVERIFY(service.isConnected());
        FakeNotificationService fake;
        QVERIFY(service.registerObject("/org/freedesktop/Notifications", &fake, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService("org.freedesktop.Notifications"));

        QDBusConnection client = QDBusConnection::connectToBus(address_, "client_" + tag);
        QVERIFY(client.isConnected());
        notify::DBusNotifier notifier("Morvik", "morvik-icon", desktopEntry, client);
        QVERIFY(notifier.deliver(request()));
        QTRY_COMPARE(fake.calls.size(), 1);

        const NotifyCall& call = fake.calls.front();
        QCOMPARE(call.appName, QString("Morvik"));
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.icon, QString("morvik-icon"));
        QCOMPARE(call.summary, QString("Good morning"));
        QCOMPARE(call.body, QString("Plan your day \xe2\x98\x80"));
        QCOMPARE(call.actions, QStringList({"default", "Open"}));
        QCOMPARE(call.hints, hints);
        QCOMPARE(call.timeout, -1);

        service.unregisterService("org.freedesktop.Notifications");
        service.unregisterObject("/org/freedesktop/Notifications");
        QDBusConnection::disconnectFromBus("service_" + tag);
        QDBusConnection::disconnectFromBus("client_" + tag);
    }

    // A click on a shown notification (the service's ActionInvoked) comes
    // back with the request it showed; clicks on notifications of others,
    // or on one already closed, do not.
    void clickIsReportedWithItsRequest() {
        QDBusConnection service = QDBusConnection::connectToBus(address_, "service_click");
        FakeNotificationService fake;
        QVERIFY(service.registerObject("/org/freedesktop/Notifications", &fake, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService("org.freedesktop.Notifications"));
        QDBusConnection client = QDBusConnection::connectToBus(address_, "client_click");
        notify::DBusNotifier notifier("Morvik", "", "", client);
        qRegisterMetaType<notify::NotificationRequest>();
        QSignalSpy clicked(&notifier, &notify::DBusNotifier::activated);
        auto emitSignal = [&](const char* name, uint id, const QVariant& second) {
            QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                             "org.freedesktop.Notifications", name);
            signal << id << second;
            QVERIFY(service.send(signal));
        };

        QVERIFY(notifier.deliver(request()));
        QTRY_COMPARE(fake.calls.size(), 1);
        QTest::qWait(100);                                    // the answer with the service's id has arrived
        emitSignal("ActionInvoked", 99, QString("default"));  // not ours
        emitSignal("ActionInvoked", 1, QString("default"));
        QTRY_COMPARE(clicked.size(), 1);
        const auto shown = clicked.first().first().value<notify::NotificationRequest>();
        QCOMPARE(shown.id, qint64(600));
        QCOMPARE(shown.payload, QString("{\"remindTime\":1,\"repeat\":1}"));

        emitSignal("NotificationClosed", 1, uint(2));
        emitSignal("ActionInvoked", 1, QString("default"));
        QTest::qWait(200);
        QCOMPARE(clicked.size(), 1);

        service.unregisterService("org.freedesktop.Notifications");
        service.unregisterObject("/org/freedesktop/Notifications");
        QDBusConnection::disconnectFromBus("service_click");
        QDBusConnection::disconnectFromBus("client_click");
    }

    void missingServiceIsLoggedNotFatal() {
        QDBusConnection client = QDBusConnection::connectToBus(address_, "client_alone");
        QVERIFY(client.isConnected());
        QVERIFY(!client.interface()->isServiceRegistered("org.freedesktop.Notifications"));
        {
            notify::DBusNotifier notifier("Morvik", "", "", client);
            QVERIFY(notifier.deliver(request()));
            // The error answer arrives and is logged; nothing else happens.
            QTest::qWait(200);
        }
        QDBusConnection::disconnectFromBus("client_alone");
    }

    void noBusIsReportedAtOnce() {
        QDBusConnection none = QDBusConnection::connectToBus("unix:path=/nonexistent/morvik-bus", "client_none");
        QVERIFY(!none.isConnected());
        notify::DBusNotifier notifier("Morvik", "", "", none);
        QVERIFY(!notifier.deliver(request()));
        QDBusConnection::disconnectFromBus("client_none");
    }
};

QTEST_GUILESS_MAIN(DBusNotifierTest)
#include "dbus_notifier_test.moc"
