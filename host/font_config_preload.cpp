#include "font_config_preload.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <dlfcn.h>

namespace {

// Looked up rather than linked: Qt's GUI library has fontconfig loaded
// already, and without it there is nothing to warm.
void loadFontConfiguration() {
    using InitFn = int (*)();
    if (auto init = reinterpret_cast<InitFn>(dlsym(RTLD_DEFAULT, "FcInit"))) init();
}

}  // namespace

FontConfigPreload::FontConfigPreload() : thread_([this] { run(); }) {}

FontConfigPreload::~FontConfigPreload() { finish(); }

void FontConfigPreload::run() {
    loadFontConfiguration();
    std::unique_lock lock(mutex_);
    asked_.wait(lock, [this] { return read_ || released_; });
    if (!read_) return;
    lock.unlock();
    // Reads every face fontconfig lists into Qt's database.
    QFontDatabase::families();
}

void FontConfigPreload::readFontDatabase() {
    {
        std::lock_guard lock(mutex_);
        if (released_) return;
        read_ = true;
    }
    asked_.notify_one();
}

void FontConfigPreload::finish() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    asked_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void FontConfigPreload::lookUp(const QFont& font) {
    // Before the faces are looked up: Qt's read of the database loads the
    // configuration itself when none is loaded yet.
    finish();
    QFont face = font;
    for (const bool bold : {false, true}) {
        face.setBold(bold);
        QFontMetricsF(face).horizontalAdvance(QStringLiteral("Morvik 0123 墨岚清单"));
    }
}
