#pragma once
// The event record (backend class "Task"). Fields in their stored order:
// "objectId", "name", "picture", "note", "createdTime", "updateTime",
// "actionDate", "reminder", "completedDates", "sortIndex", "level",
// "startTime", "endTime", "isAllDay", "repeatRule", "tags", "tomatoes",
// "test", "deleted", "pinned". Enumerations are kept as their index.
//
// Completion is per day: "completedDates" lists the "yyyy-MM-dd" days on
// which the event was done. An event without a repetition rule counts as
// done once any day is listed; a repeating one only on the listed days.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/models/backend_record.h"
#include "parse/parse_file.h"

// The optional fields of Task::init; an absent one takes the default.
struct TaskInit {
    std::optional<QDateTime> actionDate = std::nullopt;
    std::optional<QStringList> completedDates = std::nullopt;
    std::optional<QDateTime> createdTime = std::nullopt;
    std::optional<bool> deleted = std::nullopt;
    std::optional<QDateTime> endTime = std::nullopt;
    std::optional<bool> isAllDay = std::nullopt;
    std::optional<QString> name = std::nullopt;
    std::optional<QString> note = std::nullopt;
    std::optional<QString> objectId = std::nullopt;
    std::optional<parse::ParseFile> picture = std::nullopt;
    std::optional<bool> pinned = std::nullopt;
    std::optional<TaskReminder> reminder = std::nullopt;
    std::optional<QString> repeatRule = std::nullopt;
    std::optional<int> sortIndex = std::nullopt;
    std::optional<QDateTime> startTime = std::nullopt;
    std::optional<QStringList> tags = std::nullopt;
    std::optional<bool> test = std::nullopt;
    std::optional<boost::json::array> tomatoes = std::nullopt;
    std::optional<QDateTime> updatedTime = std::nullopt;
};

class Task : public BackendRecord {
public:
    static constexpr const char* kClassName = "Task";

    // The bare record: class name only, no field and no access list (query
    // prototypes and the target of fromJson).
    Task() : BackendRecord(QString::fromLatin1(kClassName)) {}

    // A new event: a fresh "local_" id, empty name and note, now as creation
    // and update time, reminder NONE, start now + 5 min, end start + 1 h (now
    // + 65 min without a start), every flag false, empty lists, and the
    // access list of the signed-in user (none while signed out).
    static Task init(TaskLevel level = TaskLevel::IMP_NO_UGT, TaskInit opts = {});
    // A copy of every stored key of `other`, with its access list unchanged.
    static Task reset(const Task& other);
    // The record filled from the backend's JSON form.
    static Task fromJson(const boost::json::object& json);

    QString name() const { return getString("name").value_or(QString()); }
    void setName(const QString& name) { set("name", name); }
    std::optional<parse::ParseFile> picture() const { return getFile("picture"); }
    // Nothing removes the picture.
    void setPicture(const std::optional<parse::ParseFile>& picture);
    // The moment the completion was last changed.
    std::optional<QDateTime> actionDate() const { return getDate("actionDate"); }
    void setActionDate(const QDateTime& time) { set("actionDate", time); }
    // NONE when absent or not a reminder's index.
    TaskReminder reminder() const;
    void setReminder(TaskReminder reminder) { set("reminder", toIndex(reminder)); }
    std::optional<QStringList> completedDates() const { return getStringList("completedDates"); }
    void setCompletedDates(const QStringList& days) { set("completedDates", days); }
    int sortIndex() const;
    void setSortIndex(int index) { set("sortIndex", index); }
    // Whether a valid level is stored; level() gives IMP_NO_UGT otherwise.
    bool hasLevel() const;
    TaskLevel level() const;
    void setLevel(TaskLevel level) { set("level", toIndex(level)); }
    std::optional<QDateTime> startTime() const { return getDate("startTime"); }
    void setStartTime(const QDateTime& time) { set("startTime", time); }
    std::optional<QDateTime> endTime() const { return getDate("endTime"); }
    void setEndTime(const QDateTime& time) { set("endTime", time); }
    bool isAllDay() const { return getBool("isAllDay").value_or(false); }
    void setIsAllDay(bool allDay) { set("isAllDay", allDay); }
    // The RRULE text; empty when the event does not repeat.
    QString repeatRule() const { return getString("repeatRule").value_or(QString()); }
    void setRepeatRule(const QString& rule) { set("repeatRule", rule); }
    std::optional<QStringList> tags() const { return getStringList("tags"); }
    void setTags(const QStringList& tags) { set("tags", tags); }
    // Kept and copied; the application never fills it.
    std::optional<boost::json::array> tomatoes() const;
    void setTomatoes(const boost::json::array& tomatoes) { set("tomatoes", tomatoes); }
    bool test() const { return getBool("test").value_or(false); }
    void setTest(bool test) { set("test", test); }
    // In the recycle bin.
    bool deleted() const { return getBool("deleted").value_or(false); }
    void setDeleted(bool deleted) { set("deleted", deleted); }
    bool pinned() const { return getBool("pinned").value_or(false); }
    void setPinned(bool pinned) { set("pinned", pinned); }

    // ---- completion ----------------------------------------------------------
    // "yyyy-MM-dd" of the day of `t` in local time.
    static QString dayText(const QDateTime& t);
    // Done on the day of `day`: for an event without a rule (blanks count as
    // none), done on any day at all.
    bool isCompletedAt(const QDateTime& day) const;
    // Done at the current moment.
    bool isCompleted() const;
    // Marks or unmarks today.
    void setCompleted(bool done) { setCompletedAt(now(), done); }
    // Adds or removes the day of `day` and stamps "actionDate"; refused
    // (false, nothing changed) for a moment later than now.
    bool setCompletedAt(const QDateTime& day, bool done);
    // Done on some day, but not today (whatever the rule).
    bool isBeforeCompleted() const;

    // ---- display texts -----------------------------------------------------------
    // The translated abbreviation of the quadrant.
    QString levelText() const;
    // "never", "daily" (translated) or the fixed texts 每周X, 每月d日, 每年m月d日.
    QString getRepeatTypeText() const;
    // The repeat text for a repeating event; else the start as "EEE MMMdd"
    // (all-day) or "EEE MMMdd HH:mm" in the current locale, or "never" when
    // the start or the all-day flag is missing.
    QString getRepeatDetailsText() const;

private:
    static QDateTime now();
};
