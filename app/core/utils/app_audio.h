#pragma once
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

class QMediaPlayer;

// The background sounds: download on demand and one process-wide player.
// Downloaded sounds are kept as "audio-ios/<name>.m4a" in the cache folder.
class AppAudio {
public:
    // Whether the sound's file is there; true for the empty name (no sound).
    static bool isDownloaded(const QString& name);
    // Downloads the sound from the configured sound server. True only when
    // the server answered 200 and the file was stored; on any failure no
    // file is left behind (a download goes to a temporary file first).
    static QCoro::Task<bool> toDownload(QString name);
    // Plays the downloaded sound, looping it when `loop` is set; does nothing
    // when the sound is not downloaded. The player is created at first play.
    static void play(const QString& name, bool loop = false);
    // Stops the player if there is one.
    static void stop();

    // The file a sound is kept in.
    static QString soundFilePath(const QString& name);
    // The address a sound is downloaded from; empty without a sound server
    // or for a name that is not a plain file name.
    static QUrl downloadUrl(const QString& name);
    // A name usable as a file name: not empty, no path separators, no "..".
    static bool isValidName(const QString& name);

    // The process-wide player; nullptr before the first play.
    static QMediaPlayer* player();
};
