/*
 * Runs a throwaway D-Bus session daemon for one test and puts fake settings-portal objects on it,
 * so code that reads the colour scheme gets controlled answers. PrivateBus::start writes a bus
 * configuration into its own temporary folder, launches dbus-daemon with it and reads back the
 * address the daemon prints. connect opens named connections that stop closes before the daemon is
 * terminated. servePortal exports a portal object at the path and service name DesktopColorScheme
 * uses. The fakes count their calls: FakeSettingsPortal answers ReadOne with `value` wrapped once
 * and Read with it wrapped twice, or leaves ReadOne unanswered when `silent`; OldSettingsPortal
 * has Read only. START_PRIVATE_BUS turns a failed start into a skip, or into a failure under CI.
 */
#pragma once
// A private session bus with a fake settings portal on it, for the tests
// that follow the desktop's colour scheme without touching the real bus.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "core/theme/desktop_color_scheme.h"

namespace testsupport {

// A current portal: ReadOne and Read.
class FakeSettingsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Handed back by ReadOne as it is and by Read wrapped once more; a test sets it before the
    // call it wants answered.
    QVariant value = 1u;
    // While true, ReadOne replies to nothing, so the caller's own timeout path runs.
    bool silent = false;
    // Counts every ReadOne call, the unanswered ones too; `asked` is set only by calls that are
    // answered, as "namespace/key".
    int readOneCalls = 0;
    QString asked;

public slots:
    QDBusVariant ReadOne(const QString& nameSpace, const QString& key, const QDBusMessage& message) {
        ++readOneCalls;
        if (silent) {
            // With a delayed reply Qt sends nothing for the returned value, and nothing here sends
            // a reply later, so the call stays pending until the caller gives up.
            message.setDelayedReply(true);  // never answered
            return {};
        }
        asked = nameSpace + QLatin1Char('/') + key;
        return QDBusVariant(value);
    }
    // A QDBusVariant holding a QVariant that holds another QDBusVariant, so the reply carries a
    // variant inside a variant, as the old portal's Read does.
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
        // Counted before replying, so a test can check whether the code fell back to Read.
        ++readCalls;
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value)));
    }
};

// A private bus daemon for one test, with no service activation, so nothing
// real answers in place of the fake portal.
class PrivateBus {
public:
    // The named connections and the daemon process go with the object, so a test that returns
    // early leaves no bus behind.
    ~PrivateBus() { stop(); }

    // Empty text on success, else why it failed.
    QString start() {
        // Each failure is returned as text rather than reported here, so START_PRIVATE_BUS can
        // choose between a skip and a failure.
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) return QStringLiteral("dbus-daemon is not installed");
        if (!dir_.isValid()) return QStringLiteral("no temporary directory");
        const QString config = dir_.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write the bus configuration");
        // A session bus that listens on a socket in the temporary folder, takes EXTERNAL
        // authentication only and lets any connection own any name and send anywhere, so the fake
        // can claim the portal's service name.
        file.write(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig>\n"
            "  <type>session</type>\n"
            "  <listen>unix:dir=");
        // encodeName gives the path in the file system's encoding, as the daemon will open it.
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
        // --nofork keeps the daemon as this QProcess's child so stop can terminate it;
        // --print-address writes the bus address as one line on standard output.
        process_.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"),
                                QStringLiteral("--nofork")});
        if (!process_.waitForStarted(5000)) return QStringLiteral("dbus-daemon did not start");
        // Waits until a whole line is buffered; each wait may take up to 5 s, and a daemon silent
        // for that long makes start fail.
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(5000)) return QStringLiteral("dbus-daemon printed no address");
        }
        // trimmed() drops the line's newline, which would otherwise be part of the address handed
        // to connectToBus.
        address_ = QString::fromUtf8(process_.readLine()).trimmed();
        return address_.isEmpty() ? QStringLiteral("dbus-daemon printed no address") : QString();
    }

    QString address() const { return address_; }

    // The name is remembered for stop. Qt keeps connections by name, so a second connect with a
    // name already in use gives back that connection.
    QDBusConnection connect(const QString& name) {
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

    void stop() {
        // Connections are closed before the daemon is ended.
        for (const QString& name : std::as_const(names_)) QDBusConnection::disconnectFromBus(name);
        names_.clear();
        if (process_.state() != QProcess::NotRunning) {
            // terminate asks the daemon to end; if it has not finished within 3 s it is killed,
            // and the final wait lets the process be collected.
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

// The do/while(false) makes the macro one statement; QFAIL and QSKIP return from the enclosing
// function, so it belongs in the test function itself, before anything uses the bus.
#define START_PRIVATE_BUS(bus)                                           \
    do {                                                                 \
        const QString why = (bus).start();                               \
        if (!why.isEmpty()) {                                            \
            if (qEnvironmentVariableIsSet("CI")) QFAIL(qPrintable(why)); \
            QSKIP(qPrintable(why));                                      \
        }                                                                \
    } while (false)

// Puts `portal` on `bus` under the portal's name and path.
inline bool servePortal(QDBusConnection& bus, QObject* portal) {
    // The object is registered first; through && the service name is claimed only when that
    // succeeds. Exported slots make ReadOne and Read callable, exported signals expose
    // SettingChanged.
    return bus.registerObject(QString::fromLatin1(DesktopColorScheme::kPath), portal,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
           bus.registerService(QString::fromLatin1(DesktopColorScheme::kService));
}

}  // namespace testsupport
