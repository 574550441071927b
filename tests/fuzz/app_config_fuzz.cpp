// Any bytes as config.json: reading never fails, and every address taken is
// a valid http(s) address with a host and no trailing slash, whatever the
// file holds.
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>

#include "core/config/app_config.h"

namespace {

void checkAddress(const QUrl& url) {
    if (url.isEmpty()) return;
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        std::abort();
    if (url.path().endsWith(QLatin1Char('/'))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Only the file is under test.
    for (const char* name : {"MORVIK_CONFIG", "MORVIK_BACKEND_URL", "MORVIK_WEB_SITE_URL", "MORVIK_SOUND_SERVER_URL",
                             "MORVIK_DB_PASSWORD"})
        qunsetenv(name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString path = QDir::tempPath() + QStringLiteral("/config-fuzz-%1.json").arg(::getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const AppConfig config = AppConfig::load(path);
    checkAddress(config.backendUrl);
    checkAddress(config.webSiteUrl);
    checkAddress(config.soundServerUrl);
    if (config.databasePassword.isEmpty()) std::abort();
    return 0;
}
