#pragma once
#include <QTime>
#include <QWidget>
#include <optional>

class QLineEdit;

// A 24-hour time typed as it is meant: an hour field and a minute field,
// each taken exactly as typed. Typing a whole hour (two digits, or one that
// cannot start a longer hour) goes on to the minutes; Tab does too. Up and
// Down step the field that has the focus.
class TimeField : public QWidget {
    Q_OBJECT
public:
    explicit TimeField(QTime initial, QWidget* parent = nullptr);

    // The time shown; nothing while a field is empty.
    std::optional<QTime> time() const;
    QLineEdit* hourEdit() const { return hour_; }
    QLineEdit* minuteEdit() const { return minute_; }

signals:
    void validityChanged(bool valid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onEdited(QLineEdit* edit);

    QLineEdit* hour_;
    QLineEdit* minute_;
    bool advanced_ = false;
};
