/*
 * Builds the process-wide configuration from defaults, then an optional JSON file, then
 * environment variables, each later source overriding the earlier one field by field. Every
 * address goes through parseAddress, which keeps only http(s) URLs with a host and strips trailing
 * slashes from the path. The backend address is also refused when it is plain http to a
 * non-loopback host. current() loads once into a function-local optional and setCurrent overwrites
 * it, so calling setCurrent before the first current() means the file and the environment are
 * never read.
 */
#include "core/config/app_config.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <optional>

#include "core/log/log.h"
#include "jsonutil/json_util.h"

namespace {

// Only http(s) addresses are taken; anything else is refused with a log line.
std::optional<QUrl> parseAddress(const QString& text, const char* what) {
    // Blank text yields an empty URL, not nullopt, so the callers store it: an address set to
    // empty text clears the field instead of being refused.
    if (text.trimmed().isEmpty()) return QUrl();
    QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
        Log::e(QStringLiteral("config: %1 \"%2\" is not an http(s) address; ignored").arg(QLatin1String(what), text));
        return std::nullopt;
    }
    // Keep a trailing-slash-free base, so paths can be appended.
    QString path = url.path();
    while (path.endsWith('/')) path.chop(1);
    url.setPath(path);
    return url;
}

void applyAddress(QUrl& target, const QString& text, const char* what) {
    // A refused value leaves the target as it was, so a bad environment variable keeps the file's
    // address.
    if (auto url = parseAddress(text, what)) target = *url;
}

// The backend gets the session token with every request, so plain http is
// taken only when the traffic never leaves this computer. A refused address
// leaves the application local-only rather than falling back to another one.
void applyBackendAddress(QUrl& target, const QString& text, const char* what) {
    auto url = parseAddress(text, what);
    if (!url) return;
    if (url->scheme().toLower() == QLatin1String("http") && !AppConfig::isLoopbackHost(url->host())) {
        Log::e(QStringLiteral("config: %1 \"%2\" refused: plain http would send the session token in clear; "
                              "use https, or http only to 127.0.0.1, ::1 or localhost. Working locally.")
                   .arg(QLatin1String(what), text));
        // The backend is cleared here rather than kept, so a refused environment override also
        // drops a valid backend from the file, and hasBackend turns false.
        target = QUrl();
        return;
    }
    target = *url;
}

std::optional<AppConfig>& currentConfig() {
    static std::optional<AppConfig> config;
    return config;
}

}  // namespace

QString AppConfig::defaultPath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return QDir(dir).filePath(QStringLiteral("config.json"));
}

// A non-empty config-path variable replaces the path argument. A missing file is skipped silently;
// an unreadable file, or one that is not a JSON object, is logged and the defaults are kept.
AppConfig AppConfig::load(const QString& pathArg) {
    AppConfig config;
    QString path = pathArg;
    const QString envPath = qEnvironmentVariable("MORVIK_CONFIG");
    if (!envPath.isEmpty()) path = envPath;

    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            Log::e(QStringLiteral("config: cannot read %1: %2").arg(path, file.errorString()));
        } else {
            std::string error;
            auto parsed = jsonutil::parse(file.readAll(), &error);
            if (!parsed || !parsed->is_object()) {
                Log::e(QStringLiteral("config: %1 is not a JSON object (%2); defaults kept")
                           .arg(path, QString::fromStdString(error)));
            } else {
                const auto& o = parsed->get_object();
                auto text = [&](const char* key) -> QString {
                    const auto* v = o.if_contains(key);
                    if (!v) return {};
                    // A key that is present but not a string is logged and treated as absent,
                    // which leaves its address field empty.
                    if (!v->is_string()) {
                        Log::e(QStringLiteral("config: \"%1\" in %2 is not a text; ignored")
                                   .arg(QLatin1String(key), path));
                        return {};
                    }
                    return jsonutil::toQString(v->get_string());
                };
                applyBackendAddress(config.backendUrl, text("backendUrl"), "backendUrl");
                applyAddress(config.webSiteUrl, text("webSiteUrl"), "webSiteUrl");
                applyAddress(config.soundServerUrl, text("soundServerUrl"), "soundServerUrl");
                applyAddress(config.downloadUrl, text("downloadUrl"), "downloadUrl");
                applyAddress(config.feedbackUrl, text("feedbackUrl"), "feedbackUrl");
                applyAddress(config.douyinUrl, text("douyinUrl"), "douyinUrl");
                applyAddress(config.wechatUrl, text("wechatUrl"), "wechatUrl");
                const QString password = text("databasePassword");
                // An empty or absent password keeps the built-in default instead of clearing it.
                if (!password.isEmpty()) config.databasePassword = password;
            }
        }
    }

    auto env = [](const char* name) { return qEnvironmentVariable(name); };
    // An address variable that is set but empty still applies and clears the field; the password
    // variable only counts when it is non-empty.
    if (qEnvironmentVariableIsSet("MORVIK_BACKEND_URL"))
        applyBackendAddress(config.backendUrl, env("MORVIK_BACKEND_URL"), "MORVIK_BACKEND_URL");
    if (qEnvironmentVariableIsSet("MORVIK_WEB_SITE_URL"))
        applyAddress(config.webSiteUrl, env("MORVIK_WEB_SITE_URL"), "MORVIK_WEB_SITE_URL");
    if (qEnvironmentVariableIsSet("MORVIK_SOUND_SERVER_URL"))
        applyAddress(config.soundServerUrl, env("MORVIK_SOUND_SERVER_URL"), "MORVIK_SOUND_SERVER_URL");
    if (qEnvironmentVariableIsSet("MORVIK_DOWNLOAD_URL"))
        applyAddress(config.downloadUrl, env("MORVIK_DOWNLOAD_URL"), "MORVIK_DOWNLOAD_URL");
    if (qEnvironmentVariableIsSet("MORVIK_FEEDBACK_URL"))
        applyAddress(config.feedbackUrl, env("MORVIK_FEEDBACK_URL"), "MORVIK_FEEDBACK_URL");
    if (qEnvironmentVariableIsSet("MORVIK_DOUYIN_URL"))
        applyAddress(config.douyinUrl, env("MORVIK_DOUYIN_URL"), "MORVIK_DOUYIN_URL");
    if (qEnvironmentVariableIsSet("MORVIK_WECHAT_URL"))
        applyAddress(config.wechatUrl, env("MORVIK_WECHAT_URL"), "MORVIK_WECHAT_URL");
    if (!env("MORVIK_DB_PASSWORD").isEmpty()) config.databasePassword = env("MORVIK_DB_PASSWORD");
    return config;
}

bool AppConfig::isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    QHostAddress address;
    // QHostAddress takes only a complete address: "127.0.0.1.example.org" is no address.
    return address.setAddress(host) && address.isLoopback();
}

const AppConfig& AppConfig::current() {
    auto& c = currentConfig();
    // The first call reads the default path and the environment; the file is not read again later,
    // even if it changes.
    if (!c) c = load();
    return *c;
}

void AppConfig::setCurrent(const AppConfig& config) { currentConfig() = config; }
