#include "font_config_preload.h"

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
