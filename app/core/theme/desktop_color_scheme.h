#pragma once
#include <QDBusConnection>
#include <QObject>
#include <optional>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;
class QDBusVariant;

// The desktop's preferred colour scheme, read from the settings portal on the
// session bus and followed through its change signal. Reading is
// asynchronous with a short timeout, so start-up never waits on the bus;
// until an answer comes, and whenever there is no bus or no portal, the
// scheme is "no preference" (shown as light). A portal that starts later is
// read and followed from then on.
class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    // The portal's values of "color-scheme".
    enum class Scheme { NoPreference = 0, PreferDark = 1, PreferLight = 2 };
    Q_ENUM(Scheme)

    static constexpr const char* kService = "org.freedesktop.portal.Desktop";
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* kInterface = "org.freedesktop.portal.Settings";
    static constexpr const char* kNamespace = "org.freedesktop.appearance";
    static constexpr const char* kKey = "color-scheme";
    static constexpr int kDefaultTimeoutMs = 1500;

    // Uses the session bus, connected to once start() is called, on a
    // thread of its own.
    explicit DesktopColorScheme(QObject* parent = nullptr);
    // Uses `bus` (tests hand in a private bus).
    explicit DesktopColorScheme(const QDBusConnection& bus, QObject* parent = nullptr);

    // Subscribes to changes and asks for the current value. Returns at once.
    void start(int timeoutMs = kDefaultTimeoutMs);

    Scheme scheme() const { return scheme_; }
    bool prefersDark() const { return scheme_ == Scheme::PreferDark; }
    // Changes of the portal's value reach us.
    bool isFollowing() const { return subscribed_; }
    // The first read has answered, failed or timed out.
    bool hasAnswered() const { return answered_; }

    // The scheme of a portal value; anything unknown is "no preference".
    static Scheme fromPortalValue(const QVariant& value);

signals:
    void schemeChanged(DesktopColorScheme::Scheme scheme);
    // The first read is over, whatever its outcome.
    void answered();

private slots:
    void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    // Reads and follows the scheme over `bus_` once it is there.
    void follow();
    void subscribe();
    void read(const char* method);
    void onPortalRegistered();
    void onReadFinished(QDBusPendingCallWatcher* watcher, bool viaReadOne);
    void setScheme(Scheme scheme);
    void finishFirstRead();

    // Unset until the session bus is connected.
    std::optional<QDBusConnection> bus_;
    int timeoutMs_ = kDefaultTimeoutMs;
    Scheme scheme_ = Scheme::NoPreference;
    QDBusServiceWatcher* watcher_ = nullptr;
    bool started_ = false;
    bool subscribed_ = false;
    bool answered_ = false;
    // A change signal is newer than any read still on its way.
    bool changeSeen_ = false;
};
