#pragma once
// Sound playing without the media libraries at start-up: the player itself
// lives in a module of its own (morvik-audio.so, built on Qt Multimedia)
// that createPlayer() loads from beside our binary the first time it is
// called. A program that never plays a sound never maps Qt Multimedia, the
// sound server client or the codecs.

#include <QObject>
#include <QString>
#include <memory>

namespace audio {

class Backend;

enum class State { Stopped, Playing, Paused };

// Plays one sound file at a time.
class Player : public QObject {
    Q_OBJECT
public:
    ~Player() override;

    // A local file; the empty text clears the source.
    void setSource(const QString& file);
    QString source() const { return source_; }
    // Whether play() repeats the source until stop(), or plays it once.
    void setLooping(bool looping);
    void play();
    void stop();
    State state() const;
    // Whether the media back end can play here at all.
    bool isAvailable() const;

signals:
    void errorOccurred(const QString& message);
    // The source played to its end, or turned out not to be playable media.
    void ended();

private:
    class Forwarder;
    friend Player* createPlayer(QObject* parent);
    explicit Player(QObject* parent);

    std::unique_ptr<Forwarder> forwarder_;
    // Declared after the forwarder it reports to, so it goes first.
    std::unique_ptr<Backend> backend_;
    QString source_;
};

// A new player, or nullptr when the module is missing or does not load (the
// reason is logged once; later calls fail quietly). The module is looked for
// only beside the binary holding this code (libapp.so, or a test program),
// never on a search path. GUI thread only.
Player* createPlayer(QObject* parent);

// The file the module is loaded from.
QString modulePath();
// Whether the module is loaded (after the first createPlayer() that worked).
bool isModuleLoaded();
// Tests only: look for the module in `folder` from the next createPlayer()
// on (empty: beside our binary again), forgetting an earlier failure. False,
// and nothing changes, once the module is loaded.
bool setModuleFolderForTesting(const QString& folder);

}  // namespace audio
