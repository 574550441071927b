#pragma once
#include <QDate>
#include <QTime>
#include <functional>
#include <optional>

class QWidget;

// The modal date and time pickers of the editors: a month calendar limited
// to [first, last] and a 24-hour time field. Nothing when dismissed.
// Tests replace both with functions of their own.
class DateTimePicker {
public:
    using DateFn = std::function<std::optional<QDate>(QWidget* parent, QDate initial, QDate first, QDate last)>;
    using TimeFn = std::function<std::optional<QTime>(QWidget* parent, QTime initial)>;

    static std::optional<QDate> pickDate(QWidget* parent, QDate initial, QDate first, QDate last);
    static std::optional<QTime> pickTime(QWidget* parent, QTime initial);

    // Empty functions restore the dialogs.
    static void setDatePicker(DateFn fn);
    static void setTimePicker(TimeFn fn);
};
