/*
 * Holds an event list as row keys plus done flags, shared between copies, and decodes a row's Task
 * from TaskEventCache only when that row is first read, keeping the decoded Task in the row's
 * slot. Keys are stored as plain integers while every key is an integer. head shares the rows when
 * it takes them all and copies a prefix otherwise. appendIndexed and appendDecoded build the list,
 * and the other methods read it.
 */
#include "data/manager/event_list.h"

#include <climits>
#include <string_view>

#include "data/manager/task_event_cache.h"
#include "jsonutil/json_util.h"

void EventList::Rows::append(const docdb::RecordKey& key, bool isDone) {
    const auto* number = std::get_if<std::int64_t>(&key);
    // The first non-integer key moves every stored number into keys once: numbers [3, 7] plus the
    // key "x" become keys [3, 7, "x"]. After that keys is non-empty and takes every later row.
    if (keys.empty() && !number) {
        keys.reserve(numbers.capacity());
        for (std::int64_t n : numbers) keys.emplace_back(n);
        numbers = {};
    }
    if (keys.empty())
        numbers.push_back(*number);
    else
        keys.push_back(key);
    // done grows with every row, so its size is the row count.
    done.push_back(isDone);
}

const Task& EventList::at(qsizetype i) const {
    const std::size_t row = std::size_t(i);
    // A decoded row answers directly without touching the cache.
    if (const Task* task = rows_->task(row)) return *task;
    std::shared_ptr<const Task> task;
    // A record gone or unreadable (logged) shows as an empty event.
    if (const TaskEventCache::Entry* entry = cache_ ? cache_->find(rows_->key(row)) : nullptr)
        task = cache_->decode(*entry);
    // A row that cannot be decoded shows as a default Task.
    if (!task) task = std::make_shared<const Task>();
    const Task& out = *task;
    // at is const but fills the shared slot, so copies sharing these rows see the decoded Task
    // too; the returned reference lives as long as that slot.
    rows_->tasks.emplace(row, std::move(task));
    return out;
}

namespace {

// The id of an undecoded row: the one its record holds now (ids do not
// change); empty once the record is gone.
std::string_view idOf(TaskEventCache* cache, const docdb::RecordKey& key) {
    if (!cache) return {};
    const TaskEventCache::Entry* entry = cache->find(key);
    // An entry without an objectId answers the empty id.
    return entry && entry->keys.objectId ? std::string_view(*entry->keys.objectId) : std::string_view();
}

}  // namespace

QString EventList::objectId(qsizetype i) const {
    if (const Task* task = rows_->task(std::size_t(i))) return task->objectId();
    const std::string_view id = idOf(cache_.get(), rows_->key(std::size_t(i)));
    return QString::fromUtf8(id.data(), qsizetype(id.size()));
}

qsizetype EventList::indexOf(const QString& objectId) const {
    // Undecoded rows are compared by the raw UTF-8 id, so searching decodes nothing; the first
    // match wins.
    const std::string id = objectId.toStdString();
    for (qsizetype i = 0; i < size(); ++i) {
        const Task* task = rows_->task(std::size_t(i));
        if (task ? task->objectId() == objectId : idOf(cache_.get(), rows_->key(std::size_t(i))) == id) return i;
    }
    return -1;
}

EventList::HandOrder EventList::handOrder(qsizetype i) const {
    const bool read = rows_->task(std::size_t(i)) != nullptr;
    const TaskEventCache::Entry* entry = !read && cache_ ? cache_->find(rows_->key(std::size_t(i))) : nullptr;
    // Only an indexed entry's stored object is read directly; any other row is decoded through at.
    const boost::json::object* stored = entry && entry->indexed ? entry->stored->if_object() : nullptr;
    if (!stored) {
        const Task& task = at(i);
        return {task.level(), task.sortIndex(), task.pinned()};
    }
    // As the conversion reads them: whole numbers only, else the defaults.
    HandOrder out;
    if (const auto* v = stored->if_contains("level")) {
        // A level index outside the enum keeps the default level.
        if (const auto n = jsonutil::exactInteger(*v)) out.level = fromIndex<TaskLevel>(*n).value_or(out.level);
    }
    if (const auto* v = stored->if_contains("sortIndex")) {
        // A sortIndex outside int, e.g. 2147483648, keeps the default.
        if (const auto n = jsonutil::exactInteger(*v); n && *n >= INT_MIN && *n <= INT_MAX) out.sortIndex = int(*n);
    }
    // pinned is true only for the boolean true; any other value gives false.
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
    // A list cut to zero or fewer rows is empty but keeps the cache, so later appends still decode
    // against it.
    if (!rows_ || n <= 0) return out;
    if (n >= size()) {
        // Taking every row shares the same Rows, along with any decoding done on it later.
        out.rows_ = rows_;
        return out;
    }
    const std::size_t count = std::size_t(n);
    auto rows = std::make_shared<Rows>();
    if (rows_->keys.empty())
        rows->numbers.assign(rows_->numbers.begin(), rows_->numbers.begin() + n);
    else
        rows->keys.assign(rows_->keys.begin(), rows_->keys.begin() + n);
    rows->done.assign(rows_->done.begin(), rows_->done.begin() + n);
    // Decoded Tasks of the kept rows are shared, not decoded again.
    for (const auto& [row, task] : rows_->tasks)
        if (row < count) rows->tasks.emplace(row, task);
    out.rows_ = std::move(rows);
    return out;
}

EventList::Rows& EventList::rows() {
    // Rows are created on the first write, so an empty list holds no allocation.
    if (!rows_) rows_ = std::make_shared<Rows>();
    return *rows_;
}

void EventList::reserve(std::size_t n) {
    Rows& r = rows();
    // Only the integer form is reserved; once keys is in use, reserving numbers would be wasted.
    if (r.keys.empty()) r.numbers.reserve(n);
    r.done.reserve(n);
}

void EventList::appendIndexed(const std::shared_ptr<TaskEventCache>& cache, const docdb::RecordKey& key, bool done) {
    // Once per list, not once per row of a whole store.
    if (cache_ != cache) cache_ = cache;
    rows().append(key, done);
}

void EventList::appendDecoded(std::shared_ptr<const Task> task, bool done) {
    Rows& r = rows();
    r.append(docdb::RecordKey{}, done);
    // The Task is placed at the index of the row just appended, so task() finds it there before
    // any key lookup.
    r.tasks.emplace(r.done.size() - 1, std::move(task));
}
