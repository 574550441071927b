#pragma once
// The contract between the host program and the application library.
// Both sides are built from this header; the host refuses a library whose
// ABI version differs from its own.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QWidget;

namespace hostabi {

// Raise whenever anything in this header changes shape.
inline constexpr int kAbiVersion = 1;

inline constexpr const char* kEntrySymbol = "app_entry";
inline constexpr const char* kAbiVersionSymbol = "app_abi_version";

// The answer of a native service call. `NoHandler` is what a call to a
// service that this platform does not provide gets.
struct ServiceResult {
    enum class Status { Ok, NoHandler, NotImplemented, Error };
    Status status = Status::Ok;
    QVariant value;
    QString error;

    bool ok() const { return status == Status::Ok; }
    static ServiceResult success(QVariant v = {}) { return {Status::Ok, std::move(v), {}}; }
    static ServiceResult noHandler(const QString& key) {
        return {Status::NoHandler, {}, QStringLiteral("no handler for service \"%1\"").arg(key)};
    }
    static ServiceResult notImplemented(const QString& key, const QString& method) {
        return {Status::NotImplemented, {}, QStringLiteral("service \"%1\" has no method \"%2\"").arg(key, method)};
    }
    static ServiceResult failure(QString message) { return {Status::Error, {}, std::move(message)}; }
};

// One native service, registered under a stable key.
class NativeService {
public:
    virtual ~NativeService() = default;
    virtual QString key() const = 0;
    virtual ServiceResult call(const QString& method, const QVariantMap& args) = 0;
};

// The registry that the host fills; the library queries it by key.
class ServiceRegistry {
public:
    virtual ~ServiceRegistry() = default;
    // The service under `key`, or nullptr when none is registered.
    virtual NativeService* find(const QString& key) const = 0;
    // Keys in registration order.
    virtual QStringList keys() const = 0;

    ServiceResult invoke(const QString& key, const QString& method, const QVariantMap& args = {}) const {
        NativeService* service = find(key);
        if (!service) return ServiceResult::noHandler(key);
        return service->call(method, args);
    }
};

// The application object's property that holds why the host could not take
// the data folder (a text; absent when it could). The library then only
// tells the user and quits, reading and writing nothing there.
inline constexpr const char* kStartRefusedProperty = "morvikStartRefused";

// What the host hands to the library's entry.
struct HostContext {
    int abiVersion = kAbiVersion;
    QWidget* mainWindow = nullptr;
    ServiceRegistry* registry = nullptr;
};

// Stable keys of the native services.
namespace keys {
inline constexpr const char* kAudioSession = "audio_session";
inline constexpr const char* kConnectivity = "connectivity";
inline constexpr const char* kDeviceInfo = "device_info";
inline constexpr const char* kFileSelector = "file_selector";
inline constexpr const char* kLocalNotifications = "local_notifications";
inline constexpr const char* kLocalTimeZone = "local_time_zone";
inline constexpr const char* kPhotoLibrarySave = "photo_library_save";
inline constexpr const char* kStoreReview = "store_review";
inline constexpr const char* kDragDropContext = "drag_drop_context";
inline constexpr const char* kAudioPlayer = "audio_player";
inline constexpr const char* kPackageInfo = "package_info";
inline constexpr const char* kStandardPaths = "standard_paths";
inline constexpr const char* kRichTextClipboard = "rich_text_clipboard";
inline constexpr const char* kScreenInfo = "screen_info";
inline constexpr const char* kShare = "share";
inline constexpr const char* kPreferences = "preferences";
inline constexpr const char* kSignInWithApple = "sign_in_with_apple";
inline constexpr const char* kSqlite = "sqlite";
inline constexpr const char* kDragDropExtensions = "drag_drop_extensions";
inline constexpr const char* kUrlLauncher = "url_launcher";
inline constexpr const char* kVideoPlayer = "video_player";
inline constexpr const char* kWebView = "web_view";
inline constexpr const char* kWindowManager = "window_manager";
// Never registered on this platform.
inline constexpr const char* kWeChat = "wechat";
inline constexpr const char* kSystemSettings = "system_settings";
inline constexpr const char* kTextRecognition = "text_recognition";
inline constexpr const char* kMotionSensors = "motion_sensors";
inline constexpr const char* kBadges = "badges";
}  // namespace keys

}  // namespace hostabi

extern "C" {
// Entry of the library: returns 0 when the application is up.
using AppEntryFn = int (*)(hostabi::HostContext* context);
}
