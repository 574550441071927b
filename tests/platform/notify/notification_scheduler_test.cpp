/*
 * Drives NotificationScheduler with a manual clock, a recording notifier and a pending-list file
 * in a fresh temporary directory, then checks which requests were shown, at what time, and what
 * remains pending in memory and on disk. Time moves only through the ManualClock: advance walks it
 * forward through the timers, while setNow jumps it the way a suspend or a closed program would.
 * Every scheduler is built by makeScheduler over the same path, so destroying one and making
 * another models a restart that reads the saved file. The expected stamps assume the system zone
 * is Europe/Berlin, which initTestCase checks, so the daylight-saving changes in the data are real
 * ones.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <stdexcept>

#include "notify/notification_scheduler.h"
#include "support/capture_stderr.h"
#include "support/fake_notifiers.h"
#include "support/file_faults.h"
#include "support/test_values.h"
#include "timebase/clock.h"

using notify::NotificationRequest;
using notify::NotificationScheduler;
using notify::Repeat;

namespace {

using testsupport::RecordingNotifier;

// One day in milliseconds, used for spans; across a daylight-saving change the calendar day is an
// hour longer or shorter than this.
constexpr qint64 kDay = 86'400'000;

using testsupport::local;

// The wall clock of Berlin with its zone abbreviation, e.g.
// "2026-03-29 09:09:01 CEST": shows at a glance which offset was in force.
QString stamp(qint64 ms) {
    // The t format adds the zone abbreviation, so two stamps with the same clock time but CET and
    // CEST are an hour apart in absolute time.
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone("Europe/Berlin")).toString("yyyy-MM-dd HH:mm:ss t");
}

// The body is "body of" followed by the id, so deliveries can be told apart by body; the local
// time string is converted by local, and the zone is fixed to Berlin, which the repeat
// computations rely on.
NotificationRequest request(qint64 id, const QString& fireAt, Repeat repeat = Repeat::None,
                            const QString& title = "title") {
    NotificationRequest r;
    r.id = id;
    r.title = title;
    r.body = "body of " + QString::number(id);
    r.payload = "{\"remindTime\":1,\"repeat\":0}";
    r.fireAtMs = local(fireAt).toMSecsSinceEpoch();
    r.timeZoneId = "Europe/Berlin";
    r.repeat = repeat;
    return r;
}

}  // namespace

class NotificationSchedulerTest : public QObject {
    Q_OBJECT
private:
    // Installed as the process-wide clock in init and removed in cleanup; every timing expectation
    // relies on the scheduler taking its time from this instance.
    std::shared_ptr<timebase::ManualClock> clock_;
    // A new directory for each test, so each test starts without a pending file; resetting it in
    // cleanup deletes the directory.
    std::unique_ptr<QTemporaryDir> dir_;
    // Shared by every scheduler a test makes, so its shown list spans restarts until a test clears
    // it.
    std::shared_ptr<RecordingNotifier> notifier_;

    QString path() const { return dir_->filePath("pending_notifications.json"); }

    // Each call opens the same file, so a later scheduler sees what an earlier one saved.
    std::unique_ptr<NotificationScheduler> makeScheduler() {
        return std::make_unique<NotificationScheduler>(path(), notifier_);
    }

    QStringList shownStamps(const QList<qint64>& at) const {
        QStringList out;
        for (qint64 ms : at) out << stamp(ms);
        return out;
    }

    // Damaged files are expected to be renamed with a .damaged- suffix followed by a time stamp;
    // this lists them.
    QStringList asideFiles() const {
        return QDir(dir_->path()).entryList({"pending_notifications.json.damaged-*"}, QDir::Files);
    }

private slots:
    // Every expected stamp assumes the Berlin zone, so the case fails at the start if the system
    // zone is different.
    void initTestCase() { QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Berlin")); }

    void init() {
        // Each test starts at 08:00 local time on the same June day unless it sets the clock
        // again.
        clock_ = std::make_shared<timebase::ManualClock>(local("2026-06-01T08:00:00"));
        timebase::Clock::setInstance(clock_);
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        notifier_ = std::make_shared<RecordingNotifier>();
    }

    void cleanup() {
        dir_.reset();
        timebase::Clock::setInstance(nullptr);
        clock_.reset();
    }

    // Firing and re-arming: `sleep` makes the wall clock jump at once, as
    // after a suspend, instead of walking it forward through the timers.
    // clang-format off
    void firesAndRepeats_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("fireAt");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<bool>("sleep");
        QTest::addColumn<qint64>("span");
        QTest::addColumn<QStringList>("fired");
        QTest::addColumn<QString>("next");

        // A one-shot request fires once during a two-day walk and leaves nothing pending.
        QTest::newRow("once") << "2026-06-01T08:00:00" << "2026-06-01T09:09:01" << int(Repeat::None) << false
                              << 2 * kDay << QStringList{"2026-06-01 09:09:01 CEST"} << QString();
        // Daily across the spring change: the clock time 09:09:01 is kept while the abbreviation
        // turns from CET to CEST, so the first two firings are 23 hours apart, not kDay.
        QTest::newRow("daily over the spring change")
            << "2026-03-27T12:00:00" << "2026-03-28T09:09:01" << int(Repeat::Daily) << false << 3 * kDay
            << QStringList{"2026-03-28 09:09:01 CET", "2026-03-29 09:09:01 CEST", "2026-03-30 09:09:01 CEST"}
            << "2026-03-31 09:09:01 CEST";
        // Daily across the autumn change: the same clock time is kept, so the second gap is 25
        // hours.
        QTest::newRow("daily over the autumn change")
            << "2026-10-23T12:00:00" << "2026-10-24T09:09:01" << int(Repeat::Daily) << false << 3 * kDay
            << QStringList{"2026-10-24 09:09:01 CEST", "2026-10-25 09:09:01 CET", "2026-10-26 09:09:01 CET"}
            << "2026-10-27 09:09:01 CET";
        // Weekly across the spring change keeps 21:21:01, so the two firings are 7 × 24 − 1 = 167
        // hours apart.
        QTest::newRow("weekly over the spring change")
            << "2026-03-20T12:00:00" << "2026-03-22T21:21:01" << int(Repeat::Weekly) << false << 14 * kDay
            << QStringList{"2026-03-22 21:21:01 CET", "2026-03-29 21:21:01 CEST"} << "2026-04-05 21:21:01 CEST";
        // Weekly across the autumn change: the two firings are 169 hours apart, with the clock
        // time unchanged.
        QTest::newRow("weekly over the autumn change")
            << "2026-10-16T12:00:00" << "2026-10-18T21:21:01" << int(Repeat::Weekly) << false << 14 * kDay
            << QStringList{"2026-10-18 21:21:01 CEST", "2026-10-25 21:21:01 CET"} << "2026-11-01 21:21:01 CET";
        // 02:30 does not exist on the day of the spring change in Berlin; that firing is expected
        // at 03:00 CEST, and the next day goes back to 02:30.
        QTest::newRow("daily in the skipped hour")
            << "2026-03-28T00:00:00" << "2026-03-28T02:30:00" << int(Repeat::Daily) << false << 3 * kDay
            << QStringList{"2026-03-28 02:30:00 CET", "2026-03-29 03:00:00 CEST", "2026-03-30 02:30:00 CEST"}
            << "2026-03-31 02:30:00 CEST";
        // 02:30 occurs twice on the day of the autumn change, and only one firing is expected, at
        // the CET occurrence, which is the later of the two.
        QTest::newRow("daily in the repeated hour fires once")
            << "2026-10-24T00:00:00" << "2026-10-24T02:30:00" << int(Repeat::Daily) << false << 3 * kDay
            << QStringList{"2026-10-24 02:30:00 CEST", "2026-10-25 02:30:00 CET", "2026-10-26 02:30:00 CET"}
            << "2026-10-27 02:30:00 CET";
        // With sleep, the clock jumps three days past the moment; a one-shot request must fire
        // once, at the wake time rather than its due time, and then be gone.
        QTest::newRow("long sleep, once") << "2026-03-01T08:00:00" << "2026-03-01T09:09:01" << int(Repeat::None)
                                          << true << 3 * kDay << QStringList{"2026-03-04 08:00:00 CET"} << QString();
        // After the jump the daily request fires once, at the 08:00 wake time, for everything it
        // missed, and its next moment is 09:09:01 on that same day because that time is still
        // ahead.
        QTest::newRow("long sleep, daily")
            << "2026-03-01T08:00:00" << "2026-03-01T09:09:01" << int(Repeat::Daily) << true << 3 * kDay
            << QStringList{"2026-03-04 08:00:00 CET"} << "2026-03-04 09:09:01 CET";
        // Waking at 10:00 is past that day's 09:09:01, so the next moment is on the following day.
        QTest::newRow("long sleep, daily, past today's time")
            << "2026-03-01T10:00:00" << "2026-03-02T09:09:01" << int(Repeat::Daily) << true << 3 * kDay
            << QStringList{"2026-03-04 10:00:00 CET"} << "2026-03-05 09:09:01 CET";
        // Ten days of kDay from 08:00 CET end at 09:00 CEST because of the spring change; the
        // weekly moment one week after the start was passed while asleep and is not fired
        // separately, so the next is two weeks after the first.
        QTest::newRow("long sleep, weekly, over the spring change")
            << "2026-03-22T08:00:00" << "2026-03-22T09:09:01" << int(Repeat::Weekly) << true << 10 * kDay
            << QStringList{"2026-04-01 09:00:00 CEST"} << "2026-04-05 09:09:01 CEST";
    }
    // clang-format on

    void firesAndRepeats() {
        QFETCH(QString, start);
        QFETCH(QString, fireAt);
        QFETCH(int, repeat);
        QFETCH(bool, sleep);
        QFETCH(qint64, span);
        QFETCH(QStringList, fired);
        QFETCH(QString, next);

        clock_->setNow(local(start));
        auto scheduler = makeScheduler();
        QList<qint64> at;
        connect(scheduler.get(), &NotificationScheduler::delivered, this, [&] { at << clock_->nowMs(); });
        // The data column stores the repeat as an int, which is cast back to Repeat here.
        QVERIFY(scheduler->schedule(request(600, fireAt, Repeat(repeat))));

        // setNow jumps without firing anything on the way, and advance(0) then lets whatever is
        // due at the new time run, so only one catch-up firing can happen.
        if (sleep) {
            clock_->setNow(clock_->nowMs() + span);
            clock_->advance(0);
        } else {
            clock_->advance(span);
        }
        // Firing times are compared as stamps, so a mismatch also shows which offset was in force.
        QCOMPARE(shownStamps(at), fired);
        // Every delivered signal must correspond to exactly one shown notification.
        QCOMPARE(notifier_->shown.size(), fired.size());
        const auto pending = scheduler->pending();
        if (next.isEmpty()) {
            QVERIFY(pending.isEmpty());
        } else {
            QCOMPARE(pending.size(), 1);
            QCOMPARE(stamp(pending.front().fireAtMs), next);
        }
    }

    // clang-format off
    void pastMomentIsSkipped_data() {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<bool>("scheduled");
        // A moment even 1 ms in the past is refused and never fires, while a moment exactly at the
        // current time counts as scheduled.
        QTest::newRow("one millisecond ago") << qint64(-1) << false;
        QTest::newRow("yesterday") << -kDay << false;
        QTest::newRow("now") << qint64(0) << true;
        QTest::newRow("in one second") << qint64(1000) << true;
    }
    // clang-format on

    void pastMomentIsSkipped() {
        QFETCH(qint64, offset);
        QFETCH(bool, scheduled);
        auto scheduler = makeScheduler();
        NotificationRequest r = request(7, "2026-06-01T08:00:00");
        // Overrides the fire time so that the offset is relative to the clock's current
        // millisecond and does not depend on string parsing.
        r.fireAtMs = clock_->nowMs() + offset;
        QCOMPARE(scheduler->schedule(r), scheduled);
        QCOMPARE(scheduler->pending().size(), scheduled ? 1 : 0);
        // A day later, only an accepted request has been shown.
        clock_->advance(kDay);
        QCOMPARE(notifier_->shown.size(), scheduled ? 1 : 0);
    }

    void skippedMomentKeepsThePendingRequest() {
        auto scheduler = makeScheduler();
        QVERIFY(scheduler->schedule(request(600, "2026-06-02T09:09:01", Repeat::Daily, "kept")));
        // The same id with a past moment is refused, and the request already pending under that id
        // is kept as it was, not removed.
        QVERIFY(!scheduler->schedule(request(600, "2026-06-01T07:00:00", Repeat::Daily, "late")));
        QCOMPARE(scheduler->pending().size(), 1);
        QCOMPARE(scheduler->pending().front().title, QString("kept"));
    }

    void schedulingAnIdAgainReplacesIt() {
        auto scheduler = makeScheduler();
        QVERIFY(scheduler->schedule(request(1000, "2026-06-01T10:00:00", Repeat::None, "first")));
        QVERIFY(scheduler->schedule(request(1001, "2026-06-01T11:00:00", Repeat::None, "other")));
        // Scheduling 1000 again replaces its earlier entry instead of adding a second one; the
        // list is ordered by fire time, so 1001 at 11:00 comes before 1000 at 12:00.
        QVERIFY(scheduler->schedule(request(1000, "2026-06-01T12:00:00", Repeat::Daily, "second")));

        const auto pending = scheduler->pending();
        QCOMPARE(pending.size(), 2);
        QCOMPARE(pending[0].id, qint64(1001));
        QCOMPARE(pending[1].id, qint64(1000));
        QCOMPARE(pending[1].title, QString("second"));
        QCOMPARE(pending[1].repeat, Repeat::Daily);

        clock_->advance(5 * 3'600'000);  // to 13:00
        QCOMPARE(notifier_->shown.size(), 2);
        // By 13:00 only 1001 and the replacement have fired; the replaced "first" at 10:00 never
        // does.
        QCOMPARE(notifier_->shown[0].title, QString("other"));
        QCOMPARE(notifier_->shown[1].title, QString("second"));
    }

    void cancelRemovesOnlyThatId() {
        auto scheduler = makeScheduler();
        QVERIFY(scheduler->schedule(request(100, "2026-06-01T09:00:00")));
        QVERIFY(scheduler->schedule(request(200, "2026-06-01T09:30:00")));
        QVERIFY(scheduler->schedule(request(601, "2026-06-01T21:21:01", Repeat::Daily)));

        QVERIFY(scheduler->cancel(100));
        QVERIFY(!scheduler->cancel(100));     // no longer pending: harmless
        QVERIFY(!scheduler->cancel(123456));  // never pending: harmless
        QCOMPARE(scheduler->pending().size(), 2);

        clock_->advance(3'600'000);  // to 09:00, past the cancelled one
        QVERIFY(notifier_->shown.isEmpty());

        // cancelAll also removes the daily request, which would otherwise fire within the next two
        // days.
        scheduler->cancelAll();
        QVERIFY(scheduler->pending().isEmpty());
        clock_->advance(2 * kDay);
        QVERIFY(notifier_->shown.isEmpty());

        // The cancellations reached the file too.
        auto reopened = makeScheduler();
        QVERIFY(reopened->pending().isEmpty());
    }

    void restartKeepsAndFiresPendingRequests() {
        {
            auto scheduler = makeScheduler();
            QVERIFY(scheduler->schedule(request(600, "2026-06-02T09:09:01", Repeat::Daily, "morning")));
            // The requests are scheduled out of time order; after the restart the list must come
            // back sorted by fire time, with every field intact.
            QVERIFY(scheduler->schedule(request(1780000000, "2026-06-01T12:00:00", Repeat::None, "event")));
            QVERIFY(scheduler->schedule(request(11002, "2026-06-03T07:00:01", Repeat::Weekly, "schedule")));
        }
        // The file must exist after the first scheduler is gone, since it is what the second one
        // reads.
        QVERIFY(QFile::exists(path()));

        auto scheduler = makeScheduler();
        const auto pending = scheduler->pending();
        QCOMPARE(pending.size(), 3);
        QCOMPARE(pending[0].id, qint64(1780000000));
        QCOMPARE(pending[0].title, QString("event"));
        QCOMPARE(pending[0].body, QString("body of 1780000000"));
        QCOMPARE(pending[0].payload, QString("{\"remindTime\":1,\"repeat\":0}"));
        QCOMPARE(pending[1].id, qint64(600));
        QCOMPARE(pending[1].repeat, Repeat::Daily);
        QCOMPARE(pending[2].repeat, Repeat::Weekly);
        QCOMPARE(pending[2].timeZoneId, QString("Europe/Berlin"));

        // Two days from 08:00 reach each request's first moment once; the daily request's second
        // moment falls just past the span, so exactly three titles are shown.
        clock_->advance(2 * kDay);
        QStringList titles;
        for (const auto& r : notifier_->shown) titles << r.title;
        QCOMPARE(titles, QStringList({"event", "morning", "schedule"}));
    }

    // A batch holds the file back until its last end, which writes every
    // change made in it; the requests ring meanwhile as always.
    void batchWritesTheListOnceAtItsEnd() {
        auto scheduler = makeScheduler();
        QVERIFY(scheduler->schedule(request(1, "2026-06-01T09:00:00")));
        // Snapshot of the file after one schedule, used to show that the batch writes nothing
        // until it is closed.
        const QByteArray before = [&] {
            QFile f(path());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!before.isEmpty());
        scheduler->beginBatch();
        // Batches nest: two begins need two ends before the file is written.
        scheduler->beginBatch();
        QVERIFY(scheduler->schedule(request(2, "2026-06-01T10:00:00")));
        QVERIFY(scheduler->schedule(request(3, "2026-06-01T11:00:00")));
        QVERIFY(scheduler->cancel(1));
        scheduler->endBatch();
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // After the inner end, the file is still byte for byte the snapshot.
        QCOMPARE(file.readAll(), before);
        file.close();
        scheduler->endBatch();
        // A stray end changes nothing.
        scheduler->endBatch();

        auto reread = makeScheduler();
        QList<qint64> ids;
        for (const auto& r : reread->pending()) ids << r.id;
        // After the outer end, the file holds 2 and 3 and no longer holds 1.
        QCOMPARE(ids, QList<qint64>({2, 3}));
        // The second scheduler is dropped before the clock moves, so only the first one holds
        // timers and the two requests are counted once each.
        reread.reset();
        clock_->advance(kDay);
        QCOMPARE(notifier_->shown.size(), 2);
    }

    // Nothing is shown while the program is closed. At the next start a
    // repeating request moves on to its next moment without firing, a
    // one-shot one missed by up to a day fires once with the time it was
    // due, one missed by more is dropped.
    // clang-format off
    void missedWhileClosed_data() {
        QTest::addColumn<QString>("fireAt");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<QString>("startAt");
        QTest::addColumn<QStringList>("shown");  // bodies shown at the start
        QTest::addColumn<QString>("next");       // the pending moment after it, if any

        // Repeating requests pass over missed moments without showing them; the pending moment
        // becomes the first one still ahead of the start.
        QTest::newRow("daily, missed yesterday and today")
            << "2026-06-01T09:09:01" << int(Repeat::Daily) << "2026-06-02T18:00:00" << QStringList()
            << "2026-06-03 09:09:01 CEST";
        QTest::newRow("daily, today's still ahead")
            << "2026-06-01T09:09:01" << int(Repeat::Daily) << "2026-06-02T08:00:00" << QStringList()
            << "2026-06-02 09:09:01 CEST";
        QTest::newRow("weekly, missed") << "2026-06-01T21:21:01" << int(Repeat::Weekly) << "2026-06-10T08:00:00"
                                        << QStringList() << "2026-06-15 21:21:01 CEST";
        // A one-shot request missed by minutes is shown once, with its due hour and minute added
        // to the body.
        QTest::newRow("once, missed by 5 min") << "2026-06-01T09:15:01" << int(Repeat::None) << "2026-06-01T09:20:01"
                                               << QStringList{"body of 5 (09:15)"} << QString();
        QTest::newRow("once, missed by 2 h") << "2026-06-01T09:15:01" << int(Repeat::None) << "2026-06-01T11:15:01"
                                             << QStringList{"body of 5 (09:15)"} << QString();
        // Missed by 20 hours across midnight, the due time added to the body also carries the
        // date.
        QTest::newRow("once, missed by 20 h, the day before")
            << "2026-06-01T09:15:01" << int(Repeat::None) << "2026-06-02T05:15:01"
            << QStringList{"body of 5 (2026-06-01 09:15)"} << QString();
        // Missed by more than a day, the request is dropped: it is not shown and nothing stays
        // pending.
        QTest::newRow("once, missed by 3 days") << "2026-06-01T09:15:01" << int(Repeat::None) << "2026-06-04T09:15:01"
                                                << QStringList() << QString();
        // A one-shot request still ahead simply stays pending at its own moment.
        QTest::newRow("once, in the future") << "2026-06-01T09:15:01" << int(Repeat::None) << "2026-06-01T09:00:00"
                                             << QStringList() << "2026-06-01 09:15:01 CEST";
    }
    // clang-format on

    void missedWhileClosed() {
        QFETCH(QString, fireAt);
        QFETCH(int, repeat);
        QFETCH(QString, startAt);
        QFETCH(QStringList, shown);
        QFETCH(QString, next);
        {
            auto scheduler = makeScheduler();
            QVERIFY(scheduler->schedule(request(5, fireAt, Repeat(repeat))));
        }
        clock_->setNow(local(startAt));  // the program was not running
        auto scheduler = makeScheduler();
        QVERIFY(notifier_->shown.isEmpty());  // not from inside the constructor
        // advance(0) runs what is due at the start time, which is when a missed one-shot request
        // is expected to be shown.
        clock_->advance(0);
        QStringList bodies;
        for (const auto& r : notifier_->shown) bodies << r.body;
        QCOMPARE(bodies, shown);
        const auto pending = scheduler->pending();
        QCOMPARE(pending.isEmpty() ? QString() : stamp(pending.front().fireAtMs), next);
        // The next start shows nothing again.
        notifier_->shown.clear();
        scheduler.reset();
        auto again = makeScheduler();
        clock_->advance(0);
        QVERIFY(notifier_->shown.isEmpty());
        // A restart after the catch-up neither shows the missed request again nor changes the
        // pending count, so the catch-up was saved.
        QCOMPARE(again->pending().size(), pending.size());
    }

    // clang-format off
    void damagedFileIsMovedAside_data() {
        // Four kinds of damage: truncated JSON, binary bytes, a requests field that is not a list,
        // and a top-level array instead of an object.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{\"version\":1,\"requests\":[{\"id\":");
        // The explicit length of 12 keeps the bytes from the leading NUL onward, where the const
        // char* constructor alone would stop.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe garbage", 12);
        QTest::newRow("no list") << QByteArray("{\"version\":1,\"requests\":5}");
        QTest::newRow("an array") << QByteArray("[1,2,3]");
    }
    // clang-format on

    void damagedFileIsMovedAside() {
        QFETCH(QByteArray, content);
        {
            QFile f(path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        auto scheduler = makeScheduler();
        QVERIFY(scheduler->pending().isEmpty());
        // listLost reports the loss even though the resulting list is simply empty.
        QVERIFY(scheduler->listLost());
        QVERIFY(!QFile::exists(path()));
        const QStringList aside = asideFiles();
        // The suffix is stamped with the manual clock's local time at the moment of the move, here
        // the 08:00:00 set by init.
        QCOMPARE(aside, QStringList{"pending_notifications.json.damaged-20260601-080000"});
        QFile moved(dir_->filePath(aside.front()));
        QVERIFY(moved.open(QIODevice::ReadOnly));
        // The copy set aside holds the damaged bytes unchanged.
        QCOMPARE(moved.readAll(), content);

        // Scheduling goes on over a fresh file.
        QVERIFY(scheduler->schedule(request(9, "2026-06-01T09:00:00")));
        auto reopened = makeScheduler();
        QCOMPARE(reopened->pending().size(), 1);
        // The fresh file written by the later schedule reads back without a loss report.
        QVERIFY(!reopened->listLost());
    }

    void damagedRecordIsSkippedAndTheOriginalKept() {
        // One record has a string id and nothing else, and the other is complete; only the bad
        // record is dropped.
        const QByteArray content =
            "{\"version\":1,\"requests\":[{\"id\":\"x\"},"
            "{\"id\":8,\"title\":\"t\",\"body\":\"b\",\"payload\":\"\",\"fireAt\":1780300000000,"
            "\"timeZone\":\"Europe/Berlin\",\"repeat\":\"none\"}]}";
        {
            QFile f(path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        auto scheduler = makeScheduler();
        QCOMPARE(scheduler->pending().size(), 1);
        QCOMPARE(scheduler->pending().front().id, qint64(8));
        // Losing even one record counts as a lost list, and the whole original content is kept
        // aside unchanged.
        QVERIFY(scheduler->listLost());
        const QStringList aside = asideFiles();
        QCOMPARE(aside.size(), 1);
        QFile copy(dir_->filePath(aside.front()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), content);
    }

    // A file of a later version is not ours to rewrite: it stays byte for
    // byte, and the owners are told to plan their reminders again.
    void newerVersionFileIsKept() {
        // Version 99, with a record shape this code does not read.
        const QByteArray content = "{\"version\":99,\"requests\":[{\"id\":8,\"when\":{\"at\":\"later\"}}]}";
        {
            QFile f(path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        auto scheduler = makeScheduler();
        QVERIFY(scheduler->listLost());
        // Scheduling and cancelling still work in memory, yet neither of them touches the file.
        QVERIFY(scheduler->schedule(request(9, "2026-06-01T09:00:00")));
        QCOMPARE(scheduler->pending().size(), 1);
        QVERIFY(scheduler->cancel(9));
        QFile f(path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
        // Nothing is moved aside either, because a newer file is not treated as damaged.
        QVERIFY(asideFiles().isEmpty());
    }

    // A full disk while the list is saved: the file keeps the last list
    // that was saved, byte for byte, and the failure is logged; the
    // reminders are back after a restart.
    void fullDiskKeepsTheSavedList() {
        auto s = makeScheduler();
        // Two daily requests are saved first; their file content is the snapshot that must survive
        // the failed save.
        QVERIFY(s->schedule(request(600, "2026-06-01T09:09:00", Repeat::Daily, "早提醒")));
        QVERIFY(s->schedule(request(601, "2026-06-01T21:21:00", Repeat::Daily, "晚提醒")));
        const QByteArray before = [&] {
            QFile f(path());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        bool scheduled = false;
        const QByteArray log = captureStderr([&] {
            // The limit allows only 300 bytes beyond the saved file, less than the 2000-character
            // title needs, so the save fails while schedule still reports success for the request
            // held in memory.
            withFileSizeLimit(before.size() + 300, [&] {
                scheduled = s->schedule(request(7, "2026-06-02T10:00:00", Repeat::None, QString(2000, 'x')));
            });
        });
        QVERIFY(scheduled);
        // The log line starts with the error mark U+274C and says what was not saved.
        QVERIFY2(log.startsWith("\u274C") && log.contains("pending notifications not saved"), log.constData());
        QFile f(path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // Hidden files are listed too, and only the real file remains, so the failed save leaves
        // no temporary file behind.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pending_notifications.json"});
        s.reset();
        QList<qint64> ids;
        for (const auto& r : makeScheduler()->pending()) ids << r.id;
        // After a restart the two requests saved before the failure come back; request 7 existed
        // only in memory.
        QCOMPARE(ids, (QList<qint64>{600, 601}));
    }

    // A notification the notifier could not show is not delivered: it stays
    // pending (and in the file), is logged once however often it is offered
    // again (at every periodic check), and is shown when the service is
    // back, telling when it was due. The repetition goes on meanwhile.
    // clang-format off
    void failedDeliveryStaysPending_data() {
        QTest::addColumn<bool>("throws");
        QTest::newRow("refused") << false;
        QTest::newRow("throws") << true;
    }
    // clang-format on

    void failedDeliveryStaysPending() {
        QFETCH(bool, throws);
        // answer set to false makes the notifier refuse, throws makes it throw instead, and both
        // rows expect the same outcome.
        notifier_->answer = false;
        notifier_->throws = throws;
        auto scheduler = makeScheduler();
        QSignalSpy spy(scheduler.get(), &NotificationScheduler::delivered);
        QVERIFY(scheduler->schedule(request(600, "2026-06-01T09:09:01", Repeat::Daily)));
        QVERIFY(scheduler->schedule(request(7, "2026-06-01T09:30:00")));
        const QByteArray log = captureStderr([&] { clock_->advance(2 * 3'600'000); });  // to 10:00
        // Two requests failed, and each is logged once even though it is offered again at the
        // periodic checks.
        QCOMPARE(log.count("not shown"), 2);
        QVERIFY(notifier_->shown.size() > 2);  // offered again at the periodic checks
        QVERIFY(spy.isEmpty());
        QStringList pending;
        for (const auto& r : scheduler->pending()) pending << QString::number(r.id) + "@" + stamp(r.fireAtMs);
        // Each failed moment stays pending, and the daily request has also moved on to its next
        // moment, so 600 appears twice.
        QCOMPARE(pending, (QStringList{"600@2026-06-01 09:09:01 CEST", "7@2026-06-01 09:30:00 CEST",
                                       "600@2026-06-02 09:09:01 CEST"}));
        // Two are undelivered: the daily request's missed moment and request 7.
        QCOMPARE(scheduler->undeliveredCount(), 2);

        // The next start still has them; the service is back.
        scheduler.reset();
        notifier_->answer = true;
        notifier_->throws = false;
        notifier_->shown.clear();
        scheduler = makeScheduler();
        QSignalSpy shown(scheduler.get(), &NotificationScheduler::delivered);
        // On restart with the service answering, both are shown with their due times in the body,
        // and only the next daily moment remains pending.
        clock_->advance(0);
        QCOMPARE(shown.size(), 2);
        QStringList bodies;
        for (const auto& r : notifier_->shown) bodies << r.body;
        // Sorted because the order of the two catch-up deliveries is not part of the expectation.
        bodies.sort();
        QCOMPARE(bodies, (QStringList{"body of 600 (09:09)", "body of 7 (09:30)"}));
        QCOMPARE(scheduler->undeliveredCount(), 0);
        QCOMPARE(scheduler->pending().size(), 1);
        scheduler.reset();
        notifier_->shown.clear();
        scheduler = makeScheduler();
        clock_->advance(0);
        // A further restart shows nothing, so the successful deliveries were saved.
        QVERIFY(notifier_->shown.isEmpty());
    }

    // Within one run: the notifier reports its service back and what was
    // not shown goes at once; a cancelled one never does; one that could
    // not be shown for a day is dropped.
    void serviceBackOffersAgain() {
        // Every request is refused when it comes due until answer is set back to true.
        notifier_->answer = false;
        auto scheduler = makeScheduler();
        QVERIFY(scheduler->schedule(request(7, "2026-06-01T08:10:00")));
        QVERIFY(scheduler->schedule(request(8, "2026-06-01T08:10:00")));
        QVERIFY(scheduler->schedule(request(9, "2026-06-01T08:20:00")));
        // Twelve minutes bring the clock to 08:12: 7 and 8 are due and refused, while 9, due at
        // 08:20, is not yet.
        clock_->advance(12 * 60'000);
        QCOMPARE(scheduler->undeliveredCount(), 2);
        QVERIFY(scheduler->cancel(8));
        notifier_->answer = true;
        notifier_->shown.clear();
        // comeBack makes the notifier report its service back; the undelivered requests must be
        // offered at once, without the clock moving.
        notifier_->comeBack();
        QCOMPARE(notifier_->shown.size(), 1);
        // Only 7 is shown, because 8 was cancelled before the service came back.
        QCOMPARE(notifier_->shown.front().id, qint64(7));
        QCOMPARE(notifier_->shown.front().body, QString("body of 7 (08:10)"));
        // 9 stays pending for 08:20.
        QCOMPARE(scheduler->pending().size(), 1);

        notifier_->answer = false;
        clock_->advance(10 * 60'000);  // 9 comes due at 08:20 and is refused
        QCOMPARE(scheduler->undeliveredCount(), 1);
        // More than a day after 08:20, the refused request is dropped instead of being offered
        // forever.
        clock_->advance(kDay + 60'000);
        QCOMPARE(scheduler->undeliveredCount(), 0);
        QVERIFY(scheduler->pending().isEmpty());
    }

    void deliveredHandlerMayReschedule() {
        auto scheduler = makeScheduler();
        // A handler that plans the next one from inside the delivery.
        connect(scheduler.get(), &NotificationScheduler::delivered, this, [&](const NotificationRequest& r) {
            // Scheduling from inside the delivered handler must take effect: 200 at 09:30 fires
            // within the same advance.
            if (r.id == 100) scheduler->schedule(request(200, "2026-06-01T09:30:00"));
        });
        QVERIFY(scheduler->schedule(request(100, "2026-06-01T09:00:00")));
        clock_->advance(2 * 3'600'000);
        QCOMPARE(notifier_->shown.size(), 2);
        QCOMPARE(notifier_->shown[1].id, qint64(200));
        // Both one-shot requests are gone afterwards, so removing 100 after its delivery did not
        // discard the request that the handler added.
        QVERIFY(scheduler->pending().isEmpty());
    }
};

QTEST_GUILESS_MAIN(NotificationSchedulerTest)
#include "notification_scheduler_test.moc"
