#pragma once
// The events a query found, in the query's order, decoded one by one when
// read: a list of a hundred thousand events costs its keys, not a hundred
// thousand decoded events. Whether a row is done and its id are known
// without decoding. Copies share the rows (and what was decoded).
//
// A row is decoded from the store as it is when first read: read after its
// record changed it shows the new values, and a row whose record was
// removed since reads as an empty event (the board reloads after every
// change, so it never shows one).

#include <QList>
#include <QString>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/models/task.h"
#include "docdb/record_key.h"

class TaskEventCache;

class EventList {
public:
    EventList() = default;

    qsizetype size() const { return rows_ ? qsizetype(rows_->done.size()) : 0; }
    bool isEmpty() const { return size() == 0; }
    // Decodes the row at its first read.
    const Task& operator[](qsizetype i) const { return at(i); }
    const Task& at(qsizetype i) const;
    const Task& first() const { return at(0); }
    // Without decoding.
    QString objectId(qsizetype i) const;
    // Done at the moment of the query.
    bool isCompleted(qsizetype i) const { return rows_->done[std::size_t(i)]; }
    // The first row with that id, or -1.
    qsizetype indexOf(const QString& objectId) const;
    // The row's level, hand-made order index and pinned flag as its event
    // holds them, read from the stored record without decoding it.
    struct HandOrder {
        TaskLevel level = TaskLevel::IMP_NO_UGT;
        int sortIndex = 0;
        bool pinned = false;
    };
    HandOrder handOrder(qsizetype i) const;
    // Every row decoded.
    QList<Task> toList() const;
    // The first `n` rows (all when there are fewer), sharing what was decoded.
    EventList head(qsizetype n) const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Task;
        using difference_type = std::ptrdiff_t;
        using pointer = const Task*;
        using reference = const Task&;
        const_iterator(const EventList* list, qsizetype i) : list_(list), i_(i) {}
        reference operator*() const { return list_->at(i_); }
        pointer operator->() const { return &list_->at(i_); }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

    private:
        const EventList* list_;
        qsizetype i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Building, for the queries: a row decoded later from the cache's
    // record `key`, or one already decoded.
    void appendIndexed(const std::shared_ptr<TaskEventCache>& cache, const docdb::RecordKey& key, bool done);
    void appendDecoded(std::shared_ptr<const Task> task, bool done);
    void reserve(std::size_t n);

private:
    // Lists of a whole store are common: a row is its record's key and a
    // bit, and only the rows read hold an event.
    struct Rows {
        // The keys as whole numbers while every key is one (the event
        // store's are); all of them in `keys` from the first text key on.
        std::vector<std::int64_t> numbers;
        std::vector<docdb::RecordKey> keys;
        std::vector<bool> done;
        // By row: the events read so far, and those given decoded.
        mutable std::unordered_map<std::size_t, std::shared_ptr<const Task>> tasks;
        docdb::RecordKey key(std::size_t i) const { return keys.empty() ? docdb::RecordKey(numbers[i]) : keys[i]; }
        void append(const docdb::RecordKey& key, bool isDone);
        const Task* task(std::size_t i) const {
            const auto it = tasks.find(i);
            return it == tasks.end() ? nullptr : it->second.get();
        }
    };
    Rows& rows();

    std::shared_ptr<TaskEventCache> cache_;
    std::shared_ptr<Rows> rows_;
};
