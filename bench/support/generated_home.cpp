/*
 * Builds a benchmark home on disk. makeHome writes three settings flags into a key-value
 * container, then opens a document database with an XxteaCodec and fills four stores in one
 * transaction. Each record comes from a per-kind generator that turns an index and today's date
 * into a model object through its init function and the matching conversion to a JSON record.
 * Every field is a function of the index and the date, and focus periods refer to events through
 * the ids eventId builds.
 */
#include "support/generated_home.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <stdexcept>

#include "core/constants/app_enums.h"
#include "data/manager/daily_summary_manager.h"
#include "data/manager/note_manager.h"
#include "data/manager/tomato_manager.h"
#include "data/models/daily_summary.h"
#include "data/models/note.h"
#include "data/models/schedule_item.h"
#include "data/models/task.h"
#include "data/models/task_store_conversion.h"
#include "data/models/tomato.h"
#include "docdb/database.h"
#include "docdb/xxtea_codec.h"
#include "kvstore/container.h"

namespace json = boost::json;

namespace benchsupport {

namespace {

constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kHour = 60 * kMinute;
// Event start days fall within kDaysAround days before or after today.
constexpr int kDaysAround = 200;

// Shared by eventRecord and tomatoRecord, so a focus period's task field only matches an event
// when both build the id this way.
QString eventId(int i) { return QStringLiteral("local_bench_event_%1").arg(i); }

// A few sentences of a rich-text document, `paragraphs` long.
QString richText(int seed, int paragraphs) {
    // The text is a JSON array of insert operations, one text insert and one newline insert per
    // paragraph, serialised to a string; three paragraphs give six entries.
    json::array ops;
    for (int p = 0; p < paragraphs; ++p) {
        ops.push_back(json::object{{"insert", QStringLiteral("Paragraph %1 of entry %2: what went well, what did not, "
                                                             "and what to try tomorrow.")
                                                  .arg(p + 1)
                                                  .arg(seed)
                                                  .toStdString()}});
        ops.push_back(json::object{{"insert", "\n"}});
    }
    return QString::fromStdString(json::serialize(ops));
}

json::object eventRecord(int i, const QDate& today) {
    // Start days spread over the days around today, at hours of the day.
    const int dayOffset = (i * 7919) % (2 * kDaysAround + 1) - kDaysAround;
    // dayOffset multiplies the index by 7919 modulo 401 and subtracts 200, giving -200 to 200; i =
    // 1 gives 7919 % 401 = 300, so 100 days ahead. Hours run from 8 to 19 and minutes in quarter
    // steps.
    const QDateTime start(today.addDays(dayOffset), QTime((8 + i % 12), (i % 4) * 15));
    // Remainder 0 of 25 repeats daily and remainder 1 weekly, so 4 % of events each.
    const bool daily = i % 25 == 0;
    const bool weekly = i % 25 == 1;
    TaskInit init;
    init.objectId = eventId(i);
    init.name = QStringLiteral("Event number %1").arg(i);
    init.note = i % 3 ? QString() : QStringLiteral("A short note about event %1").arg(i);
    init.createdTime = start.addDays(-3);
    init.updatedTime = start.addDays(-1).addSecs(i % 3600);
    init.actionDate = start;
    init.startTime = start;
    // Every 17th event is all-day and lasts 24 hours; the others last one hour.
    init.endTime = start.addMSecs(i % 17 == 0 ? 24 * kHour : kHour);
    init.isAllDay = i % 17 == 0;
    init.sortIndex = i % 97;
    init.pinned = i % 40 == 0;
    // Remainder 7 of 50 puts 2 % of events in the recycle bin.
    init.deleted = i % 50 == 7;
    init.reminder = i % 6 == 0 ? TaskReminder::BEFORE_MIN15 : TaskReminder::NONE;
    init.tags = i % 3 == 0 ? QStringList{"work"} : i % 3 == 1 ? QStringList{"live"} : QStringList{"study", "work"};
    if (daily)
        init.repeatRule = QStringLiteral("FREQ=DAILY;INTERVAL=1");
    else if (weekly)
        init.repeatRule = QStringLiteral("FREQ=WEEKLY;BYDAY=MO,TH;INTERVAL=1");
    else
        init.repeatRule = QString();
    // Repeating events are done on those of the last 14 days where i + d is a multiple of 3.
    // One-off events with remainder 2 of 5 are done on their start day, but only when that day is
    // today or earlier.
    QStringList done;
    if (daily || weekly) {
        for (int d = 1; d <= 14; ++d)
            if ((i + d) % 3 == 0) done << today.addDays(-d).toString(QStringLiteral("yyyy-MM-dd"));
    } else if (i % 5 == 2 && dayOffset <= 0) {
        done << start.date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    init.completedDates = done;
    // i % 4 cast to TaskLevel cycles the events through the four levels.
    const Task task = Task::init(static_cast<TaskLevel>(i % 4), init);
    return TaskStoreConversion::convertParseObjectToTarnvel(task);
}

json::object tomatoRecord(int i, int events, const QDate& today) {
    // Newest first: about 14 a day back from today, work and rest in turn.
    const int perDay = 14;
    // i / 14 gives the days back from today and i % 14 the half-hour slot from 8:00; i = 30 lands
    // two days back in slot 2, an even slot, so a 25-minute work period at 9:00.
    const QDate day = today.addDays(-(i / perDay));
    const int slot = i % perDay;
    const bool work = slot % 2 == 0;
    const QDateTime start(day, QTime(8, 0).addSecs(slot * 30 * 60));
    const qint64 duration = work ? 25 * kMinute : 5 * kMinute;
    TomatoInit init;
    init.objectId = QStringLiteral("local_bench_tomato_%1").arg(i);
    init.startDate = start;
    init.endDate = start.addMSecs(duration);
    init.createdTime = start;
    init.updatedTime = start.addMSecs(duration);
    init.type = work ? TomatoType::WORKING : TomatoType::RESTING;
    // Every 23rd period is cancelled and marked interrupted; the rest are finished.
    init.status = i % 23 == 0 ? TomatoState::CANCEL : TomatoState::FINISH;
    init.isInterrupt = i % 23 == 0;
    init.workDuration = duration;
    init.count = 4;
    // which is the work-and-rest pair within the day, 0 to 6.
    init.which = slot / 2;
    Tomato tomato = Tomato::init(init);
    // After conversion, each period whose index is not a multiple of 9 gets a task field naming
    // one of the first min(events, 400) events; i = 10 with 10,000 events gives (5 * 37) % 400 =
    // 185. With no events the guard skips the modulo by zero and no period is linked.
    json::object record = TomatoManager::convertParseObjectToTarnvel(tomato);
    // Most periods belong to one of a few hundred events; some to none.
    if (events > 0 && i % 9 != 0) record["task"] = eventId((i / 2 * 37) % std::min(events, 400)).toStdString();
    return record;
}

json::object summaryRecord(int i, const QDate& today) {
    const QDate day = today.addDays(-i);
    QList<ScheduleItem> items;
    // Four blocks at 8, 11, 14 and 17 o'clock, their third value alternating between 3.0 and 4.0.
    for (int h = 0; h < 4; ++h)
        items << ScheduleItem{QDateTime(day, QTime(8 + 3 * h, 0)), QStringLiteral("Block %1").arg(h + 1), 3.0 + h % 2};
    DailySummaryInit init;
    init.objectId = QStringLiteral("local_bench_summary_%1").arg(i);
    init.createdTime = QDateTime(day, QTime(21, 30));
    init.updatedTime = init.createdTime;
    // Ratings cycle from 1 to 5.
    init.rating = 1 + i % 5;
    init.summary = richText(i, 3);
    // QDate::dayOfWeek gives 1 for Monday up to 7 for Sunday; that number is cast to
    // ScheduleWeekly.
    const DailySummary summary = DailySummary::init(items, static_cast<ScheduleWeekly>(day.dayOfWeek()), init);
    return DailySummaryManager::convertParseObjectToTarnvel(summary);
}

json::object noteRecord(int i, const QDate& today) {
    NoteInit init;
    init.objectId = QStringLiteral("local_bench_note_%1").arg(i);
    init.createdTime = QDateTime(today.addDays(-i), QTime(12, 0));
    init.updatedTime = init.createdTime;
    // Notes fall one per day back at noon, with 4 to 11 paragraphs.
    init.content = richText(i, 4 + i % 8);
    const Note note = Note::init(QStringLiteral("Note %1").arg(i), init);
    return NoteManager::convertParseObjectToTarnvel(note);
}

}  // namespace

HomeMix standardMix(int events) { return HomeMix{events, 5'000, 365, 500}; }

QString dataHome(const QString& home) { return QDir(home).filePath(QStringLiteral("data")); }

void makeHome(const QString& home, const HomeMix& mix) {
    const QString data = QDir(dataHome(home)).filePath(QStringLiteral("morvik"));
    // If the folders cannot be made, this throws before any file is opened.
    if (!QDir().mkpath(QDir(data).filePath(QStringLiteral("parse"))))
        throw std::runtime_error("cannot make the home's folders");
    {
        // The braces end the settings container's lifetime before the database is opened.
        auto settings = kvstore::Container::open(data, "settings");
        for (const char* key : {"agree_privacy_protocol", "created_task_sample", "created_morning_evening_reminder"})
            settings->write(key, true);
    }
    docdb::Database::Options options;
    options.codec = std::make_shared<docdb::XxteaCodec>(QStringLiteral("kbwQT4816"));
    auto db = docdb::Database::open(QDir(data).filePath(QStringLiteral("parse/parse_tarnvel.db")).toStdString(),
                                    options);
    // today is read once, so all four generators share one date even when the fill runs past
    // midnight.
    const QDate today = QDate::currentDate();
    db->transaction([&] {
        auto tasks = db->store("task");
        for (int i = 0; i < mix.events; ++i) tasks.add(eventRecord(i, today));
        auto tomatoes = db->store("tomato");
        for (int i = 0; i < mix.tomatoes; ++i) tomatoes.add(tomatoRecord(i, mix.events, today));
        auto summaries = db->store("daily_summary");
        for (int i = 0; i < mix.summaries; ++i) summaries.add(summaryRecord(i, today));
        auto notes = db->store("note");
        for (int i = 0; i < mix.notes; ++i) notes.add(noteRecord(i, today));
    });
}

}  // namespace benchsupport
