#pragma once
// A shared library opened at the first call into it rather than with the
// program: what most starts never use is then not loaded, relocated and
// paged in before the first frame.
//
//   const lazylib::Library& sqlite() { static const lazylib::Library l("libsqlite3.so.0"); return l; }
//   if (!sqlite().ok()) return;                       // opened here, once
//   LAZY_FUNCTION(sqlite(), sqlite3_close)(db);
//
// Each function keeps the type its declaration in the library's own header
// gives it, and is looked up once.

#include <QString>
#include <mutex>
#include <type_traits>

namespace lazylib {

class Library {
public:
    // `soname` as the loader knows the library, e.g. "libsqlite3.so.0".
    explicit Library(const char* soname) : soname_(soname) {}
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Opens the library at the first call, on whichever thread; false, with
    // the loader's reason logged once, when it cannot be opened.
    bool ok() const;
    // Why it could not be opened; empty when it could, or was not tried.
    QString error() const;
    const char* soname() const { return soname_; }

    // The address of `name` in the library. Only after ok() is true: a
    // library of this name that lacks a function of its interface is a
    // broken installation, which ends the program with a message.
    void* symbol(const char* name) const;

private:
    const char* soname_;
    mutable std::once_flag opened_;
    mutable void* handle_ = nullptr;
    mutable QString error_;
};

template <class F>
F* function(const Library& library, const char* name) {
    return reinterpret_cast<F*>(library.symbol(name));
}

}  // namespace lazylib

// The library's function `name`, typed as its header declares it.
#define LAZY_FUNCTION(library, name)                                                                             \
    ([]() -> decltype(&::name) {                                                                                 \
        static decltype(&::name) const resolved =                                                                \
            ::lazylib::function<std::remove_pointer_t<decltype(&::name)>>(library, #name);                       \
        return resolved;                                                                                         \
    }())
