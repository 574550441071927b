/*
 * Keeps the process's one database and its decoded-event cache in function-local statics that
 * start null. init opens the file with an XXTEA codec keyed by the configured password, then
 * builds the event cache from the task store. store and mainStore ask the open database for a
 * store and throw logic_error before init. close drops the cache and then the database.
 */
#include "data/providers/tarnvel_manager.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <stdexcept>

#include "core/config/app_config.h"
#include "core/log/log.h"
#include "data/manager/task_event_cache.h"
#include "docdb/xxtea_codec.h"

namespace {

std::shared_ptr<docdb::Database>& openDatabase() {
    static std::shared_ptr<docdb::Database> db;
    return db;
}

// The decoded events live as long as the open database, so that queries made
// one after another (the board's four lists) do not each decode every record.
std::shared_ptr<TaskEventCache>& eventCache() {
    static std::shared_ptr<TaskEventCache> cache;
    return cache;
}

}  // namespace

QString TarnvelManager::cachePath() { return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation); }

QString TarnvelManager::databasePath() { return QDir(cachePath()).filePath(QStringLiteral("parse/parse_tarnvel.db")); }

QString TarnvelManager::password() { return AppConfig::current().databasePassword; }

void TarnvelManager::init() {
    // A second call returns here and keeps the open database and its cache.
    if (openDatabase()) return;
    const QString path = databasePath();
    docdb::Database::Options options;
    options.codec = std::make_shared<docdb::XxteaCodec>(password());
    options.version = 1;
    // If open throws, this assignment never happens and the pointer stays null, so a later init
    // tries again.
    openDatabase() = docdb::Database::open(QFile::encodeName(path).toStdString(), std::move(options));
    Log::s(QStringLiteral("parse local db path = %1").arg(path));
    // This has to come after the assignment: store() throws while the database pointer is still
    // null.
    eventCache() = TaskEventCache::of(store(kTaskStore));
}

std::shared_ptr<docdb::Database> TarnvelManager::database() { return openDatabase(); }

// The empty name selects the main store.
docdb::Store TarnvelManager::mainStore() { return store(""); }

docdb::Store TarnvelManager::store(const char* name) {
    const auto& db = openDatabase();
    if (!db) throw std::logic_error("TarnvelManager::init has not opened the database");
    return db->store(name);
}

bool TarnvelManager::flush() {
    const auto& db = openDatabase();
    // With no open database there is nothing to sync, so this counts as success.
    return !db || db->sync();
}

void TarnvelManager::close() {
    eventCache().reset();
    openDatabase().reset();
}
