#pragma once
#include <QWidget>

class QLabel;
class ReminderItem;

// The morning and evening reminders: one card for each, every change saved
// to the profile at once. The notifications follow the saved profile when
// the page is left: when it is closed or destroyed, and when the
// application quits with it open.
class ReminderPage : public QWidget {
    Q_OBJECT
public:
    explicit ReminderPage(QWidget* parent = nullptr);
    ~ReminderPage() override;

    ReminderItem* morningCard() const { return morning_; }
    ReminderItem* eveningCard() const { return evening_; }

    // Plans 600 and 601 daily from the stored profile, or cancels the one
    // that is switched off.
    static void saveReminder();

protected:
    void hideEvent(QHideEvent* e) override;

private:
    void retranslate();

    QLabel* heading_ = nullptr;
    ReminderItem* morning_ = nullptr;
    ReminderItem* evening_ = nullptr;
};
