/*
 * Player forwards each call to a back end made by the loaded module's factory, and its Forwarder
 * turns the back end's reports into the player's signals. createPlayer() loads the module through
 * one process-wide Module record at its first call, or at the first after
 * setModuleFolderForTesting() reset it. A failed load leaves that record without a factory.
 */
#include "audio/player.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <dlfcn.h>

#include "audio/backend.h"
#include "logging/log.h"

using logging::Log;

namespace audio {

// The BackendEvents handed to the back end. It holds the player it emits on, so it lives exactly
// as long as that player.
class Player::Forwarder final : public BackendEvents {
public:
    explicit Forwarder(Player* player) : player_(player) {}
    void backendError(const QString& message) override { emit player_->errorOccurred(message); }
    void backendEnded() override { emit player_->ended(); }

private:
    Player* player_;
};

Player::Player(QObject* parent) : QObject(parent), forwarder_(std::make_unique<Forwarder>(this)) {}

Player::~Player() = default;

void Player::setSource(const QString& file) {
    source_ = file;
    // backend_ is never null here: Player's constructor is private, and createPlayer() returns no
    // player without a back end.
    backend_->setSource(file);
}

void Player::setLooping(bool looping) { backend_->setLooping(looping); }
void Player::play() { backend_->play(); }
void Player::stop() { backend_->stop(); }
State Player::state() const { return backend_->state(); }
bool Player::isAvailable() const { return backend_->isAvailable(); }

namespace {

struct Module {
    bool tried = false;
    // Kept, never unloaded: the players it made need the module until the end.
    QPluginLoader* loader = nullptr;
    BackendFactory* factory = nullptr;
    QString folderForTesting;
};

Module& module() {
    // Made on first use and never destroyed before exit, shared by every call in the process.
    static Module m;
    return m;
}

// The folder of the binary this code was linked into. For libapp.so the
// loader knows its absolute path; for a program it may report argv[0],
// which can be relative, so the program's own folder is taken instead.
QString ownFolder() {
    Dl_info info{};
    // The address of this very function lies in the binary holding this code. Only an absolute
    // path from the loader is trusted here.
    if (dladdr(reinterpret_cast<const void*>(&ownFolder), &info) && info.dli_fname && info.dli_fname[0] == '/')
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

void load(Module& m, const QString& path) {
    if (!QFileInfo(path).isFile()) {
        Log::e(QStringLiteral("audio: no sound can be played: the module %1 is missing").arg(path));
        return;
    }
    auto loader = std::make_unique<QPluginLoader>(path);
    QObject* root = loader->instance();
    auto* factory = qobject_cast<BackendFactory*>(root);
    if (!factory) {
        Log::e(QStringLiteral("audio: no sound can be played: cannot load the module %1: %2")
                   .arg(path, root ? QStringLiteral("it is not an audio module") : loader->errorString()));
        // The file loaded but exports no audio factory, so it is unloaded again.
        if (root) loader->unload();
        return;
    }
    // Released into the record and never deleted, so the factory pointer stays valid.
    m.loader = loader.release();
    m.factory = factory;
}

}  // namespace

QString modulePath() {
    const QString folder = module().folderForTesting.isEmpty() ? ownFolder() : module().folderForTesting;
    return QDir(folder).absoluteFilePath(QStringLiteral(MORVIK_AUDIO_MODULE_FILE));
}

bool isModuleLoaded() { return module().factory != nullptr; }

bool setModuleFolderForTesting(const QString& folder) {
    Module& m = module();
    // A loaded module cannot be swapped: the players already made still use its factory.
    if (m.factory) return false;
    m.folderForTesting = folder;
    m.tried = false;
    return true;
}

Player* createPlayer(QObject* parent) {
    Module& m = module();
    if (!m.tried) {
        // Set before loading, so a missing or broken module is logged once and later calls just
        // return nullptr.
        m.tried = true;
        load(m, modulePath());
    }
    if (!m.factory) return nullptr;
    auto player = std::unique_ptr<Player>(new Player(parent));
    player->backend_ = m.factory->create(player->forwarder_.get());
    if (!player->backend_) {
        // Returning here lets the unique_ptr delete the half-made player.
        Log::e(QStringLiteral("audio: the module %1 made no player").arg(m.loader->fileName()));
        return nullptr;
    }
    return player.release();
}

}  // namespace audio
