#pragma once
// The interface between the player and the back-end module. Plain C++
// classes, not QObjects: the module has its own copy of none of our code, so
// no meta-object exists twice.

#include <QString>
#include <QtPlugin>
#include <memory>

#include "audio/player.h"

namespace audio {

// What a back end reports, on the thread of its player.
class BackendEvents {
public:
    virtual void backendError(const QString& message) = 0;
    virtual void backendEnded() = 0;

protected:
    ~BackendEvents() = default;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual void setSource(const QString& file) = 0;
    virtual void setLooping(bool looping) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual State state() const = 0;
    virtual bool isAvailable() const = 0;
};

// The module's root object implements this. `events` outlives the back end.
class BackendFactory {
public:
    virtual ~BackendFactory() = default;
    virtual std::unique_ptr<Backend> create(BackendEvents* events) = 0;
};

}  // namespace audio

#define MORVIK_AUDIO_BACKEND_IID "app.morvik.audio.BackendFactory/1"
Q_DECLARE_INTERFACE(audio::BackendFactory, MORVIK_AUDIO_BACKEND_IID)
