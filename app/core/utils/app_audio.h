#pragma once
#include <QObject>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace audio {
class Player;
}

// What the shared player reports.
class AppAudioEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // A sound played once (a preview) came to its end or could not be
    // played; whoever had a loop running may start it again.
    void oneShotEnded(const QString& name);
};

// The background sounds: download on demand and one process-wide player.
// Downloaded sounds are kept as "audio-ios/<name>.m4a" in the cache folder.
// Without a sound server (the default) the sounds bundled with the
// application stand in for the server: they count as downloaded and are
// copied into the cache folder when first used, so every later step is the
// same as for a downloaded sound.
class AppAudio {
public:
    // What the shared player was last asked to play; empty after a stop.
    struct Playing {
        QString name;
        bool loop = false;
    };

    // Whether the sound's file is there (or bundled, without a sound
    // server); true for the empty name (no sound).
    static bool isDownloaded(const QString& name);
    // Downloads the sound from the configured sound server. True only when
    // the server answered 200 and the file was stored; on any failure no
    // file is left behind (a download goes to a temporary file first).
    // Without a sound server the bundled copy is stored instead.
    static QCoro::Task<bool> toDownload(QString name);
    // Plays the downloaded sound, looping it when `loop` is set; does nothing
    // when the sound is not downloaded. The player is created at first play;
    // when none can be made (no audio module) the play fails as one of a
    // damaged file does: logged, and a one-shot reports its end.
    static void play(const QString& name, bool loop = false);
    // Stops the player if there is one.
    static void stop();
    static Playing playing();
    static AppAudioEvents* events();

    // Makes the bundled sounds and the bells list readable (idempotent).
    static void registerResources();
    // The bundled copy of a background sound (a resource path).
    static QString bundledSoundPath(const QString& name);
    // Whether the bundled copies are used: no sound server is configured.
    static bool usesBundledSounds();
    // A file on disk with the bytes of `resource` (under `relativePath` in the
    // cache folder), copied when missing; empty when the resource is missing
    // or the copy failed (logged). The media backend plays files, not
    // resources.
    static QString resourceFile(const QString& resource, const QString& relativePath);

    // The file a sound is kept in.
    static QString soundFilePath(const QString& name);
    // The address a sound is downloaded from; empty without a sound server
    // or for a name that is not a plain file name.
    static QUrl downloadUrl(const QString& name);
    // A name usable as a file name: not empty, no path separators, no "..".
    static bool isValidName(const QString& name);

    // The process-wide player; nullptr before the first play, and when no
    // player could be made.
    static audio::Player* player();
};
