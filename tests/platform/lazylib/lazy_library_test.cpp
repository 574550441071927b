#include <QTest>

#include <dlfcn.h>
#include <sqlite3.h>

#include "lazylib/lazy_library.h"

namespace {

const lazylib::Library& sqlite() {
    static const lazylib::Library library(MORVIK_SQLITE3_SONAME);
    return library;
}

bool loaded(const char* soname) {
    void* handle = ::dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

}  // namespace

class LazyLibraryTest : public QObject {
    Q_OBJECT

private slots:
    // Nothing is loaded until the first ok(); then the functions are the
    // library's own, typed as its header declares them.
    void loadedAtFirstUse() {
        QVERIFY2(!loaded(MORVIK_SQLITE3_SONAME), "the test itself must not link SQLite");
        QVERIFY(sqlite().ok());
        QVERIFY(loaded(MORVIK_SQLITE3_SONAME));
        QVERIFY(sqlite().error().isEmpty());
        QCOMPARE(LAZY_FUNCTION(sqlite(), sqlite3_libversion_number)(), SQLITE_VERSION_NUMBER);

        sqlite3* db = nullptr;
        QCOMPARE(LAZY_FUNCTION(sqlite(), sqlite3_open)(":memory:", &db), SQLITE_OK);
        QCOMPARE(LAZY_FUNCTION(sqlite(), sqlite3_exec)(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(LAZY_FUNCTION(sqlite(), sqlite3_close)(db), SQLITE_OK);
    }

    // A library that is not there: false with the loader's reason, and it
    // is not tried again.
    void missingLibrary() {
        const lazylib::Library missing("libmorvik-no-such-library.so.7");
        QVERIFY(!missing.ok());
        QVERIFY(missing.error().contains(QLatin1String("libmorvik-no-such-library.so.7")));
        QVERIFY(!missing.ok());
    }
};

QTEST_APPLESS_MAIN(LazyLibraryTest)
#include "lazy_library_test.moc"
