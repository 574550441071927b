#include "core/utils/app_audio.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStandardPaths>
#include <memory>
#include <qcoro/qcoronetwork.h>

#include "core/config/app_config.h"
#include "core/log/log.h"
#include "safefile/safe_file.h"

namespace {

constexpr int kTransferTimeoutMs = 60'000;

QPointer<QMediaPlayer>& playerSlot() {
    static QPointer<QMediaPlayer> p;
    return p;
}

QNetworkAccessManager* network() {
    static QPointer<QNetworkAccessManager> nam;
    if (!nam) nam = new QNetworkAccessManager(QCoreApplication::instance());
    return nam;
}

QMediaPlayer* ensurePlayer() {
    auto& slot = playerSlot();
    if (slot) return slot;
    auto* player = new QMediaPlayer(QCoreApplication::instance());
    auto* output = new QAudioOutput(player);
    player->setAudioOutput(output);
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, [](QMediaPlayer::Error, const QString& message) {
        Log::e(QStringLiteral("AppAudio: cannot play: %1").arg(message));
    });
    slot = player;
    return player;
}

}  // namespace

bool AppAudio::isValidName(const QString& name) {
    if (name.isEmpty()) return false;
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0))) return false;
    if (name.contains(QLatin1String(".."))) return false;
    return true;
}

QString AppAudio::soundFilePath(const QString& name) {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return base + QStringLiteral("/audio-ios/") + name + QStringLiteral(".m4a");
}

QUrl AppAudio::downloadUrl(const QString& name) {
    const QUrl server = AppConfig::current().soundServerUrl;
    if (!isValidName(name) || !server.isValid() || server.isEmpty()) return {};
    QUrl url = server;
    QString path = url.path(QUrl::FullyDecoded);
    while (path.endsWith(u'/')) path.chop(1);
    url.setPath(path + QStringLiteral("/audio-ios/") + name + QStringLiteral(".m4a"), QUrl::DecodedMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

bool AppAudio::isDownloaded(const QString& name) {
    if (name.isEmpty()) return true;
    if (!isValidName(name)) return false;
    return QFileInfo(soundFilePath(name)).isFile();
}

QCoro::Task<bool> AppAudio::toDownload(QString name) {
    if (!isValidName(name)) {
        Log::e(QStringLiteral("AppAudio: refusing to download a sound named \"%1\"").arg(name));
        co_return false;
    }
    const QUrl url = downloadUrl(name);
    if (url.isEmpty()) {
        Log::e(QStringLiteral("AppAudio: no sound server is configured"));
        co_return false;
    }
    const QString target = soundFilePath(name);
    // The body goes into a temporary file that replaces the target only once
    // the whole answer arrived with status 200 and reached the disk.
    auto file = std::make_shared<safefile::SafeFile>(target);
    if (!file->open()) {
        Log::e(QStringLiteral("AppAudio: cannot write %1: %2").arg(target, file->errorString()));
        co_return false;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(network()->get(request),
                                                                   [](QNetworkReply* r) { r->deleteLater(); });
    auto writeFailed = std::make_shared<bool>(false);
    QObject::connect(reply.get(), &QIODevice::readyRead, reply.get(), [r = reply.get(), file, writeFailed] {
        const QByteArray chunk = r->readAll();
        if (!*writeFailed && !file->write(chunk)) *writeFailed = true;
    });
    co_await reply.get();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        file->cancel();
        Log::e(QStringLiteral("AppAudio: download of %1 failed (status %2): %3")
                   .arg(url.toString())
                   .arg(status)
                   .arg(reply->errorString()));
        co_return false;
    }
    const QByteArray rest = reply->readAll();
    if (!rest.isEmpty() && !file->write(rest)) *writeFailed = true;
    if (*writeFailed) {
        file->cancel();
        Log::e(QStringLiteral("AppAudio: cannot write %1: %2").arg(target, file->errorString()));
        co_return false;
    }
    if (!file->commit()) {
        Log::e(QStringLiteral("AppAudio: cannot store %1: %2").arg(target, file->errorString()));
        co_return false;
    }
    Log::s(QStringLiteral("AppAudio: downloaded %1").arg(name));
    co_return true;
}

void AppAudio::play(const QString& name, bool loop) {
    if (name.isEmpty() || !isDownloaded(name)) {
        if (!name.isEmpty()) Log::w(QStringLiteral("AppAudio: not downloaded, not playing: %1").arg(name));
        return;
    }
    QMediaPlayer* p = ensurePlayer();
    p->stop();
    p->setSource(QUrl::fromLocalFile(soundFilePath(name)));
    p->setLoops(loop ? QMediaPlayer::Infinite : 1);
    p->play();
}

void AppAudio::stop() {
    if (QMediaPlayer* p = playerSlot()) p->stop();
}

QMediaPlayer* AppAudio::player() { return playerSlot(); }
