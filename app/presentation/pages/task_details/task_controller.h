#pragma once
// One edit of an event: the working copy the editor and its pickers read
// and change, the tag choices, the name area's display values, and the
// repetition rule written from the user's choices. Nothing is stored until
// saveTask or deleteTask hands the copy to the event manager.
//
// Each editor owns its own controller and hands it to the pickers it opens,
// so two editors open at once never share a working copy.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/models/task.h"
#include "data/providers/store_write.h"
#include "presentation/widgets/setting_item_model.h"

class TaskController : public QObject {
    Q_OBJECT
public:
    static constexpr double kMinNameZoneHeight = 150;
    static constexpr double kMaxNameZoneHeight = 500;
    static constexpr double kDefaultNameZoneHeight = 150;
    static constexpr double kDefaultNameFontSize = 27;

    // Row ids of the pickers.
    static constexpr int kRepeatNever = 10101;
    static constexpr int kRepeatDaily = 10102;
    static constexpr int kRepeatWeekly = 10103;
    static constexpr int kRepeatMonthly = 10104;
    static constexpr int kRepeatYearly = 10105;
    static constexpr int kRepeatEndNever = 10201;
    static constexpr int kRepeatEndToDate = 10202;
    static constexpr int kFirstReminderId = 10201;

    // Runs onInit: the tag choices come from the signed-in user.
    explicit TaskController(QObject* parent = nullptr);

    // The tag choices: the signed-in user's tags, or the default tags when
    // there is no user or the user has none.
    void onInit();

    // ---- start of an edit --------------------------------------------------------
    // A new event with the defaults of Task::init for what is not given.
    void initTask(std::optional<TaskLevel> level = std::nullopt, std::optional<QDateTime> startTime = std::nullopt);
    // A copy of `task`; the given event is never changed by the edit.
    void takeOnTask(const Task& task);
    const std::optional<Task>& task() const { return task_; }

    // ---- fields ------------------------------------------------------------------
    QString name() const;
    void setName(const QString& name);
    QString note() const;
    void setNote(const QString& note);
    QStringList tags() const;
    void setTags(const QStringList& tags);
    std::optional<parse::ParseFile> picture() const;
    // A file named "temporary_file" is never stored.
    void setPicture(const parse::ParseFile& picture);
    // The event's times, or now + 5 and now + 65 minutes when it has none.
    QDateTime startTime() const;
    QDateTime endTime() const;
    QDateTime startTimeLocal() const { return startTime().toLocalTime(); }
    QDateTime endTimeLocal() const { return endTime().toLocalTime(); }
    // Setting a time re-checks a repetition rule against the new times; a
    // rule that no longer fits is dropped (repeatRuleDropped).
    void setStartTime(const QDateTime& time);
    void setEndTime(const QDateTime& time);
    bool isAllDay() const;
    void setIsAllDay(bool allDay);
    bool pinned() const;
    void setPinned(bool pinned);
    TaskLevel level() const;
    void setLevel(TaskLevel level);

    // ---- time pickers ------------------------------------------------------------
    // A start chosen in the pickers: for an all-day event the day at 00:00
    // becomes start and end; otherwise `time` (needed) on `day` becomes the
    // start and the end follows one hour later. False when nothing changed.
    bool chooseStart(const QDate& day, std::optional<QTime> time = std::nullopt);
    // An end chosen in the pickers: the day at 00:00 (all-day) or at `time`.
    // False, and the end keeps its value, when it would lie before the start.
    bool chooseEnd(const QDate& day, std::optional<QTime> time = std::nullopt);
    // The first day the start's (end's) date picker offers: the earlier of
    // that time and now.
    QDate firstStartPickerDay() const;
    QDate firstEndPickerDay() const;

    // ---- display values of the name area -------------------------------------------
    double taskNameZoneHeight() const { return nameZoneHeight_; }
    void setTaskNameZoneHeight(double height);
    // Adds a drag's vertical movement and keeps the height within 150..500.
    void dragNameZone(double dy);
    static double clampNameZoneHeight(double height);
    double taskNameFontSize() const { return nameFontSize_; }
    void setTaskNameFontSize(double size);

    QStringList tagItems() const { return tagItems_; }
    void setTagItems(const QStringList& items);

    // ---- reminder ------------------------------------------------------------------
    QString reminderText() const;
    static QString reminderText(TaskReminder reminder);
    QList<SettingItemModel> taskReminderItems() const;
    // Ids 10201..10211 choose the reminders in order; any other id NONE.
    void setupReminder(const SettingItemModel& row) { setupReminder(row.id); }
    void setupReminder(int rowId);

    // ---- repetition ---------------------------------------------------------------
    QString repeatTypeText() const;
    QList<SettingItemModel> repeatTypeItems() const;
    // Writes the rule of the chosen type (without an end) for the current
    // start and end; the empty text when the event cannot fit the rule.
    void setRepeatRule(const SettingItemModel& row) { setRepeatRule(row.id); }
    void setRepeatRule(int rowId);
    void setCurTaskRepeatModel(const SettingItemModel& row) { setRepeatRule(row); }

    // The end of the stored rule: "never", "to_date" and the date, or the
    // count of occurrences. Reading a dated end remembers it in repeatEndDate.
    QString repeatEndText();
    QList<SettingItemModel> repeatEndItems();
    // Rewrites the rule to end at `end` (the end of that moment) or, for
    // null, to have no end. An empty rule stays empty.
    void repeatEndRule(std::optional<QDateTime> end);
    std::optional<QDateTime> repeatEndDate() const { return repeatEndDate_; }

    // ---- saving ----------------------------------------------------------------------
    // Creates (isNew) or updates the event through the event manager;
    // answers what the write came to.
    StoreWrite saveTask(bool isNew);
    // Moves the event to the recycle bin.
    StoreWrite deleteTask();

signals:
    void taskChanged();
    void tagItemsChanged();
    void taskNameZoneHeightChanged(double height);
    void taskNameFontSizeChanged(double size);
    // A changed start or end made the repetition rule impossible; it was
    // removed and the event no longer repeats.
    void repeatRuleDropped();

private:
    // One update of the working copy: `change` writes the field, observers
    // hear of it once.
    template <class F>
    void update(F&& change);
    // Drops a rule that no longer fits the copy's start and end.
    void recheckRule();

    std::optional<Task> task_;
    QStringList tagItems_;
    double nameZoneHeight_ = kDefaultNameZoneHeight;
    double nameFontSize_ = kDefaultNameFontSize;
    std::optional<QDateTime> repeatEndDate_;
};
