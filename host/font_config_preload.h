#pragma once
#include <thread>

// Loads the font configuration on a thread of its own, started before the
// application object is made: Qt's font database would otherwise read it on
// the main thread at the first text the window lays out. fontconfig is
// thread-safe and keeps the configuration loaded here for the process.
class FontConfigPreload {
public:
    FontConfigPreload();
    // Waits for the thread.
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

private:
    std::thread thread_;
};
