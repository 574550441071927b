#pragma once
#include <QString>
#include <QUrl>

// The configuration values that no logic has built in. Read once from
// config.json in the configuration folder; environment variables override
// the file:
//   MORVIK_CONFIG            path of the config file itself
//   MORVIK_BACKEND_URL       backend server address: https, or http to this computer
//                            only, e.g. http://127.0.0.1:1337/parse
//   MORVIK_WEB_SITE_URL      the maker's web site (agreement and help pages)
//   MORVIK_SOUND_SERVER_URL  base address of the downloadable sounds
//   MORVIK_DOWNLOAD_URL      the product's download page: the link of the shared
//                            text and of the about page's download code
//   MORVIK_FEEDBACK_URL      the product's page on an outside feedback forum
//   MORVIK_DOUYIN_URL        the maker's Douyin account (drawn as a follow code)
//   MORVIK_WECHAT_URL        the maker's WeChat contact (drawn as a contact code)
//   MORVIK_DB_PASSWORD       codec password of the local database file
struct AppConfig {
    // Without a backend address the application is local-only and makes no
    // backend request at all.
    QUrl backendUrl;
    QUrl webSiteUrl;
    QUrl soundServerUrl;
    // Empty: the shared text goes without a link and no download code shows.
    QUrl downloadUrl;
    // Each empty by default: the item or picture that needs it is hidden.
    QUrl feedbackUrl;
    QUrl douyinUrl;
    QUrl wechatUrl;
    // Files written with the default stay readable.
    QString databasePassword = QStringLiteral("kbwQT4816");

    bool hasBackend() const { return backendUrl.isValid() && !backendUrl.isEmpty(); }

    // The default path of config.json.
    static QString defaultPath();
    // Reads the file at `path` (missing is fine) and then the environment.
    // A malformed file or value is logged and its defaults kept.
    static AppConfig load(const QString& path = defaultPath());

    // 127.0.0.0/8, ::1 or "localhost": the only hosts plain http is taken for.
    static bool isLoopbackHost(const QString& host);

    // The process-wide configuration, loaded at first use.
    static const AppConfig& current();
    // Replaces the process-wide configuration (start-up and tests).
    static void setCurrent(const AppConfig& config);
};
