/*
 * Shows the first and the last stored reminder as the morning and evening cards and writes each
 * card's changes straight into the stored profile through store(). Notifications are a separate
 * step: saveReminder reads the profile back and schedules or cancels the two daily notifications.
 * It runs when the page is hidden by the program, when the page is destroyed, and on application
 * quit. An empty reminder list is replaced by StorageController::repairReminders both when the
 * cards are built and when a change is stored.
 */
#include "presentation/pages/reminder/reminder_page.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QToolButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/get/get.h"
#include "core/log/log.h"
#include "core/notifications/notification_utils.h"
#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "data/providers/storage_controller.h"
#include "presentation/pages/reminder/reminder_item.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/layout_utils.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/view_updates.h"

namespace {

// Puts `changed` in place of the first or the last stored reminder.
void store(bool first, const ProfileModel::Reminder& changed) {
    // The profile is read again on each change, so the other card's last change stays in it. With
    // no store the change is dropped while the card keeps its own copy.
    auto* storage = Get::find<StorageController>();
    if (!storage) return;
    auto profile = storage->profile();
    // first() and last() need a non-empty list.
    if (profile->reminds.isEmpty()) profile->reminds = StorageController::repairReminders();
    (first ? profile->reminds.first() : profile->reminds.last()) = changed;
    storage->setProfile(profile);
}

}  // namespace

ReminderPage::ReminderPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reminderPage"));
    const PageFrame frame = buildPageFrame(this, QString(), PageFrameLook().withMargins(16, 8, 16, 0).withSpacing(-1));
    frame.bar->backButton()->setObjectName(QStringLiteral("reminderBack"));
    connect(frame.bar, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
    heading_ = frame.bar->titleLabel();

    // Parentless until the scroll area takes it below.
    auto* body = new QWidget;
    // A click beside the fields takes the keyboard focus away from them.
    body->setFocusPolicy(Qt::ClickFocus);
    auto* cards = new QVBoxLayout(body);
    cards->setContentsMargins(0, 16, 0, 24);
    cards->setSpacing(16);

    QList<ProfileModel::Reminder> reminds;
    if (auto* storage = Get::find<StorageController>()) reminds = storage->profile()->reminds;
    // The same repair as in store(), so the cards always have a first and a last reminder to show.
    if (reminds.isEmpty()) reminds = StorageController::repairReminders();
    morning_ = new ReminderItem(
        reminds.first(), [](const ProfileModel::Reminder& r) { store(true, r); }, body);
    morning_->setObjectName(QStringLiteral("morningReminder"));
    evening_ = new ReminderItem(
        reminds.last(), [](const ProfileModel::Reminder& r) { store(false, r); }, body);
    evening_->setObjectName(QStringLiteral("eveningReminder"));
    cards->addWidget(morning_);
    cards->addWidget(evening_);
    cards->addStretch(1);
    frame.column->addWidget(seeThroughScrollArea(body, frame.body), 1);

    // The program ends without tearing its windows down, so a quit with the
    // page open must plan the reminders here.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [] { saveReminder(); });

    followLanguage(this, [this] { retranslate(); });
    retranslate();
}

// Also covers a page destroyed without being hidden first.
ReminderPage::~ReminderPage() { saveReminder(); }

void ReminderPage::hideEvent(QHideEvent* e) {
    // Closing the page hides it first; a minimised window is not a leave.
    if (!e->spontaneous()) saveReminder();
    QWidget::hideEvent(e);
}

void ReminderPage::retranslate() { heading_->setText(TranslationService::tr("morning_evening_reminder")); }

// Static and reads only the store, so it can run from the quit handler and the destructor alike.
// Without the store or a running notification service it logs and changes nothing.
void ReminderPage::saveReminder() {
    auto* storage = Get::find<StorageController>();
    if (!storage) {
        Log::e(QStringLiteral("the morning and evening reminders need the settings store; none planned"));
        return;
    }
    if (!NotificationUtils::isStarted()) {
        Log::w(QStringLiteral("the notification service is not running; the reminders stay as they are"));
        return;
    }
    const QList<ProfileModel::Reminder> reminds = storage->profile()->reminds;
    // An empty list schedules and cancels nothing.
    if (reminds.isEmpty()) return;
    const std::pair<qint64, ProfileModel::Reminder> both[] = {{NotificationUtils::kMorningReminderId, reminds.first()},
                                                              {NotificationUtils::kEveningReminderId, reminds.last()}};
    for (const auto& [id, reminder] : both) {
        // Each switched-on reminder is planned daily from the time the helper derives from its
        // stored milliseconds; a switched-off one has its notification cancelled under the same
        // id.
        if (reminder.status)
            NotificationUtils::schedule(id, reminder.title, reminder.desc,
                                        DateTimeUtils::nextInstanceOfTime(reminder.time), NotificationRepeat::daily);
        else
            NotificationUtils::cancelNotification(id);
    }
}
