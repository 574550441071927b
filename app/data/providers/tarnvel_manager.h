#pragma once
// The application's one local database file, "parse/parse_tarnvel.db" under
// the cache path, encrypted with the configured codec password. Opened once
// at start-up, before any record manager exists, and shared by all record
// managers and the backend client's own store (the main store).

#include <QString>
#include <memory>

#include "docdb/database.h"
#include "docdb/store.h"

class TarnvelManager {
public:
    // Store names of the record managers; the main store has no name.
    static constexpr const char* kTaskStore = "task";
    static constexpr const char* kTomatoStore = "tomato";
    static constexpr const char* kScheduleStore = "schedule";
    static constexpr const char* kDailySummaryStore = "daily_summary";
    static constexpr const char* kNoteStore = "note";

    // Opens (creating when absent) the database file. Synchronous: the whole
    // database is read into memory here. Throws docdb::DatabaseError, whose
    // text is "Invalid codec signature" (another password), "Invalid
    // database format" (not a database file) or the file system's reason;
    // the file is then left as it was. A second call keeps the open one.
    static void init();

    // The application's cache directory (QStandardPaths::AppLocalDataLocation).
    static QString cachePath();
    static QString databasePath();
    // The codec password, from the configuration.
    static QString password();

    // The open database; null before `init`.
    static std::shared_ptr<docdb::Database> database();

    static docdb::Store mainStore();
    static docdb::Store store(const char* name);

    // Drops this process's reference to the database (tests, shut-down).
    static void close();
    // Syncs the open database file (nothing to do when none is open); false
    // when it cannot be synced (logged).
    static bool flush();
};
