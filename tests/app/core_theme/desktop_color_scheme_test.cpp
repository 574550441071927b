/*
 * Tests DesktopColorScheme against a fake settings portal served on a private D-Bus. The checks
 * cover how start() asks the portal without waiting, how the numeric colour-scheme value maps onto
 * Scheme, the NoPreference fallback when there is no portal, no bus or no reply, and how
 * SettingChanged is followed for the appearance colour-scheme key only. Each test starts its own
 * PrivateBus and opens separate "portal" and "client" connections, so replies and signals really
 * cross the bus. A ThemeController test checks that following the desktop updates AppTheme and the
 * application palette, while an explicit mode ignores it. The first and last tests depend on their
 * place in the file.
 */
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "core/theme/app_theme.h"
#include "core/theme/desktop_color_scheme.h"
#include "core/theme/theme_controller.h"
#include "support/private_bus.h"

using testsupport::FakeSettingsPortal;
using testsupport::OldSettingsPortal;
using testsupport::PrivateBus;
using testsupport::servePortal;

namespace {

using Scheme = DesktopColorScheme::Scheme;

// The portal telling its clients of a new colour scheme.
void announceScheme(FakeSettingsPortal& portal, uint value) {
    // Emitted on the object served on the bus, so the client receives a D-Bus signal with the
    // value wrapped in a variant, the form a portal sends.
    emit portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                               QDBusVariant(value));
}

}  // namespace

class DesktopColorSchemeTest : public QObject {
    Q_OBJECT
private slots:
    // Tests may change the process-wide current theme, as the ThemeController test does, so each
    // one ends by restoring a light theme built from this colour.
    void cleanup() { AppTheme::setCurrent(AppTheme::light(QColor::fromRgba(0xFFF44336u))); }

    // First in the file, so it runs before anything else in the process has
    // used the change signal's argument type: the subscription must not
    // depend on that.
    void firstSubscriptionOfTheProcessFollows() {
        PrivateBus bus;
        START_PRIVATE_BUS(bus);
        // The portal gets a connection of its own, apart from the client's, so its calls and
        // signals reach the client only through the bus.
        QDBusConnection portalBus = bus.connect(QStringLiteral("portal"));
        FakeSettingsPortal portal;
        portal.value = 2u;
        QVERIFY(servePortal(portalBus, &portal));
        DesktopColorScheme scheme(bus.connect(QStringLiteral("client")));
        scheme.start();
        // isFollowing is already true before any answer, so the change subscription is made by
        // start itself and not after the first reply.
        QVERIFY(scheme.isFollowing());
        QTRY_VERIFY(scheme.hasAnswered());
        // Only sent after the first answer, so reaching PreferDark proves the signal path works
        // and not just the initial read.
        announceScheme(portal, 1u);
        QTRY_COMPARE(scheme.scheme(), Scheme::PreferDark);
    }

    // Rows cover the three known values, a number outside them and a non-numeric value; the last
    // two both end as NoPreference, so 9 is neither dark nor light.
    void readsThePortalValue_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<Scheme>("expected");
        QTest::newRow("1 prefers dark") << QVariant(1u) << Scheme::PreferDark;
        QTest::newRow("2 prefers light") << QVariant(2u) << Scheme::PreferLight;
        QTest::newRow("0 no preference") << QVariant(0u) << Scheme::NoPreference;
        QTest::newRow("unknown number") << QVariant(9u) << Scheme::NoPreference;
        QTest::newRow("not a number") << QVariant(QStringLiteral("dark")) << Scheme::NoPreference;
    }
    void readsThePortalValue() {
        QFETCH(QVariant, value);
        QFETCH(Scheme, expected);
        PrivateBus bus;
        START_PRIVATE_BUS(bus);
        QDBusConnection portalBus = bus.connect(QStringLiteral("portal"));
        FakeSettingsPortal portal;
        portal.value = value;
        QVERIFY(servePortal(portalBus, &portal));

        DesktopColorScheme scheme(bus.connect(QStringLiteral("client")));
        QSignalSpy answered(&scheme, &DesktopColorScheme::answered);
        scheme.start();
        QVERIFY(!scheme.hasAnswered());  // asynchronous: start never waits
        QTRY_VERIFY(scheme.hasAnswered());
        // A single start emits answered once, after exactly one ReadOne call that names the
        // namespace and key joined by a slash.
        QCOMPARE(answered.count(), 1);
        QCOMPARE(scheme.scheme(), expected);
        QCOMPARE(portal.readOneCalls, 1);
        QCOMPARE(portal.asked, QStringLiteral("org.freedesktop.appearance/color-scheme"));
    }

    // With the older portal the value arrives through exactly one Read call and is mapped like a
    // ReadOne answer, here to PreferDark.
    void olderPortalIsReadThroughRead() {
        PrivateBus bus;
        START_PRIVATE_BUS(bus);
        QDBusConnection portalBus = bus.connect(QStringLiteral("portal"));
        OldSettingsPortal portal;
        QVERIFY(servePortal(portalBus, &portal));

        DesktopColorScheme scheme(bus.connect(QStringLiteral("client")));
        scheme.start();
        QTRY_VERIFY(scheme.hasAnswered());
        QCOMPARE(portal.readCalls, 1);
        QCOMPARE(scheme.scheme(), Scheme::PreferDark);
    }

    void followsTheChangeSignal() {
        PrivateBus bus;
        START_PRIVATE_BUS(bus);
        QDBusConnection portalBus = bus.connect(QStringLiteral("portal"));
        FakeSettingsPortal portal;
        portal.value = 2u;
        QVERIFY(servePortal(portalBus, &portal));

        DesktopColorScheme scheme(bus.connect(QStringLiteral("client")));
        // Counts every change: the first answer (light) counts as one, as do the later dark and
        // no-preference values.
        QSignalSpy changed(&scheme, &DesktopColorScheme::schemeChanged);
        scheme.start();
        QTRY_VERIFY(scheme.hasAnswered());
        QCOMPARE(scheme.scheme(), Scheme::PreferLight);

        const QString ns = QStringLiteral("org.freedesktop.appearance");
        emit portal.SettingChanged(ns, QStringLiteral("color-scheme"), QDBusVariant(1u));
        QTRY_COMPARE(scheme.scheme(), Scheme::PreferDark);
        // Other settings are not ours.
        emit portal.SettingChanged(ns, QStringLiteral("accent-color"), QDBusVariant(2u));
        // A matching key in another namespace is ignored too, as is accent-color above; neither
        // adds to the three changes counted below.
        emit portal.SettingChanged(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"),
                                   QDBusVariant(2u));
        emit portal.SettingChanged(ns, QStringLiteral("color-scheme"), QDBusVariant(0u));
        QTRY_COMPARE(scheme.scheme(), Scheme::NoPreference);
        QCOMPARE(changed.count(), 3);  // light, dark, no preference
    }

    // With nothing serving the portal the read fails, yet the scheme still answers, with
    // NoPreference, so prefersDark is false.
    void withoutPortalReadsLight() {
        PrivateBus bus;
        START_PRIVATE_BUS(bus);
        DesktopColorScheme scheme(bus.connect(QStringLiteral("client")));
        scheme.start();
        QTRY_VERIFY(scheme.hasAnswered());
        QCOMPARE(scheme.scheme(), Scheme::NoPreference);
        QVERIFY(!scheme.prefersDark());
    }

    // A portal that starts after us is read and followed once it is there.
    void portalStartedLaterIsFollowed() {
        PrivateBus bus;
        START_PRIVATE_BUS(bus);
        DesktopColorScheme scheme(bus.connect(QStringLiteral("client")));
        scheme.start();
        QTRY_VERIFY(scheme.hasAnswered());
        QCOMPARE(scheme.scheme(), Scheme::NoPreference);

        // The portal appears only after the first answer; the scheme must then read it (1, dark)
        // and follow its signals without another start call.
        QDBusConnection portalBus = bus.connect(QStringLiteral("portal"));
        FakeSettingsPortal portal;
        portal.value = 1u;
        QVERIFY(servePortal(portalBus, &portal));
        QTRY_COMPARE(scheme.scheme(), Scheme::PreferDark);
        announceScheme(portal, 2u);
        QTRY_COMPARE(scheme.scheme(), Scheme::PreferLight);
    }

    void silentPortalTimesOutToLight() {
        PrivateBus bus;
        START_PRIVATE_BUS(bus);
        QDBusConnection portalBus = bus.connect(QStringLiteral("portal"));
        FakeSettingsPortal portal;
        portal.silent = true;
        QVERIFY(servePortal(portalBus, &portal));

        DesktopColorScheme scheme(bus.connect(QStringLiteral("client")));
        // start is given 300 as its limit for the silent portal, far below the test's 3000 ms
        // wait, and the answer after that limit is NoPreference.
        scheme.start(300);
        QTRY_VERIFY_WITH_TIMEOUT(scheme.hasAnswered(), 3000);
        QCOMPARE(scheme.scheme(), Scheme::NoPreference);
    }

    void withoutBusReadsLightAtOnce() {
        QTemporaryDir dir;
        // A socket path inside a fresh temporary directory has no listener, so the connection
        // fails and start answers at once, without the event loop.
        QDBusConnection dead = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("nobody")), QStringLiteral("dead"));
        QVERIFY(!dead.isConnected());
        DesktopColorScheme scheme(dead);
        scheme.start();
        QVERIFY(scheme.hasAnswered());
        QCOMPARE(scheme.scheme(), Scheme::NoPreference);
        // Removes the named connection so the name "dead" does not stay registered in the process.
        QDBusConnection::disconnectFromBus(QStringLiteral("dead"));
    }

    // Mode "system" shows what the desktop prefers and follows its changes;
    // an explicit mode ignores it.
    void systemModeFollowsThePortal() {
        PrivateBus bus;
        START_PRIVATE_BUS(bus);
        QDBusConnection portalBus = bus.connect(QStringLiteral("portal"));
        FakeSettingsPortal portal;
        portal.value = 1u;
        QVERIFY(servePortal(portalBus, &portal));

        ThemeController::ProfileAccess access;
        // Default Values put the controller in the mode that follows the desktop, as the checks
        // below show.
        access.load = [] { return ThemeController::Values{}; };
        ThemeController controller(access, new DesktopColorScheme(bus.connect(QStringLiteral("client"))));
        QSignalSpy applied(&controller, &ThemeController::themeApplied);
        // Checked straight after construction: the desktop's answer arrives asynchronously, so the
        // light look is shown first.
        QVERIFY(!controller.isDarkShown());  // light until the desktop answers
        QTRY_VERIFY(controller.isDarkShown());
        QVERIFY(AppTheme::current().dark);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(Qt::black));

        announceScheme(portal, 2u);
        QTRY_VERIFY(!controller.isDarkShown());
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor::fromRgb(0xFFDDDDDDu));

        controller.setThemeMode(ThemeController::Mode::dark);
        QVERIFY(controller.isDarkShown());
        // Taken before two announcements; waiting for the final PreferLight ensures both were
        // handled, so any re-apply would show in the count.
        const int before = applied.count();
        announceScheme(portal, 1u);
        announceScheme(portal, 2u);
        QTRY_COMPARE(controller.desktop()->scheme(), Scheme::PreferLight);
        QVERIFY(controller.isDarkShown());
        QCOMPARE(applied.count(), before);  // nothing re-applied for an explicit mode
    }

    // Last in the file: the process's session bus is the one it first finds.
    // Made without a bus, the scheme connects to the session bus (on a thread
    // of its own) and reads and follows the portal there.
    void withoutABusTakesTheSessionBus() {
        PrivateBus bus;
        START_PRIVATE_BUS(bus);
        QDBusConnection portalBus = bus.connect(QStringLiteral("portal"));
        FakeSettingsPortal portal;
        portal.value = 1u;
        QVERIFY(servePortal(portalBus, &portal));
        // Must be set before the default-constructed scheme connects; the process keeps the
        // session bus it first finds, so no earlier test may have used it.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
        DesktopColorScheme scheme;
        scheme.start();
        QTRY_VERIFY(scheme.hasAnswered());
        QCOMPARE(scheme.scheme(), Scheme::PreferDark);
        QVERIFY(scheme.isFollowing());
        announceScheme(portal, 2u);
        QTRY_COMPARE(scheme.scheme(), Scheme::PreferLight);
    }
};

QTEST_MAIN(DesktopColorSchemeTest)
#include "desktop_color_scheme_test.moc"
