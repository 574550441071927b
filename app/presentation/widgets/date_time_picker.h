#pragma once
#include <QDate>
#include <QTime>
#include <functional>
#include <optional>

class QWidget;

// The modal date and time pickers of the editors: a month calendar limited
// to [first, last] and a 24-hour time field. Nothing when dismissed.
class DateTimePicker {
public:
    using DateFn = std::function<std::optional<QDate>(QWidget* parent, QDate initial, QDate first, QDate last)>;
    using TimeFn = std::function<std::optional<QTime>(QWidget* parent, QTime initial)>;

    // What answers in place of the dialogs, found in the registry (Get): a
    // test registers one; a function left empty, or none registered, and
    // the dialog asks.
    struct Answers {
        DateFn date;
        TimeFn time;
    };

    static std::optional<QDate> pickDate(QWidget* parent, QDate initial, QDate first, QDate last);
    static std::optional<QTime> pickTime(QWidget* parent, QTime initial);
};
