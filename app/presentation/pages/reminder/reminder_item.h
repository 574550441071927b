#pragma once
#include <QDateTime>
#include <QFrame>
#include <functional>
#include <optional>

#include "data/models/profile_model.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class ToggleSwitch;

// The editor card of one daily reminder: title and switch, hour and minute,
// description. It reads the reminder once and hands the changed copy to its
// callback after every accepted change.
//
// The hour and minute fields take digits only; a value out of range shows a
// hint and changes nothing, and the field goes back to what is stored.
class ReminderItem : public QFrame {
    Q_OBJECT
public:
    using Changed = std::function<void(const ProfileModel::Reminder&)>;

    ReminderItem(const ProfileModel::Reminder& reminder, Changed onChanged, QWidget* parent = nullptr);

    const ProfileModel::Reminder& reminder() const { return reminder_; }
    // The working time of day, as a local date-time.
    QDateTime time() const { return time_; }

    // The value of an hour or minute text below `limit`; nothing when the
    // text is not one or two plain digits or not below `limit`.
    static std::optional<int> readField(const QString& text, int limit);

    QLineEdit* titleField() const { return title_; }
    QLineEdit* hourField() const { return hour_; }
    QLineEdit* minuteField() const { return minute_; }
    QPlainTextEdit* descField() const { return desc_; }
    ToggleSwitch* statusSwitch() const { return status_; }

private:
    void retranslate();
    void editTime(QLineEdit* field, bool hour);
    void showStoredTime(QLineEdit* field);
    void changed();

    ProfileModel::Reminder reminder_;
    QDateTime time_;
    Changed onChanged_;
    QLineEdit* title_ = nullptr;
    QLineEdit* hour_ = nullptr;
    QLineEdit* minute_ = nullptr;
    QPlainTextEdit* desc_ = nullptr;
    ToggleSwitch* status_ = nullptr;
};
