#pragma once

#include <QString>
#include <thread>

// Maps and links the application library on a thread of its own while the
// main thread makes the window and looks the application's fonts up. The
// link (relocations against Qt and the library's other dependencies, and
// the first touch of its pages) is the largest step of a start that needs
// nothing of the main thread. loadAppLibrary then finds the library loaded
// and only takes another reference; a failure here is met there again, with
// the loader's own message.
//
// While the link runs, the process cannot start a thread or load another
// library (both wait for the loader's lock): start threads before this one.
class AppLibraryPreload {
public:
    explicit AppLibraryPreload(const QString& path);
    // Waits for the link; the library stays loaded.
    ~AppLibraryPreload();
    AppLibraryPreload(const AppLibraryPreload&) = delete;
    AppLibraryPreload& operator=(const AppLibraryPreload&) = delete;

    void wait();
    // Whether the library was mapped and linked (after wait()).
    bool loaded() const { return handle_ != nullptr; }
    void* handle() const { return handle_; }

private:
    void* handle_ = nullptr;
    std::thread thread_;
};
