/*
 * Starts a private dbus-daemon for the whole case and connects to it under distinct names, so the
 * notifier under test and a fake notification service share one bus without touching the user's
 * session. Each test registers the fake at the standard notifications path and name on one
 * connection, builds a DBusNotifier on another, delivers a fixed request and waits with QTRY
 * macros while replies and signals arrive through the event loop. The tests cover the Notify
 * call's arguments, clicks mapped back to their request, a missing service that appears later, and
 * a bus that cannot be reached.
 */
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <optional>

#include "notify/dbus_notifier.h"
#include "support/fake_notification_service.h"

using testsupport::FakeNotificationService;

class DBusNotifierTest : public QObject {
    Q_OBJECT
private:
    // Started in initTestCase and stopped in cleanupTestCase, so a single daemon serves every
    // test.
    QProcess daemon_;
    // The bus address that the daemon prints as its first line on stdout; every connection in the
    // tests is made to it.
    QString address_;

    // The same request is used in every test: the id 600 and the payload are what
    // clickIsReportedWithItsRequest expects back, and the body ends in a non-ASCII sign given as
    // UTF-8 bytes, which must cross the bus unchanged.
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
            // A missing daemon fails the case when the CI variable is set and only skips it
            // elsewhere.
            if (qEnvironmentVariableIsSet("CI")) QFAIL("dbus-daemon is not installed (package dbus)");
            QSKIP("dbus-daemon is not installed (package dbus)");
        }
        // With --nofork the daemon stays the child process, which QProcess can stop later;
        // --print-address writes the address line that is read below.
        daemon_.start(program, {"--session", "--nofork", "--print-address"});
        QVERIFY2(daemon_.waitForStarted(), qPrintable(daemon_.errorString()));
        // Waits up to ten seconds for that first line.
        QTRY_VERIFY_WITH_TIMEOUT(daemon_.canReadLine(), 10000);
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        QVERIFY(!address_.isEmpty());
    }

    void cleanupTestCase() {
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            // The daemon is killed only if it has not exited within five seconds of the terminate
            // request.
            if (!daemon_.waitForFinished(5000)) daemon_.kill();
        }
    }

    void notifySendsTheCallArguments_data() {
        QTest::addColumn<QString>("desktopEntry");
        QTest::addColumn<QVariantMap>("hints");
        // With a desktop entry, the hints must carry it under desktop-entry; with an empty one,
        // the hints must be empty rather than hold an empty string.
        QTest::newRow("with desktop entry") << "morvik" << QVariantMap{{"desktop-entry", "morvik"}};
        QTest::newRow("without") << "" << QVariantMap{};
    }

    void notifySendsTheCallArguments() {
        QFETCH(QString, desktopEntry);
        QFETCH(QVariantMap, hints);
        // The data tag, with spaces replaced, gives each row its own connection names;
        // connectToBus returns the existing connection when a name is already in use, so reusing a
        // name across rows would return the earlier connection.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
        QDBusConnection service = QDBusConnection::connectToBus(address_, "service_" + tag);
        QVERIFY(service.isConnected());
        FakeNotificationService fake;
        // ExportAllSlots exposes the fake's slots as the methods of the notifications object.
        QVERIFY(service.registerObject("/org/freedesktop/Notifications", &fake, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService("org.freedesktop.Notifications"));

        QDBusConnection client = QDBusConnection::connectToBus(address_, "client_" + tag);
        QVERIFY(client.isConnected());
        notify::DBusNotifier notifier("Morvik", "morvik-icon", desktopEntry, client);
        std::optional<bool> shown;
        // The callback may run after deliver has returned, so the checks below wait with QTRY.
        notifier.deliver(request(), [&](bool ok, const QString&) { shown = ok; });
        QTRY_COMPARE(fake.calls.size(), 1);
        QTRY_VERIFY(shown.has_value());
        QVERIFY(*shown);

        const testsupport::NotifyCall& call = fake.calls.front();
        QCOMPARE(call.appName, QString("Morvik"));
        // The expected fixed arguments are replaces id 0, a single default action labelled Open,
        // and timeout -1.
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.icon, QString("morvik-icon"));
        QCOMPARE(call.summary, QString("Good morning"));
        QCOMPARE(call.body, QString("Plan your day \xe2\x98\x80"));
        QCOMPARE(call.actions, QStringList({"default", "Open"}));
        QCOMPARE(call.hints, hints);
        QCOMPARE(call.timeout, -1);

        // Both names are unregistered and disconnected so that the next row or test starts on
        // fresh connections.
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
        // The activated signal carries a NotificationRequest, so the type is registered for
        // QSignalSpy to store it and for value<> to convert it back.
        qRegisterMetaType<notify::NotificationRequest>();
        QSignalSpy clicked(&notifier, &notify::DBusNotifier::activated);
        // Sends a signal from the service connection, as the notification service would; the id
        // comes first, and the second argument is the action key for ActionInvoked or a reason for
        // NotificationClosed.
        auto emitSignal = [&](const char* name, uint id, const QVariant& second) {
            QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                             "org.freedesktop.Notifications", name);
            signal << id << second;
            QVERIFY(service.send(signal));
        };

        bool answered = false;
        notifier.deliver(request(), [&](bool, const QString&) { answered = true; });
        QTRY_COMPARE(fake.calls.size(), 1);
        QTRY_VERIFY(answered);  // the answer with the service's id has arrived
        // Id 99 was never returned to the notifier, so no click may be reported; the next signal
        // uses 1, which the test treats as the id the fake service answered with.
        emitSignal("ActionInvoked", 99, QString("default"));  // not ours
        emitSignal("ActionInvoked", 1, QString("default"));
        QTRY_COMPARE(clicked.size(), 1);
        const auto shown = clicked.first().first().value<notify::NotificationRequest>();
        QCOMPARE(shown.id, qint64(600));
        QCOMPARE(shown.payload, QString("{\"remindTime\":1,\"repeat\":1}"));

        // After NotificationClosed for id 1, the same click must be ignored; qWait gives any stray
        // delivery time to arrive before the count is checked again.
        emitSignal("NotificationClosed", 1, uint(2));
        emitSignal("ActionInvoked", 1, QString("default"));
        QTest::qWait(200);
        QCOMPARE(clicked.size(), 1);

        service.unregisterService("org.freedesktop.Notifications");
        service.unregisterObject("/org/freedesktop/Notifications");
        QDBusConnection::disconnectFromBus("service_click");
        QDBusConnection::disconnectFromBus("client_click");
    }

    // A bus without the service answers with an error; the notifier says
    // so and, once the service registers, reports itself available.
    void missingServiceIsRefusedThenComesBack() {
        QDBusConnection client = QDBusConnection::connectToBus(address_, "client_alone");
        QVERIFY(client.isConnected());
        // Precondition: nothing has claimed the notifications name on the private bus.
        QVERIFY(!client.interface()->isServiceRegistered("org.freedesktop.Notifications"));
        notify::DBusNotifier notifier("Morvik", "", "", client);
        int available = 0;
        // Counts availability reports; the count must stay zero while the service is missing and
        // become one after it registers.
        notifier.setOnAvailable([&] { ++available; });
        std::optional<bool> shown;
        QString why;
        notifier.deliver(request(), [&](bool ok, const QString& reason) {
            shown = ok;
            why = reason;
        });
        QTRY_VERIFY(shown.has_value());
        QVERIFY(!*shown);
        // The reason passes on the bus error name for an unknown service.
        QVERIFY2(why.contains("org.freedesktop.DBus.Error.ServiceUnknown"), qPrintable(why));
        QCOMPARE(available, 0);

        QDBusConnection service = QDBusConnection::connectToBus(address_, "service_late");
        FakeNotificationService fake;
        QVERIFY(service.registerObject("/org/freedesktop/Notifications", &fake, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService("org.freedesktop.Notifications"));
        // No deliver call is made in between, so the report can only come from the name being
        // registered.
        QTRY_COMPARE(available, 1);

        service.unregisterService("org.freedesktop.Notifications");
        service.unregisterObject("/org/freedesktop/Notifications");
        QDBusConnection::disconnectFromBus("service_late");
        QDBusConnection::disconnectFromBus("client_alone");
    }

    void noBusIsReportedAtOnce() {
        // The socket path cannot exist, so the connection fails immediately.
        QDBusConnection none = QDBusConnection::connectToBus("unix:path=/nonexistent/morvik-bus", "client_none");
        QVERIFY(!none.isConnected());
        notify::DBusNotifier notifier("Morvik", "", "", none);
        std::optional<bool> shown;
        QString why;
        notifier.deliver(request(), [&](bool ok, const QString& reason) {
            shown = ok;
            why = reason;
        });
        // Checked without QTRY: when there is no bus, the answer must arrive synchronously, inside
        // deliver.
        QVERIFY(shown.has_value());
        QVERIFY(!*shown);
        QVERIFY2(why.startsWith("no session bus"), qPrintable(why));
        QDBusConnection::disconnectFromBus("client_none");
    }
};

QTEST_GUILESS_MAIN(DBusNotifierTest)
#include "dbus_notifier_test.moc"
