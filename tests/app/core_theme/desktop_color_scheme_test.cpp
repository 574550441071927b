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

// A current portal: ReadOne and Read.
class FakeSettingsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QVariant value = 1u;
    bool silent = false;
    int readOneCalls = 0;
    QString asked;

public slots:
    QDBusVariant ReadOne(const QString& nameSpace, const QString& key, const QDBusMessage& message) {
        ++readOneCalls;
        if (silent) {
            message.setDelayedReply(true);  // never answered
            return {};
        }
        asked = nameSpace + QLatin1Char('/') + key;
        return QDBusVariant(value);
    }
    QDBusVariant Read(const QString&, const QString&) { return QDBusVariant(QVariant::fromValue(QDBusVariant(value))); }

signals:
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
};

// A portal before version 2: Read only, value wrapped twice.
class OldSettingsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QVariant value = 1u;
    int readCalls = 0;
public slots:
    QDBusVariant Read(const QString&, const QString&) {
        ++readCalls;
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value)));
    }
};

// A private bus daemon for one test, with no service activation, so nothing
// real answers in place of the fake portal.
class PrivateBus {
public:
    ~PrivateBus() { stop(); }

    // Empty text on success, else why it failed.
    QString start() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) return QStringLiteral("dbus-daemon is not installed");
        if (!dir_.isValid()) return QStringLiteral("no temporary directory");
        const QString config = dir_.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write the bus configuration");
        file.write(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig>\n"
            "  <type>session</type>\n"
            "  <listen>unix:dir=");
        file.write(QFile::encodeName(dir_.path()));
        file.write(
            "</listen>\n"
            "  <auth>EXTERNAL</auth>\n"
            "  <policy context=\"default\">\n"
            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "    <allow eavesdrop=\"true\"/>\n"
            "    <allow own=\"*\"/>\n"
            "  </policy>\n"
            "</busconfig>\n");
        file.close();
        process_.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"),
                                QStringLiteral("--nofork")});
        if (!process_.waitForStarted(5000)) return QStringLiteral("dbus-daemon did not start");
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(5000)) return QStringLiteral("dbus-daemon printed no address");
        }
        address_ = QString::fromUtf8(process_.readLine()).trimmed();
        return address_.isEmpty() ? QStringLiteral("dbus-daemon printed no address") : QString();
    }

    QDBusConnection connect(const QString& name) {
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

    void stop() {
        for (const QString& name : std::as_const(names_)) QDBusConnection::disconnectFromBus(name);
        names_.clear();
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000)) process_.kill();
            process_.waitForFinished(1000);
        }
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString address_;
    QStringList names_;
};

#define START_PRIVATE_BUS(bus)                                           \
    do {                                                                 \
        const QString why = (bus).start();                               \
        if (!why.isEmpty()) {                                            \
            if (qEnvironmentVariableIsSet("CI")) QFAIL(qPrintable(why)); \
            QSKIP(qPrintable(why));                                      \
        }                                                                \
    } while (false)

namespace {

bool servePortal(QDBusConnection& bus, QObject* portal) {
    return bus.registerObject(QString::fromLatin1(DesktopColorScheme::kPath), portal,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
           bus.registerService(QString::fromLatin1(DesktopColorScheme::kService));
}

using Scheme = DesktopColorScheme::Scheme;

}  // namespace

class DesktopColorSchemeTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { AppTheme::setCurrent(AppTheme::light(QColor::fromRgba(0xFFF44336u))); }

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
        QCOMPARE(answered.count(), 1);
        QCOMPARE(scheme.scheme(), expected);
        QCOMPARE(portal.readOneCalls, 1);
        QCOMPARE(portal.asked, QStringLiteral("org.freedesktop.appearance/color-scheme"));
    }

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
        QSignalSpy changed(&scheme, &DesktopColorScheme::schemeChanged);
        scheme.start();
        QTRY_VERIFY(scheme.hasAnswered());
        QCOMPARE(scheme.scheme(), Scheme::PreferLight);

        const QString ns = QStringLiteral("org.freedesktop.appearance");
        emit portal.SettingChanged(ns, QStringLiteral("color-scheme"), QDBusVariant(1u));
        QTRY_COMPARE(scheme.scheme(), Scheme::PreferDark);
        // Other settings are not ours.
        emit portal.SettingChanged(ns, QStringLiteral("accent-color"), QDBusVariant(2u));
        emit portal.SettingChanged(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"),
                                   QDBusVariant(2u));
        emit portal.SettingChanged(ns, QStringLiteral("color-scheme"), QDBusVariant(0u));
        QTRY_COMPARE(scheme.scheme(), Scheme::NoPreference);
        QCOMPARE(changed.count(), 3);  // light, dark, no preference
    }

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

        QDBusConnection portalBus = bus.connect(QStringLiteral("portal"));
        FakeSettingsPortal portal;
        portal.value = 1u;
        QVERIFY(servePortal(portalBus, &portal));
        QTRY_COMPARE(scheme.scheme(), Scheme::PreferDark);
        emit portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                                   QDBusVariant(2u));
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
        scheme.start(300);
        QTRY_VERIFY_WITH_TIMEOUT(scheme.hasAnswered(), 3000);
        QCOMPARE(scheme.scheme(), Scheme::NoPreference);
    }

    void withoutBusReadsLightAtOnce() {
        QTemporaryDir dir;
        QDBusConnection dead = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("nobody")), QStringLiteral("dead"));
        QVERIFY(!dead.isConnected());
        DesktopColorScheme scheme(dead);
        scheme.start();
        QVERIFY(scheme.hasAnswered());
        QCOMPARE(scheme.scheme(), Scheme::NoPreference);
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
        access.load = [] { return ThemeController::Values{}; };
        ThemeController controller(access, new DesktopColorScheme(bus.connect(QStringLiteral("client"))));
        QSignalSpy applied(&controller, &ThemeController::themeApplied);
        QVERIFY(!controller.isDarkShown());  // light until the desktop answers
        QTRY_VERIFY(controller.isDarkShown());
        QVERIFY(AppTheme::current().dark);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(Qt::black));

        emit portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                                   QDBusVariant(2u));
        QTRY_VERIFY(!controller.isDarkShown());
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor::fromRgb(0xFFDDDDDDu));

        controller.setThemeMode(ThemeController::Mode::dark);
        QVERIFY(controller.isDarkShown());
        const int before = applied.count();
        emit portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                                   QDBusVariant(1u));
        emit portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                                   QDBusVariant(2u));
        QTRY_COMPARE(controller.desktop()->scheme(), Scheme::PreferLight);
        QVERIFY(controller.isDarkShown());
        QCOMPARE(applied.count(), before);  // nothing re-applied for an explicit mode
    }
};

QTEST_MAIN(DesktopColorSchemeTest)
#include "desktop_color_scheme_test.moc"
