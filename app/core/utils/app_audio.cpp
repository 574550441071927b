/*
 * Downloads background sounds into the cache folder and plays them through one lazily created
 * process-wide player. When no sound server is configured, bundled copies are used instead of
 * downloads. playingNow records what was last asked to play. endOneShot turns a player end or
 * error for a non-looping sound into a single oneShotEnded signal, then clears the record. play
 * and stop clear that record before stopping the player, so an interrupted sound reports no end.
 * Downloads go through a SafeFile that is committed only after a 200 answer whose bytes were all
 * written.
 */
#include "core/utils/app_audio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStandardPaths>
#include <memory>
#include <qcoro/qcoronetwork.h>

#include "audio/player.h"
#include "core/config/app_config.h"
#include "core/log/log.h"
#include "safefile/safe_file.h"

// Outside a namespace, as Q_INIT_RESOURCE needs; the resources live in a
// static library, so nothing pulls them in unless they are registered.
static void registerSoundResources() {
    Q_INIT_RESOURCE(sounds);
    Q_INIT_RESOURCE(jsons);
}

namespace {

// Passed to setTransferTimeout: the request is aborted when no data moves for 60 seconds.
constexpr int kTransferTimeoutMs = 60'000;

// The QPointer becomes null if the player is destroyed, and ensurePlayer then makes a new one.
QPointer<audio::Player>& playerSlot() {
    static QPointer<audio::Player> p;
    return p;
}

QNetworkAccessManager* network() {
    static QPointer<QNetworkAccessManager> nam;
    // Parented to the application so it is deleted with it; the QPointer lets a later call create
    // another.
    if (!nam) nam = new QNetworkAccessManager(QCoreApplication::instance());
    return nam;
}

AppAudio::Playing& playingNow() {
    static AppAudio::Playing p;
    return p;
}

// A one-shot play is over: report it once, and forget it.
void endOneShot() {
    AppAudio::Playing& now = playingNow();
    // The record is cleared before emitting, so a second end or error for the same sound reports
    // nothing. A handler that starts a new sound also sees a clean state.
    if (now.name.isEmpty() || now.loop) return;
    const QString name = now.name;
    now = {};
    emit AppAudio::events()->oneShotEnded(name);
}

audio::Player* ensurePlayer() {
    auto& slot = playerSlot();
    if (slot) return slot;
    // On nullptr the slot stays empty, so each later play tries again.
    audio::Player* player = audio::createPlayer(QCoreApplication::instance());
    if (!player) return nullptr;
    // The player is the connection context, so both handlers go away with it.
    QObject::connect(player, &audio::Player::errorOccurred, player, [](const QString& message) {
        Log::e(QStringLiteral("AppAudio: cannot play %1: %2").arg(playingNow().name, message));
        endOneShot();
    });
    QObject::connect(player, &audio::Player::ended, player, [] { endOneShot(); });
    slot = player;
    return player;
}

}  // namespace

AppAudioEvents* AppAudio::events() {
    static QPointer<AppAudioEvents> e;
    if (!e) e = new AppAudioEvents(QCoreApplication::instance());
    return e;
}

AppAudio::Playing AppAudio::playing() { return playingNow(); }

void AppAudio::registerResources() {
    // A function-local static is initialised once, even with concurrent callers.
    static const bool once = [] {
        registerSoundResources();
        return true;
    }();
    (void)once;
}

QString AppAudio::bundledSoundPath(const QString& name) {
    registerResources();
    // For example, "rain" gives ":/lib/assets/sounds/audio-ios/rain.m4a".
    return QStringLiteral(":/lib/assets/sounds/audio-ios/") + name + QStringLiteral(".m4a");
}

bool AppAudio::usesBundledSounds() {
    const QUrl server = AppConfig::current().soundServerUrl;
    return !server.isValid() || server.isEmpty();
}

QString AppAudio::resourceFile(const QString& resource, const QString& relativePath) {
    const QString target = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QLatin1Char('/') +
                           relativePath;
    registerResources();
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly)) {
        Log::e(QStringLiteral("AppAudio: no bundled sound %1").arg(resource));
        return {};
    }
    // A copy left by another version of the application is replaced.
    if (QFileInfo(target).isFile() && QFileInfo(target).size() == source.size()) return target;
    QString error;
    if (!safefile::makeFolder(QFileInfo(target).absolutePath(), &error) ||
        !safefile::writeFile(target, source.readAll(), &error)) {
        Log::e(QStringLiteral("AppAudio: cannot store %1: %2").arg(target, error));
        return {};
    }
    return target;
}

namespace {

// The bundled copy of a sound put where a download would have put it.
bool installBundled(const QString& name) {
    if (QFileInfo(AppAudio::soundFilePath(name)).isFile()) return true;
    // The relative path matches soundFilePath, so the copy lands exactly where play and
    // isDownloaded look.
    return !AppAudio::resourceFile(AppAudio::bundledSoundPath(name),
                                   QStringLiteral("audio-ios/") + name + QStringLiteral(".m4a"))
                .isEmpty();
}

}  // namespace

bool AppAudio::isValidName(const QString& name) {
    if (name.isEmpty()) return false;
    // Keeps the name to a single path component under audio-ios.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0))) return false;
    // Rejects ".." anywhere in the name, so "a..b" fails too.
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
    // The empty name means no sound, so there is never anything to fetch for it.
    if (name.isEmpty()) return true;
    if (!isValidName(name)) return false;
    if (QFileInfo(soundFilePath(name)).isFile()) return true;
    // In bundled mode a resource counts before it is copied; play copies it at first use.
    return usesBundledSounds() && QFileInfo::exists(bundledSoundPath(name));
}

QCoro::Task<bool> AppAudio::toDownload(QString name) {
    if (!isValidName(name)) {
        Log::e(QStringLiteral("AppAudio: refusing to download a sound named \"%1\"").arg(name));
        co_return false;
    }
    if (usesBundledSounds()) {
        const bool ok = installBundled(name);
        if (!ok) Log::e(QStringLiteral("AppAudio: no sound server is configured and %1 is not bundled").arg(name));
        co_return ok;
    }
    const QUrl url = downloadUrl(name);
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
    // The custom deleter calls deleteLater on every co_return path, so the reply is freed after
    // its pending signals are dispatched.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(network()->get(request),
                                                                   [](QNetworkReply* r) { r->deleteLater(); });
    // Shared with the readyRead handler. After the first failed write, later chunks are still
    // drained but dropped.
    auto writeFailed = std::make_shared<bool>(false);
    QObject::connect(reply.get(), &QIODevice::readyRead, reply.get(), [r = reply.get(), file, writeFailed] {
        const QByteArray chunk = r->readAll();
        if (!*writeFailed && !file->write(chunk)) *writeFailed = true;
    });
    // QCoro resumes here once the reply has finished.
    co_await reply.get();

    // Without any HTTP answer the status reads as 0, which fails the 200 check below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        file->cancel();
        Log::e(QStringLiteral("AppAudio: download of %1 failed (status %2): %3")
                   .arg(url.toString())
                   .arg(status)
                   .arg(reply->errorString()));
        co_return false;
    }
    // Bytes that were buffered but not drained by a readyRead before the reply finished.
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
    // An empty name returns silently; a missing sound is logged as a warning.
    if (name.isEmpty() || !isDownloaded(name)) {
        if (!name.isEmpty()) Log::w(QStringLiteral("AppAudio: not downloaded, not playing: %1").arg(name));
        return;
    }
    // The backend plays files, so a bundled sound is copied into the cache first. resourceFile has
    // already logged any failure.
    if (!QFileInfo(soundFilePath(name)).isFile() && !installBundled(name)) return;
    audio::Player* p = ensurePlayer();
    // A preview replaced by another sound is not over: no end is reported.
    playingNow() = {};
    if (p) p->stop();
    // Set only after stop, so an end triggered by stopping the previous sound finds the record
    // empty.
    playingNow() = {name, loop};
    if (!p) {
        Log::e(QStringLiteral("AppAudio: cannot play %1: there is no audio player").arg(name));
        // As after a media error, the end comes once play() has returned, and
        // only if nothing else was played meanwhile.
        if (!loop)
            QMetaObject::invokeMethod(
                events(),
                [name] {
                    // For example, play("a") and then play("b") before the event loop runs: the
                    // queued call for "a" sees "b" recorded and reports nothing.
                    if (playingNow().name == name && !playingNow().loop) endOneShot();
                },
                Qt::QueuedConnection);
        return;
    }
    p->setSource(soundFilePath(name));
    p->setLooping(loop);
    p->play();
}

void AppAudio::stop() {
    // Cleared first so that stopping a one-shot sound does not report it as ended.
    playingNow() = {};
    if (audio::Player* p = playerSlot()) p->stop();
}

audio::Player* AppAudio::player() { return playerSlot(); }
