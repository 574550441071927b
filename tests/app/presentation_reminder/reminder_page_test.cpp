/*
 * Tests the reminder page's morning and evening cards against the stored profile, which
 * storedProfile reads back fresh from the settings folder. The type helper pastes into the hour or
 * minute field so that the field's own validation runs, and toast reads any hint the page raised.
 * Field edits are stored at once. The pending notifications for the two reminders are replanned
 * only when the page is left, whether it is closed, destroyed or the application quits. The
 * fixture clock stands at 10:00, which decides whether a planned time falls today or on the next
 * day.
 */
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "presentation/pages/reminder/reminder_item.h"
#include "presentation/pages/reminder/reminder_page.h"
#include "presentation/widgets/loading_overlay.h"
#include "presentation/widgets/toggle_switch.h"
#include "reminder_fixture.h"

using namespace reminderfixture;

namespace {

// Replaces the field's text as a paste would: the field's own rules apply.
void type(QLineEdit* field, const QString& text) {
    // With focus and a full selection, the paste or Backspace replaces the whole text, as a user's
    // edit would.
    field->setFocus();
    field->selectAll();
    // Empty text is entered as a Backspace over the selection rather than a paste, so the field
    // sees a deletion.
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Backspace);
        return;
    }
    QApplication::clipboard()->setText(text);
    field->paste();
}

// Gives an empty string when no toast is up, which matches the null hint in rows that expect none.
QString toast() {
    LoadingOverlay* t = ToastUtils::toastOverlay();
    return t ? t->message() : QString();
}

// Only the time of day counts; the stored value is milliseconds since the epoch, read in local
// time.
QTime timeOf(const ProfileModel::Reminder& r) { return QDateTime::fromMSecsSinceEpoch(r.time).time(); }

}  // namespace

class ReminderPageTest : public QObject {
    Q_OBJECT
    testsupport::AppFixture app_;

private Q_SLOTS:
    void init() { setUp(app_); }
    void cleanup() { tearDown(app_); }

    // What the hour and minute fields take: the stored time, what the field
    // shows afterwards and the hint shown. The morning reminder starts at 09:09.
    // clang-format off
    void timeFields_data() {
        QTest::addColumn<bool>("hour");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("hint");
        const QString none;
        const QString hourHint = "Enter a number less than 24!";
        const QString minuteHint = "Enter a number less than 60!";
        // Rejected input puts the stored value back in the field: "25" leaves "9" and 09:09 with
        // the hour hint, while "x" and "-1" are turned away without a hint. An emptied field shows
        // nothing but keeps 09:09 stored. Accepted input is shown as typed, so "07" stays "07"
        // while 07:09 is stored.
        QTest::newRow("hour 7") << true << "7" << QTime(7, 9) << "7" << none;
        QTest::newRow("hour 07") << true << "07" << QTime(7, 9) << "07" << none;
        QTest::newRow("hour 25") << true << "25" << QTime(9, 9) << "9" << hourHint;
        QTest::newRow("hour empty") << true << "" << QTime(9, 9) << "" << none;
        QTest::newRow("hour x") << true << "x" << QTime(9, 9) << "9" << none;
        QTest::newRow("hour -1") << true << "-1" << QTime(9, 9) << "9" << none;
        QTest::newRow("hour 23") << true << "23" << QTime(23, 9) << "23" << none;
        QTest::newRow("hour 59") << true << "59" << QTime(9, 9) << "9" << hourHint;
        QTest::newRow("hour 60") << true << "60" << QTime(9, 9) << "9" << hourHint;
        // Minutes are accepted up to 59, so 59 is stored, and only 60 brings the minute hint.
        QTest::newRow("minute 7") << false << "7" << QTime(9, 7) << "7" << none;
        QTest::newRow("minute 07") << false << "07" << QTime(9, 7) << "07" << none;
        QTest::newRow("minute 25") << false << "25" << QTime(9, 25) << "25" << none;
        QTest::newRow("minute empty") << false << "" << QTime(9, 9) << "" << none;
        QTest::newRow("minute x") << false << "x" << QTime(9, 9) << "9" << none;
        QTest::newRow("minute -1") << false << "-1" << QTime(9, 9) << "9" << none;
        QTest::newRow("minute 23") << false << "23" << QTime(9, 23) << "23" << none;
        QTest::newRow("minute 59") << false << "59" << QTime(9, 59) << "59" << none;
        QTest::newRow("minute 60") << false << "60" << QTime(9, 9) << "9" << minuteHint;
    }
    // clang-format on
    void timeFields() {
        QFETCH(bool, hour);
        QFETCH(QString, text);
        QFETCH(QTime, stored);
        QFETCH(QString, shown);
        QFETCH(QString, hint);
        Window w;
        auto* page = w.open<ReminderPage>();
        ReminderItem* card = page->morningCard();
        QLineEdit* field = hour ? card->hourField() : card->minuteField();
        type(field, text);
        QCOMPARE(field->text(), shown);
        QCOMPARE(toast(), hint);
        // Read from the file, so this checks what was written, not only the page's in-memory
        // state.
        QCOMPARE(timeOf(storedProfile(app_).reminds.first()), stored);
        // The evening reminder is left alone.
        QCOMPARE(timeOf(storedProfile(app_).reminds.last()), QTime(21, 21));
    }

    // The other fields are stored as typed, at once; the notifications wait
    // for the page to be left.
    void everyChangeIsStoredAtOnce() {
        Window w;
        auto* page = w.open<ReminderPage>();
        // Plans both reminders before editing, so the pending list has a baseline that the edits
        // must leave untouched.
        ReminderPage::saveReminder();
        const auto before = NotificationUtils::checkPendingNotificationRequests();
        ReminderItem* card = page->eveningCard();
        card->titleField()->setFocus();
        card->titleField()->selectAll();
        QTest::keyClicks(card->titleField(), "Review");
        card->descField()->setPlainText("What went well?");
        // This click turns the evening reminder off; it was on in the stored profile.
        QTest::mouseClick(card->statusSwitch(), Qt::LeftButton);
        const ProfileModel::Reminder evening = storedProfile(app_).reminds.last();
        QCOMPARE(evening.title, QStringLiteral("Review"));
        QCOMPARE(evening.desc, QStringLiteral("What went well?"));
        QCOMPARE(evening.status, false);
        QCOMPARE(storedProfile(app_).reminds.first(), StorageController::self().profile()->reminds.first());
        // Nothing is replanned while the page stays open.
        QCOMPARE(NotificationUtils::checkPendingNotificationRequests(), before);
    }

    // Leaving the page plans 600 and 601 from what is stored, however the
    // page goes: closed, destroyed, or the application quits with it open
    // (and a later start finds the new times).
    // clang-format off
    void leavingPlansTheReminders_data() {
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QDateTime>("morning");
        // At the fixture's 10:00, 07:09 has passed, so the next plan falls on the day after; 23:09
        // is still ahead on the same day.
        const QDateTime tomorrow7(QDate(2026, 3, 4), QTime(7, 9));
        const QDateTime today23(QDate(2026, 3, 3), QTime(23, 9));
        QTest::newRow("closed, 07:09 passed") << "close" << "7" << tomorrow7;
        QTest::newRow("closed, 23:09 ahead") << "close" << "23" << today23;
        QTest::newRow("destroyed") << "destroy" << "7" << tomorrow7;
        QTest::newRow("quit with the page open") << "quit" << "7" << tomorrow7;
    }
    // clang-format on
    void leavingPlansTheReminders() {
        QFETCH(QString, leave);
        QFETCH(QString, hour);
        QFETCH(QDateTime, morning);
        Window w;
        // Both reminders are pending first, so if the evening one is missing afterwards, switching
        // it off cancelled it on leaving.
        ReminderPage::saveReminder();
        QVERIFY(pending(NotificationUtils::kEveningReminderId));
        auto* page = w.open<ReminderPage>();
        type(page->morningCard()->hourField(), hour);
        QTest::mouseClick(page->eveningCard()->statusSwitch(), Qt::LeftButton);

        if (leave == "close") {
            QVERIFY(w.navigator->pop());
        } else if (leave == "destroy") {
            delete page;
        } else {
            // Emits aboutToQuit directly, as the application would when it quits with the page
            // still open.
            QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
            // The next start reads the same pending list.
            NotificationUtils::stop();
            // Restarting on the same pending file checks that the plan made on quitting was kept,
            // not just held in memory.
            NotificationUtils::start(app_.dir->filePath("pending.json"),
                                     std::make_shared<testsupport::RecordingNotifier>());
        }
        const auto planned = pending(NotificationUtils::kMorningReminderId);
        QVERIFY(planned);
        // The plan fires one second past the stored minute and repeats daily.
        QCOMPARE(planned->fireAtMs, morning.toMSecsSinceEpoch() + 1000);
        QCOMPARE(planned->repeat, notify::Repeat::Daily);
        const ProfileModel::Reminder stored = storedProfile(app_).reminds.first();
        QCOMPARE(planned->title, stored.title);
        QCOMPARE(planned->body, stored.desc);
        QVERIFY(!pending(NotificationUtils::kEveningReminderId));
    }

    // The cards show what is stored, switches included.
    void cardsShowTheStoredReminders() {
        StorageController& storage = StorageController::self();
        auto profile = storage.profile();
        // Only this timestamp's time of day matters, so the earlier day still shows 06:05.
        profile->reminds.first().time = QDateTime(QDate(2026, 1, 5), QTime(6, 5)).toMSecsSinceEpoch();
        profile->reminds.last().status = false;
        storage.setProfile(profile);
        Window w;
        auto* page = w.open<ReminderPage>();
        // Hour and minute are shown without a leading zero: 06:05 gives "6" and "5".
        QCOMPARE(page->morningCard()->hourField()->text(), QStringLiteral("6"));
        QCOMPARE(page->morningCard()->minuteField()->text(), QStringLiteral("5"));
        QVERIFY(page->morningCard()->statusSwitch()->isChecked());
        QVERIFY(!page->eveningCard()->statusSwitch()->isChecked());
        QCOMPARE(page->eveningCard()->titleField()->text(), profile->reminds.last().title);
    }
};

QTEST_MAIN(ReminderPageTest)
#include "reminder_page_test.moc"
