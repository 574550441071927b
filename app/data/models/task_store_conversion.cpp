/*
 * Converts events between their backend form and the flat JSON record of the local store. Writing
 * reads each field through Task's getters, so absent or invalid values reach the record as those
 * getters' defaults. Missing times are filled from the server's creation time or from the clock.
 * Reading goes through RecordReader, which treats null as absent and notes each key whose value
 * has the wrong type, reading it as absent. It then passes the collected values to Task::init and
 * logs the noted keys once.
 */
#include "data/models/task_store_conversion.h"

#include <QUrl>
#include <climits>
#include <cmath>

#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "jsonutil/json_util.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

constexpr qint64 kHourMs = 60 * 60 * 1000;

// Absent and invalid times are both written as JSON null rather than a number.
json::value msOrNull(const std::optional<QDateTime>& t) {
    if (!t || !t->isValid()) return nullptr;
    return t->toMSecsSinceEpoch();
}

// An absent list is written as an empty array, never as null, so reading it back gives an empty
// list instead of a default.
json::array textList(const std::optional<QStringList>& list) {
    json::array out;
    if (!list) return out;
    for (const auto& s : *list) out.emplace_back(jsonutil::toJsonString(s));
    return out;
}

// The tags an event read without any gets: study, work, live, translated.
QStringList defaultTags() {
    return {TranslationService::tr("study"), TranslationService::tr("work"), TranslationService::tr("live")};
}

// Reads the record's values; a value of the wrong type is noted and counts as absent.
class RecordReader {
public:
    explicit RecordReader(const json::object& record) : record_(record) {}

    // A key stored as null counts as missing, so null never lands in the problem list.
    const json::value* present(const char* key) const {
        const auto* v = record_.if_contains(key);
        return v && !v->is_null() ? v : nullptr;
    }

    std::optional<QString> text(const char* key) {
        const auto* v = present(key);
        if (!v) return std::nullopt;
        if (v->is_string()) return jsonutil::toQString(v->get_string());
        return wrong(key);
    }

    std::optional<qint64> integer(const char* key) {
        const auto* v = present(key);
        if (!v) return std::nullopt;
        if (auto n = jsonutil::exactInteger(*v)) return *n;
        return wrong(key);
    }

    std::optional<bool> flag(const char* key) {
        const auto* v = present(key);
        if (!v) return std::nullopt;
        if (v->is_bool()) return v->get_bool();
        return wrong(key);
    }

    std::optional<QDateTime> time(const char* key) {
        const auto ms = integer(key);
        if (!ms) return std::nullopt;
        // In UTC: the record keeps the instant only, and the local zone's
        // rules need not be consulted for each of thousands of events.
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
        if (!t.isValid()) return wrong(key);
        return t;
    }

    // One element that is not a string discards the whole list and notes the key; an empty array
    // is a valid, empty list.
    std::optional<QStringList> texts(const char* key) {
        const auto* v = present(key);
        if (!v) return std::nullopt;
        if (!v->is_array()) return wrong(key);
        QStringList out;
        for (const auto& e : v->get_array()) {
            if (!e.is_string()) return wrong(key);
            out.append(jsonutil::toQString(e.get_string()));
        }
        return out;
    }

    std::optional<json::array> array(const char* key) {
        const auto* v = present(key);
        if (!v) return std::nullopt;
        if (v->is_array()) return v->get_array();
        return wrong(key);
    }

    // An integer that fromIndex does not map to a value is noted like a wrong type, and the
    // caller's default applies.
    template <NamedEnum E>
    std::optional<E> enumeration(const char* key) {
        const auto index = integer(key);
        if (!index) return std::nullopt;
        if (auto e = fromIndex<E>(*index)) return e;
        return wrong(key);
    }

    const QStringList& problems() const { return problems_; }

private:
    // Returning std::nullopt_t lets every reader write return wrong(key), whatever its optional
    // type.
    std::nullopt_t wrong(const char* key) {
        problems_.append(QString::fromLatin1(key));
        return std::nullopt;
    }

    const json::object& record_;
    QStringList problems_;
};

}  // namespace

json::object TaskStoreConversion::convertParseObjectToTarnvel(const parse::ParseObject& object) {
    // Only "Task" objects convert; any other class gives an object with no keys.
    if (object.className() != QLatin1String(Task::kClassName)) return {};
    Task task;
    // Copying into a Task's base part lets the typed getters below read the stored keys, with
    // their fallbacks.
    static_cast<parse::ParseObject&>(task) = object;

    // The clock is read once, so the start and end fallbacks come from the same instant.
    const QDateTime now = timebase::Clock::instance().now();
    const auto createdAt = task.createdAt();
    const auto picture = task.picture();
    const auto start = task.startTime();
    const auto end = task.endTime();
    // The record still gets IMP_NO_UGT's index, because level() falls back to it.
    if (!task.hasLevel())
        Log::w(QStringLiteral("Task %1 has no valid level: written as %2")
                   .arg(task.objectId(), toName(TaskLevel::IMP_NO_UGT)));

    json::object r;
    r["objectId"] = task.objectId().isEmpty() ? json::value(nullptr)
                                              : json::value(jsonutil::toJsonString(task.objectId()));
    r["createdAt"] = msOrNull(createdAt);
    r["updatedAt"] = msOrNull(task.updatedAt());
    r["name"] = jsonutil::toJsonString(task.name());
    r["picture"] = jsonutil::toJsonString(picture ? picture->url : QString());
    r["note"] = jsonutil::toJsonString(task.note());
    // The event's own times take priority; the server's createdAt and updatedAt only fill a gap.
    r["createdTime"] = msOrNull(task.createdTime() ? task.createdTime() : createdAt);
    r["updateTime"] = msOrNull(task.updatedTime() ? task.updatedTime() : task.updatedAt());
    r["actionDate"] = msOrNull(task.actionDate());
    r["reminder"] = toIndex(task.reminder());
    r["completedDates"] = textList(task.completedDates());
    r["sortIndex"] = task.sortIndex();
    r["level"] = toIndex(task.level());
    r["startTime"] = msOrNull(start ? *start : createdAt ? *createdAt : now);
    // Start and end fall back independently. An event with start 5000, no end and created at 1000
    // gets end 1000 + 3600000 = 3601000, not its start + 1 h.
    r["endTime"] = msOrNull(end ? *end : createdAt ? createdAt->addMSecs(kHourMs) : now.addMSecs(kHourMs));
    r["isAllDay"] = task.isAllDay();
    r["repeatRule"] = jsonutil::toJsonString(task.repeatRule());
    r["tags"] = textList(task.tags());
    r["tomatoes"] = task.tomatoes().value_or(json::array());
    r["test"] = task.test();
    r["deleted"] = task.deleted();
    r["pinned"] = task.pinned();
    return r;
}

Task TaskStoreConversion::convertTarnvelToParseObject(const json::object& record) {
    // Read only for a missing time.
    std::optional<QDateTime> clockReading;
    // The clock is read at most once, and only if some time is missing. Missing createdTime,
    // updateTime and startTime therefore all get the same instant, and a missing end lies exactly
    // 1 h after it.
    const auto now = [&clockReading]() -> const QDateTime& {
        if (!clockReading) clockReading = timebase::Clock::instance().now();
        return *clockReading;
    };
    RecordReader in(record);

    TaskInit opts;
    opts.objectId = in.text("objectId");
    opts.name = in.text("name");
    // An empty URL means no picture; otherwise the file is named after the URL's last path
    // segment.
    if (const auto url = in.text("picture"); url && !url->isEmpty())
        opts.picture = parse::ParseFile{QUrl(*url).fileName(), *url};
    opts.note = in.text("note");
    opts.createdTime = in.time("createdTime");
    if (!opts.createdTime) opts.createdTime = now();
    opts.updatedTime = in.time("updateTime");
    if (!opts.updatedTime) opts.updatedTime = now();
    opts.actionDate = in.time("actionDate");
    opts.reminder = in.enumeration<TaskReminder>("reminder").value_or(TaskReminder::NONE);
    opts.completedDates = in.texts("completedDates");
    if (const auto index = in.integer("sortIndex")) {
        // A sortIndex that does not fit in an int is dropped without a note and takes init's
        // default.
        if (*index >= INT_MIN && *index <= INT_MAX) opts.sortIndex = static_cast<int>(*index);
    }
    const TaskLevel level = in.enumeration<TaskLevel>("level").value_or(TaskLevel::IMP_NO_UGT);
    opts.startTime = in.time("startTime");
    if (!opts.startTime) opts.startTime = now();
    opts.endTime = in.time("endTime");
    if (!opts.endTime) opts.endTime = now().addMSecs(kHourMs);
    opts.isAllDay = in.flag("isAllDay");
    opts.repeatRule = in.text("repeatRule");
    opts.tags = in.texts("tags");
    // Only an absent or wrongly typed "tags" gets the default tags; a stored empty array stays
    // empty.
    if (!opts.tags) opts.tags = defaultTags();
    opts.tomatoes = in.array("tomatoes");
    opts.test = in.flag("test");
    opts.deleted = in.flag("deleted");
    opts.pinned = in.flag("pinned");

    if (!in.problems().isEmpty()) {
        const QString id = opts.objectId.value_or(QStringLiteral("(no id)"));
        Log::w(QStringLiteral("Task record %1: unreadable %2 read as absent").arg(id, in.problems().join(", ")));
    }
    return Task::init(level, std::move(opts));
}
