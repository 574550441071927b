#include "core/theme/desktop_color_scheme.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QThread>
#include <memory>

#include "core/log/log.h"

namespace {

// Read() of older portals wraps the value in one more variant; ReadOne()
// does not. Unwrap all layers.
QVariant unwrap(QVariant value) {
    for (int depth = 0; depth < 4 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    return value;
}

}  // namespace

DesktopColorScheme::DesktopColorScheme(QObject* parent) : QObject(parent) {}

DesktopColorScheme::DesktopColorScheme(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {}

DesktopColorScheme::Scheme DesktopColorScheme::fromPortalValue(const QVariant& value) {
    bool ok = false;
    const uint number = unwrap(value).toUInt(&ok);
    if (!ok) return Scheme::NoPreference;
    switch (number) {
    case 1: return Scheme::PreferDark;
    case 2: return Scheme::PreferLight;
    default: return Scheme::NoPreference;
    }
}

void DesktopColorScheme::start(int timeoutMs) {
    if (started_) return;
    started_ = true;
    timeoutMs_ = timeoutMs;
    if (bus_) {
        follow();
        return;
    }
    // Connecting to the session bus waits for the bus to answer (and for
    // Qt's bus thread to start): it is done on a thread of its own, so the
    // window's first frame does not wait for it. The thread touches only
    // what it is handed, and ends on its own should this object go first.
    auto connected = std::make_shared<std::optional<QDBusConnection>>();
    QThread* thread = QThread::create([connected] { *connected = QDBusConnection::sessionBus(); });
    thread->setObjectName(QStringLiteral("session bus"));
    connect(thread, &QThread::finished, this, [this, connected] {
        bus_ = *connected;
        follow();
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void DesktopColorScheme::follow() {
    if (!bus_ || !bus_->isConnected()) {
        Log::d(QStringLiteral("no session bus: the desktop colour scheme reads as light"));
        finishFirstRead();
        return;
    }
    watcher_ = new QDBusServiceWatcher(QString::fromLatin1(kService), *bus_, QDBusServiceWatcher::WatchForRegistration,
                                       this);
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, &DesktopColorScheme::onPortalRegistered);
    subscribe();
    read("ReadOne");
}

void DesktopColorScheme::subscribe() {
    if (subscribed_) return;
    // The slot's argument type must be known by name before the first
    // connect, or the connect fails while nothing else in the process has
    // used the type yet.
    qRegisterMetaType<QDBusVariant>();
    // Bound to the portal's name, so only the portal's own signal counts.
    subscribed_ = bus_->connect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                               QString::fromLatin1(kInterface), QStringLiteral("SettingChanged"), this,
                               SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    // Fails while no portal runs; the read reports that, and the watcher
    // subscribes once one starts.
    if (!subscribed_) Log::d(QStringLiteral("not following the desktop colour scheme yet: no settings portal"));
}

void DesktopColorScheme::onPortalRegistered() {
    Log::d(QStringLiteral("settings portal appeared: reading the desktop colour scheme"));
    subscribe();
    changeSeen_ = false;
    read("ReadOne");
}

void DesktopColorScheme::read(const char* method) {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QString::fromLatin1(method));
    call << QString::fromLatin1(kNamespace) << QString::fromLatin1(kKey);
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call, timeoutMs_), this);
    const bool viaReadOne = qstrcmp(method, "ReadOne") == 0;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, viaReadOne](QDBusPendingCallWatcher* w) { onReadFinished(w, viaReadOne); });
}

void DesktopColorScheme::onReadFinished(QDBusPendingCallWatcher* watcher, bool viaReadOne) {
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QDBusError error(reply);
        // Portals before version 2 only know Read().
        if (viaReadOne && error.type() == QDBusError::UnknownMethod) {
            read("Read");
            return;
        }
        Log::d(QStringLiteral("desktop colour scheme unreadable (%1); light unless known").arg(error.message()));
        finishFirstRead();
        return;
    }
    if (!changeSeen_ && !reply.arguments().isEmpty()) setScheme(fromPortalValue(reply.arguments().constFirst()));
    finishFirstRead();
}

void DesktopColorScheme::onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value) {
    if (nameSpace != QLatin1String(kNamespace) || key != QLatin1String(kKey)) return;
    changeSeen_ = true;
    setScheme(fromPortalValue(value.variant()));
}

void DesktopColorScheme::setScheme(Scheme scheme) {
    if (scheme == scheme_) return;
    scheme_ = scheme;
    emit schemeChanged(scheme);
}

void DesktopColorScheme::finishFirstRead() {
    if (answered_) return;
    answered_ = true;
    emit answered();
}
