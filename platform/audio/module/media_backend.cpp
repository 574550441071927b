// The back-end module: Qt Multimedia behind the player interface. Loaded by
// createPlayer() at the first sound, never linked into the application.

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

#include "audio/backend.h"

namespace audio {

namespace {

class MediaBackend final : public Backend {
public:
    explicit MediaBackend(BackendEvents* events) : player_(std::make_unique<QMediaPlayer>()) {
        player_->setAudioOutput(new QAudioOutput(player_.get()));
        QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, &context_,
                         [events](QMediaPlayer::Error, const QString& message) { events->backendError(message); });
        QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, &context_,
                         [events](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                                 events->backendEnded();
                         });
    }

    void setSource(const QString& file) override {
        player_->setSource(file.isEmpty() ? QUrl() : QUrl::fromLocalFile(file));
    }
    void setLooping(bool looping) override { player_->setLoops(looping ? QMediaPlayer::Infinite : 1); }
    void play() override { player_->play(); }
    void stop() override { player_->stop(); }
    State state() const override {
        switch (player_->playbackState()) {
        case QMediaPlayer::PlayingState: return State::Playing;
        case QMediaPlayer::PausedState: return State::Paused;
        case QMediaPlayer::StoppedState: break;
        }
        return State::Stopped;
    }
    bool isAvailable() const override { return player_->isAvailable(); }

private:
    std::unique_ptr<QMediaPlayer> player_;
    // The receiver of the player's signals; destroyed before the player, so
    // nothing is reported from a player being torn down.
    QObject context_;
};

}  // namespace

class MediaBackendFactory : public QObject, public BackendFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MORVIK_AUDIO_BACKEND_IID)
    Q_INTERFACES(audio::BackendFactory)

public:
    std::unique_ptr<Backend> create(BackendEvents* events) override { return std::make_unique<MediaBackend>(events); }
};

}  // namespace audio

#include "media_backend.moc"
