#include "data/manager/event_list.h"

#include <climits>
#include <exception>
#include <string_view>

#include "core/log/log.h"
#include "data/manager/task_event_cache.h"
#include "jsonutil/json_util.h"

const Task& EventList::at(qsizetype i) const {
    const Row& row = (*rows_)[std::size_t(i)];
    if (!row.task) {
        try {
            const TaskEventCache::Entry* entry = cache_ ? cache_->find(row.key) : nullptr;
            if (entry && entry->stored->is_object()) row.task = cache_->decode(*entry);
        } catch (const std::exception& e) {
            Log::e(QStringLiteral("An event record could not be read: %1").arg(QString::fromUtf8(e.what())));
        }
        if (!row.task) row.task = std::make_shared<const Task>();
    }
    return *row.task;
}

namespace {

// The id of an undecoded row: the one its record holds now (ids do not
// change); empty once the record is gone.
std::string_view idOf(TaskEventCache* cache, const docdb::RecordKey& key) {
    if (!cache) return {};
    const TaskEventCache::Entry* entry = cache->find(key);
    return entry && entry->keys.objectId ? std::string_view(*entry->keys.objectId) : std::string_view();
}

}  // namespace

QString EventList::objectId(qsizetype i) const {
    const Row& row = (*rows_)[std::size_t(i)];
    if (row.task) return row.task->objectId();
    const std::string_view id = idOf(cache_.get(), row.key);
    return QString::fromUtf8(id.data(), qsizetype(id.size()));
}

qsizetype EventList::indexOf(const QString& objectId) const {
    const std::string id = objectId.toStdString();
    for (qsizetype i = 0; i < size(); ++i) {
        const Row& row = (*rows_)[std::size_t(i)];
        if (row.task ? row.task->objectId() == objectId : idOf(cache_.get(), row.key) == id) return i;
    }
    return -1;
}

EventList::HandOrder EventList::handOrder(qsizetype i) const {
    const Row& row = (*rows_)[std::size_t(i)];
    const TaskEventCache::Entry* entry = !row.task && cache_ ? cache_->find(row.key) : nullptr;
    const boost::json::object* stored = entry && entry->indexed ? entry->stored->if_object() : nullptr;
    if (!stored) {
        const Task& task = at(i);
        return {task.level(), task.sortIndex(), task.pinned()};
    }
    // As the conversion reads them: whole numbers only, else the defaults.
    HandOrder out;
    if (const auto* v = stored->if_contains("level")) {
        if (const auto n = jsonutil::exactInteger(*v)) out.level = fromIndex<TaskLevel>(*n).value_or(out.level);
    }
    if (const auto* v = stored->if_contains("sortIndex")) {
        if (const auto n = jsonutil::exactInteger(*v); n && *n >= INT_MIN && *n <= INT_MAX) out.sortIndex = int(*n);
    }
    if (const auto* v = stored->if_contains("pinned")) out.pinned = v->is_bool() && v->get_bool();
    return out;
}

QList<Task> EventList::toList() const {
    QList<Task> out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i) out.append(at(i));
    return out;
}

EventList EventList::head(qsizetype n) const {
    EventList out;
    out.cache_ = cache_;
    if (!rows_ || n <= 0) return out;
    if (n >= size()) {
        out.rows_ = rows_;
        return out;
    }
    out.rows_ = std::make_shared<std::vector<Row>>(rows_->begin(), rows_->begin() + n);
    return out;
}

std::vector<EventList::Row>& EventList::rows() {
    if (!rows_) rows_ = std::make_shared<std::vector<Row>>();
    return *rows_;
}

void EventList::reserve(std::size_t n) { rows().reserve(n); }

void EventList::appendIndexed(const std::shared_ptr<TaskEventCache>& cache, const docdb::RecordKey& key, bool done) {
    cache_ = cache;
    rows().push_back(Row{key, done, nullptr});
}

void EventList::appendDecoded(std::shared_ptr<const Task> task, bool done) {
    rows().push_back(Row{docdb::RecordKey{}, done, std::move(task)});
}
