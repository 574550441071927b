#pragma once
#include <QFont>
#include <condition_variable>
#include <mutex>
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

    // Once the application object is made (Qt's font database needs it):
    // the thread then also reads the font database, which is the process's
    // and guarded by Qt, while the main thread makes the window.
    void readFontDatabase();

    // Waits for the thread, then lays a Latin and Chinese sample out in
    // `font`, regular and bold, on the calling (GUI) thread: Qt finds the
    // faces and opens them once per thread, and every size of those faces
    // shares what is read here. For the time the main thread would
    // otherwise wait, while the library loads.
    void lookUp(const QFont& font);

private:
    void run();
    void finish();

    std::mutex mutex_;
    std::condition_variable asked_;
    // Whether the thread is to read the font database, and whether it is
    // to stop waiting for that.
    bool read_ = false;
    bool released_ = false;
    std::thread thread_;
};
