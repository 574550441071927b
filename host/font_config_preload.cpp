#include "font_config_preload.h"

#include <QFontMetricsF>
#include <dlfcn.h>

namespace {

// Looked up rather than linked: Qt's GUI library has fontconfig loaded
// already, and without it there is nothing to warm.
void loadFontConfiguration() {
    using InitFn = int (*)();
    if (auto init = reinterpret_cast<InitFn>(dlsym(RTLD_DEFAULT, "FcInit"))) init();
}

}  // namespace

FontConfigPreload::FontConfigPreload() : thread_(loadFontConfiguration) {}

FontConfigPreload::~FontConfigPreload() {
    if (thread_.joinable()) thread_.join();
}

void FontConfigPreload::lookUp(const QFont& font) {
    // Before the database is read: Qt's read of it loads the configuration
    // itself when none is loaded yet.
    if (thread_.joinable()) thread_.join();
    QFont face = font;
    for (const bool bold : {false, true}) {
        face.setBold(bold);
        QFontMetricsF(face).horizontalAdvance(QStringLiteral("Morvik 0123 墨岚清单"));
    }
}
