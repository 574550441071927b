/*
 * Tests NotificationUtils, the static calls over a notify::NotificationScheduler that keeps
 * pending reminders in a JSON file and hands due ones to a notifier. Each test runs on a
 * ManualClock installed as the process clock, with a fresh temporary directory and a
 * RecordingNotifier, so reminders fire only when the clock is advanced; cleanup stops the service
 * and removes the clock. The tests cover the id scheme, the payload JSON and the texts read from
 * it, and the one-second delay before firing. They also cover daily repeats, cancelling, calls
 * before start, a second start, D-Bus delivery while no notification service is present, and the
 * badge count through HostServices.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <unistd.h>

#include "core/host/host_services.h"
#include "core/notifications/custom_pending_notification_request.h"
#include "core/notifications/notification_utils.h"
#include "core/translations/translation_service.h"
#include "notify/dbus_notifier.h"
#include "notify/notification_scheduler.h"
#include "support/fake_notification_service.h"
#include "support/fake_notifiers.h"
#include "support/private_bus.h"
#include "support/test_values.h"
#include "timebase/clock.h"

using notify::NotificationRequest;
using notify::Repeat;

namespace {

using testsupport::RecordingNotifier;

using testsupport::local;

// Standard error sent to a file while it lives, readable at any time, so a
// test can wait for a line that an answer over the bus brings.
class StderrTap {
public:
    // Points descriptor 2 at the temporary file and keeps a duplicate of the old one for the
    // destructor; flushing first keeps text that is already buffered out of the file.
    StderrTap() {
        if (!file_.open()) qFatal("no temporary file");
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(file_.handle(), STDERR_FILENO);
    }
    // Flushes what the tap caught, puts the saved descriptor back and closes the duplicate.
    ~StderrTap() {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    // Flushes so that text still buffered by stdio reaches the file before it is read through a
    // separate handle; the whole file is read each time, so counts cover everything since the tap
    // began.
    QByteArray text() {
        std::fflush(stderr);
        QFile read(file_.fileName());
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }

private:
    QTemporaryFile file_;
    int saved_ = -1;
};

// Ids of the requests still pending, in the order the service lists them.
QList<qint64> pendingIds() {
    QList<qint64> ids;
    for (const auto& r : NotificationUtils::checkPendingNotificationRequests()) ids << r.id;
    return ids;
}

// Only id and payload are set, which is all the text helpers below are given.
NotificationRequest withPayload(const QString& payload) {
    NotificationRequest r;
    r.id = 1;
    r.payload = payload;
    return r;
}

}  // namespace

class NotificationUtilsTest : public QObject {
    Q_OBJECT
private:
    std::shared_ptr<timebase::ManualClock> clock_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<RecordingNotifier> notifier_;

    void startService() {
        NotificationUtils::start(dir_->filePath("pending_notifications.json"), notifier_);
        QVERIFY(NotificationUtils::isStarted());
    }

private slots:
    void init() {
        // Every row below judges past and future against this starting moment, 10:00 local time.
        clock_ = std::make_shared<timebase::ManualClock>(local("2026-06-01T10:00:00"));
        // Installed as the process clock, so firing follows advance() and not real time.
        timebase::Clock::setInstance(clock_);
        dir_ = std::make_unique<QTemporaryDir>();
        notifier_ = std::make_shared<RecordingNotifier>();
    }

    void cleanup() {
        // The service is stopped while its file's directory still exists, and the clock is removed
        // only after both.
        NotificationUtils::stop();
        dir_.reset();
        timebase::Clock::setInstance(nullptr);
    }

    // clang-format off
    void idPlan_data() {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint64>("expected");
        // A task reminder id is the time in milliseconds divided by 1000: 1780000000999 gives
        // 1780000000; the next row has a value above 2^31 seconds, which still fits the 64-bit id.
        QTest::newRow("event reminder") << NotificationUtils::taskReminderId(1780000000999) << qint64(1780000000);
        QTest::newRow("event reminder after 2038")
            << NotificationUtils::taskReminderId(2200000000500) << qint64(2200000000);
        // The division truncates toward zero: -1500 ms gives -1, not -2.
        QTest::newRow("event before the epoch rounds towards zero")
            << NotificationUtils::taskReminderId(-1500) << qint64(-1);
        // Schedule ids are 10000 + weekday × 1000 + item index: weekday 1 with item 2 gives 11002;
        // weekday 0 is the every-day schedule and 7 is Sunday.
        QTest::newRow("every-day schedule, first item") << NotificationUtils::scheduleItemId(0, 0) << qint64(10000);
        QTest::newRow("Monday schedule, third item") << NotificationUtils::scheduleItemId(1, 2) << qint64(11002);
        QTest::newRow("Sunday schedule, fourth item") << NotificationUtils::scheduleItemId(7, 3) << qint64(17003);
        // Phase ids are 100 + n when rest starts after work n, and 200 + n when work starts after
        // rest n.
        QTest::newRow("rest starts after work 3") << NotificationUtils::restStartId(3) << qint64(103);
        QTest::newRow("work starts after rest 0") << NotificationUtils::workStartId(0) << qint64(200);
    }
    // clang-format on

    void idPlan() {
        QFETCH(qint64, id);
        QFETCH(qint64, expected);
        QCOMPARE(id, expected);
    }

    void payloadText() {
        // repeat is written as the value's index in NotificationRepeat, so weekly becomes 2.
        QCOMPARE(NotificationUtils::payload(1780000000000, NotificationRepeat::weekly),
                 QString("{\"remindTime\":1780000000000,\"repeat\":2}"));
        QCOMPARE(NotificationUtils::payload(0, NotificationRepeat::none), QString("{\"remindTime\":0,\"repeat\":0}"));
    }

    // clang-format off
    void scheduleOneSecondAfterTheTime_data() {
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<QString>("firstFire");  // empty: nothing planned
        // Firing is one second after the asked time, and a time already past is kept only if that
        // second has not gone by yet: 09:59:59.500 fires at 10:00:00.500, 09:59:58 is dropped, and
        // 09:09 today is dropped even with a daily repeat.
        QTest::newRow("today 09:09 at 10:00 is past") << "2026-06-01T09:09:00" << 1 << QString();
        QTest::newRow("tomorrow 09:09 daily") << "2026-06-02T09:09:00" << 1 << "2026-06-02T09:09:01";
        QTest::newRow("in half a second")
            << "2026-06-01T10:00:00.500" << 0 << "2026-06-01T10:00:01.500";
        QTest::newRow("half a second ago still counts") << "2026-06-01T09:59:59.500" << 0 << "2026-06-01T10:00:00.500";
        QTest::newRow("two seconds ago") << "2026-06-01T09:59:58" << 0 << QString();
    }
    // clang-format on

    void scheduleOneSecondAfterTheTime() {
        QFETCH(QString, time);
        QFETCH(int, repeat);
        QFETCH(QString, firstFire);
        startService();
        const QDateTime t = local(time);
        // 600 is an arbitrary id that must come back unchanged in the pending request.
        NotificationUtils::schedule(600, "morning", "plan your day", t, NotificationRepeat(repeat));
        const auto pending = NotificationUtils::checkPendingNotificationRequests();
        if (firstFire.isEmpty()) {
            QVERIFY(pending.isEmpty());
            return;
        }
        QCOMPARE(pending.size(), 1);
        const NotificationRequest& r = pending.front();
        QCOMPARE(r.id, qint64(600));
        QCOMPARE(r.title, QString("morning"));
        QCOMPARE(r.body, QString("plan your day"));
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(r.fireAtMs), local(firstFire));
        // The payload records the asked time, not the fire time, so texts built from it show 09:09
        // rather than 09:09:01.
        QCOMPARE(r.payload, NotificationUtils::payload(t.toMSecsSinceEpoch(), NotificationRepeat(repeat)));
        // The zone id is the local zone of the test run, expected here to be Europe/Berlin.
        QCOMPARE(r.timeZoneId, QString("Europe/Berlin"));
        QCOMPARE(r.repeat, Repeat(repeat));
    }

    void dailyReminderFiresThenRepeats() {
        startService();
        QSignalSpy spy(NotificationUtils::scheduler(), &notify::NotificationScheduler::delivered);
        NotificationUtils::schedule(600, "morning", "plan", local("2026-06-02T09:09:00"), NotificationRepeat::daily);
        // Three days on at 10:00, the reminder has fired at 09:09:01 on each of those three days,
        // and its next firing is the following morning.
        clock_->advance(3 * 86'400'000LL);  // to 4 June 10:00
        QCOMPARE(notifier_->shown.size(), 3);
        const auto pending = NotificationUtils::checkPendingNotificationRequests();
        QCOMPARE(pending.size(), 1);
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(pending.front().fireAtMs), local("2026-06-05T09:09:01"));
        // The payload keeps the time first asked for.
        QCOMPARE(pending.front().payload, NotificationUtils::payload(local("2026-06-02T09:09:00").toMSecsSinceEpoch(),
                                                                     NotificationRepeat::daily));
    }

    void cancelAndCancelAll() {
        startService();
        NotificationUtils::schedule(600, "m", "b", local("2026-06-02T09:09:00"), NotificationRepeat::daily);
        NotificationUtils::schedule(601, "e", "b", local("2026-06-01T21:21:00"), NotificationRepeat::daily);
        // With no repeat given this one fires once; at 10:00 it is still pending because it is due
        // at noon.
        NotificationUtils::schedule(10003, "s", "b", local("2026-06-01T12:00:00"));
        NotificationUtils::cancelNotification(600);
        NotificationUtils::cancelNotification(4242);  // not pending: harmless
        // 601 and 10003 remain after 600 is cancelled.
        QCOMPARE(NotificationUtils::checkPendingNotificationRequests().size(), 2);
        NotificationUtils::cancelAll();
        QVERIFY(NotificationUtils::checkPendingNotificationRequests().isEmpty());
    }

    void callsBeforeStartAreHarmless() {
        QVERIFY(!NotificationUtils::isStarted());
        NotificationUtils::schedule(600, "m", "b", local("2026-06-02T09:09:00"));
        NotificationUtils::cancelNotification(600);
        NotificationUtils::cancelAll();
        QVERIFY(NotificationUtils::checkPendingNotificationRequests().isEmpty());
    }

    void startTwiceKeepsTheFirst() {
        startService();
        notify::NotificationScheduler* first = NotificationUtils::scheduler();
        // The second start, with another file, is ignored: the first scheduler and its file stay.
        NotificationUtils::start(dir_->filePath("other.json"), notifier_);
        QCOMPARE(NotificationUtils::scheduler(), first);
        QCOMPARE(first->filePath(), dir_->filePath("pending_notifications.json"));
    }

    // clang-format off
    void pendingTexts_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<qint64>("timestamp");
        QTest::addColumn<QString>("text");
        const qint64 wed = local("2026-06-03T07:05:00").toMSecsSinceEpoch();  // a Wednesday
        // The one-off text uses the Chinese locale's format, matching the default locale that
        // pendingTexts sets before comparing.
        const QString full = QLocale(QLocale::Chinese, QLocale::China)
                                 .toString(QDateTime::fromMSecsSinceEpoch(wed), "ddd MMMdd HH:mm");
        QTest::newRow("once") << NotificationUtils::payload(wed, NotificationRepeat::none) << wed << "提醒时间：" + full;
        QTest::newRow("daily") << NotificationUtils::payload(wed, NotificationRepeat::daily) << wed << "每天07:05提醒";
        QTest::newRow("weekly") << NotificationUtils::payload(wed, NotificationRepeat::weekly) << wed
                                << "每周" + TranslationService::tr("wed") + "07:05提醒";
        // A repeat value with no meaning, a missing repeat, no payload or text that is not JSON
        // gives an empty reminder text; only the last two also lose the timestamp, which reads as
        // 0.
        QTest::newRow("unknown repeat") << QString("{\"remindTime\":%1,\"repeat\":5}").arg(wed) << wed << QString();
        QTest::newRow("no repeat") << QString("{\"remindTime\":%1}").arg(wed) << wed << QString();
        QTest::newRow("no payload") << QString() << qint64(0) << QString();
        QTest::newRow("not JSON") << QString("{remindTime") << qint64(0) << QString();
    }
    // clang-format on

    void pendingTexts() {
        QFETCH(QString, payload);
        QFETCH(qint64, timestamp);
        QFETCH(QString, text);
        // Language and default locale are set in every row, since the texts depend on both and
        // englishTimeText changes them.
        TranslationService::setLanguage("zh");
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        const NotificationRequest r = withPayload(payload);
        QCOMPARE(CustomPendingNotificationRequest::remindTimestamp(r), timestamp);
        QCOMPARE(CustomPendingNotificationRequest::remindText(r), text);
        // Rows with timestamp 0 have no usable remind time, and all three time texts must then be
        // empty.
        if (timestamp == 0) {
            QCOMPARE(CustomPendingNotificationRequest::remindTimeText(r), QString());
            QCOMPARE(CustomPendingNotificationRequest::remindTimeText2(r), QString());
            QCOMPARE(CustomPendingNotificationRequest::remindTimeText3(r), QString());
        }
    }

    void englishTimeText() {
        TranslationService::setLanguage("en");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const NotificationRequest r = withPayload(
            NotificationUtils::payload(local("2026-06-03T07:05:00").toMSecsSinceEpoch(), NotificationRepeat::none));
        QCOMPARE(CustomPendingNotificationRequest::remindTimeText(r), QString("Wed Jun03 07:05"));
        // remindText keeps its Chinese prefix with English selected; only the time part follows
        // the locale.
        QCOMPARE(CustomPendingNotificationRequest::remindText(r), QString("提醒时间：Wed Jun03 07:05"));
        // Puts the Chinese settings back for the tests that follow.
        TranslationService::setLanguage("zh");
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    }

    // A reminder the desktop could not show is never counted as shown: with
    // no session bus, and at the next start with a bus that has no
    // notification service, it stays pending and each run logs it once as
    // an error; when a service comes onto the bus it is shown, with the time
    // it was due, logged as shown, and is pending no more.
    void undeliveredUntilTheServiceIsBack() {
        testsupport::PrivateBus bus;
        START_PRIVATE_BUS(bus);
        const QString path = dir_->filePath("pending_notifications.json");
        const qint64 id = 1780000000;
        const QByteArray error = "notification 1780000000 not shown";
        const QByteArray shown = "notification 1780000000 shown";

        // A connection to a socket path that does not exist, so this notifier runs with no session
        // bus.
        QDBusConnection none = QDBusConnection::connectToBus("unix:path=/nonexistent/morvik-bus", "utils_none");
        QVERIFY(!none.isConnected());
        {
            StderrTap tap;
            NotificationUtils::start(path, std::make_shared<notify::DBusNotifier>("Morvik", "", "", none));
            NotificationUtils::schedule(id, "Urgent", "Call the bank", local("2026-06-01T10:05:00"));
            clock_->advance(6 * 60'000);  // due, then offered again at every periodic check
            const QByteArray log = tap.text();
            // The reminder is offered again at every periodic check, yet the failure is logged
            // only once in this run.
            QCOMPARE(log.count(error), 1);
            QVERIFY2(log.contains("no session bus"), log.constData());
            QVERIFY(!log.contains(shown));
            QCOMPARE(pendingIds(), QList<qint64>{id});
            NotificationUtils::stop();
        }
        QDBusConnection::disconnectFromBus("utils_none");

        QDBusConnection client = bus.connect("utils_client");
        QVERIFY(client.isConnected());
        {
            StderrTap tap;
            NotificationUtils::start(path, std::make_shared<notify::DBusNotifier>("Morvik", "", "", client));
            // Moves no time but prompts a check that offers the overdue reminder; the refusal
            // comes back over the bus, hence the wait for the log line.
            clock_->advance(0);
            QTRY_VERIFY_WITH_TIMEOUT(tap.text().contains(error), 10000);
            clock_->advance(60'000);  // two more offers, refused again
            QTest::qWait(200);
            const QByteArray log = tap.text();
            QCOMPARE(log.count(error), 1);
            // ServiceUnknown: the bus is reachable but nothing owns the notification service name.
            QVERIFY2(log.contains("ServiceUnknown"), log.constData());
            QVERIFY(!log.contains(shown));
            QCOMPARE(pendingIds(), QList<qint64>{id});

            QDBusConnection serviceBus = bus.connect("utils_service");
            testsupport::FakeNotificationService service;
            QVERIFY(service.serveOn(serviceBus));
            // Once the fake service is on the bus, the pending reminder is delivered without
            // advancing the clock again.
            QTRY_COMPARE_WITH_TIMEOUT(service.calls.size(), 1, 10000);
            QCOMPARE(service.calls.front().summary, QString("Urgent"));
            // The body has the due time, 10:05, appended, although it is shown later than that.
            QCOMPARE(service.calls.front().body, QString("Call the bank (10:05)"));
            QTRY_VERIFY_WITH_TIMEOUT(tap.text().contains(shown), 10000);
            QVERIFY(pendingIds().isEmpty());
            NotificationUtils::stop();
            service.leave(serviceBus);
        }
        // Shown once: the next start has nothing left to show.
        {
            StderrTap tap;
            NotificationUtils::start(path, std::make_shared<notify::DBusNotifier>("Morvik", "", "", client));
            clock_->advance(0);
            // The reminder shown in the previous run is not offered again after a restart.
            QVERIFY(pendingIds().isEmpty());
            NotificationUtils::stop();
        }
    }

    // The badge count goes to the host's badge service when one is
    // registered; without one (this desktop) it is only logged.
    void badgeGoesToTheHostsService() {
        // Badges is both the service and the registry that finds it, so one object can be handed
        // to install.
        class Badges : public hostabi::NativeService, public hostabi::ServiceRegistry {
        public:
            QString key() const override { return QString::fromLatin1(hostabi::keys::kBadges); }
            hostabi::ServiceResult call(const QString& method, const QVariantMap& args) override {
                calls << method + "=" + args.value("count").toString();
                return hostabi::ServiceResult::success();
            }
            NativeService* find(const QString& k) const override {
                // find is const but hands out a mutable service, hence the const_cast.
                return k == key() ? const_cast<Badges*>(this) : nullptr;
            }
            QStringList keys() const override { return {key()}; }
            QStringList calls;
        } badges;
        HostServices::install(nullptr, nullptr);
        // With no registry installed, updateBadge reports false.
        QVERIFY(!NotificationUtils::updateBadge(3));
        HostServices::install(nullptr, &badges);
        QVERIFY(NotificationUtils::updateBadge(4));
        // Uninstalled before the comparison, so a failing check never leaves this stack object
        // installed for later tests.
        HostServices::install(nullptr, nullptr);
        // Only the call made while the registry was installed reaches the service, as the method
        // name with the count argument.
        QCOMPARE(badges.calls, QStringList{"updateBadgeCount=4"});
    }
};

QTEST_GUILESS_MAIN(NotificationUtilsTest)
#include "notification_utils_test.moc"
