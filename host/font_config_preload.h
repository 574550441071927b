#pragma once
#include <QFont>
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

    // Waits for the configuration, then lays a Latin and Chinese sample out
    // in `font`, regular and bold, on the calling (GUI) thread: Qt reads the
    // font database, finds the faces and opens them once per thread, and
    // every size of those faces shares what is read here. For the time the
    // main thread would otherwise wait, while the library loads.
    void lookUp(const QFont& font);

private:
    std::thread thread_;
};
