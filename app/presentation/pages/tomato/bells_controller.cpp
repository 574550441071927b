/*
 * Holds the list of background sounds and the chosen one. onInit reads the list from a JSON asset,
 * keeping only entries with a known title key and, if a sound is named, a plain file name, then
 * restores the stored choice. Choosing a bell stores it in the profile and plays it or stops
 * playback; downloads run as coroutines that track which sounds are in flight.
 */
#include "presentation/pages/tomato/bells_controller.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "core/utils/app_audio.h"
#include "data/providers/storage_controller.h"
#include "presentation/pages/tomato/tomato_controller.h"

namespace {

const char* const kTitleKeys[] = {"none",        "rain",        "butterfly", "storm",  "cave",     "urban_rain",
                                  "wind_chimes", "white_noise", "night",     "melody", "campfire", "mine",
                                  "waterfall",   "orchestral",  "piano",     "bird",   "lounge",   "music_box",
                                  "wind",        "flute",       "ocean",     "river"};

}  // namespace

BellsController::BellsController(QObject* parent) : QObject(parent) { TomatoController::self(); }

QMap<QString, QString> BellsController::language() {
    QMap<QString, QString> titles;
    // Maps each title key to its text in the language shown now; readBells only checks the keys.
    for (const char* key : kTitleKeys) titles.insert(QLatin1String(key), TranslationService::tr(key));
    return titles;
}

QList<BellModel> BellsController::readBells(const QString& asset) {
    AppAudio::registerResources();
    QFile file(asset);
    if (!file.open(QIODevice::ReadOnly)) {
        Log::e(QStringLiteral("Bells: cannot read %1: %2").arg(asset, file.errorString()));
        return {};
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // An unreadable file and a non-list document both give an empty list after logging.
    if (!doc.isArray()) {
        Log::e(QStringLiteral("Bells: %1 is not a JSON list: %2").arg(asset, error.errorString()));
        return {};
    }
    const QMap<QString, QString> titles = language();
    QList<BellModel> list;
    int index = 0;
    for (const QJsonValue& v : doc.array()) {
        const std::optional<BellModel> bell = BellModel::fromJson(v.toObject());
        // A bad entry is logged with its position and skipped while the rest still load; an entry
        // with an empty sound skips the file-name check.
        if (!bell || !titles.contains(bell->name)) {
            Log::e(
                QStringLiteral("Bells: entry %1 of %2 is malformed or has no title; left out").arg(index).arg(asset));
        } else if (!bell->sound.isEmpty() && !AppAudio::isValidName(bell->sound)) {
            Log::e(QStringLiteral("Bells: entry %1 of %2 names no plain file; left out").arg(index).arg(asset));
        } else {
            list << *bell;
        }
        ++index;
    }
    return list;
}

void BellsController::onInit() {
    setList(readBells());
    // The stored choice as it is: Mute (empty) is a choice too, and the
    // list's first entry is that silence.
    setCurBellName(StorageController::self().profile()->pomodoroConfig.bellName);
}

void BellsController::setList(const QList<BellModel>& list) {
    list_ = list;
    emit changed();
}

void BellsController::setCurBellName(const QString& sound) {
    curBellName_ = sound;
    StorageController& storage = StorageController::self();
    auto profile = storage.profile();
    // The profile is saved only when the name differs, but changed is emitted either way.
    if (profile->pomodoroConfig.bellName != sound) {
        profile->pomodoroConfig.bellName = sound;
        storage.setProfile(profile);
    }
    emit changed();
}

bool BellsController::isDownloaded(const QString& sound) { return AppAudio::isDownloaded(sound); }

QCoro::Task<bool> BellsController::download(QString sound) {
    // A second request for a sound already downloading returns false at once instead of starting
    // another.
    if (downloading_.contains(sound)) co_return false;
    downloading_.insert(sound);
    emit downloadStarted(sound);
    QPointer<BellsController> self(this);
    const bool ok = co_await AppAudio::toDownload(sound);
    // The controller may be destroyed during the await; the QPointer stops any use of it after
    // that, and the download's result is still returned.
    if (!self) co_return ok;
    self->downloading_.remove(sound);
    emit self->downloadFinished(sound, ok);
    emit self->changed();
    co_return ok;
}

void BellsController::choose(const BellModel& bell) {
    setCurBellName(bell.sound);
    // A one-character sound counts as silent too, so it stops playback though it is stored as the
    // choice.
    if (bell.isSilent())
        AppAudio::stop();
    else
        AppAudio::play(bell.sound, false);
}
