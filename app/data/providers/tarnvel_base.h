#pragma once
// What every record manager holds: the one open database, its own store in
// it, and the records it last fetched from the server. Its local writes
// answer a StoreWrite.

#include <QList>
#include <memory>

#include "data/providers/store_write.h"
#include "data/providers/tarnvel_manager.h"

template <class Record>
class TarnvelBase {
public:
    virtual ~TarnvelBase() = default;

protected:
    // Needs TarnvelManager::init to have opened the database.
    explicit TarnvelBase(const char* storeName)
        : database(TarnvelManager::database()), store(TarnvelManager::store(storeName)) {}

    std::shared_ptr<docdb::Database> database;
    docdb::Store store;
    QList<Record> serverList;
};
