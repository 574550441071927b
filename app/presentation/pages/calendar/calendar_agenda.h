#pragma once
// The agenda under the month grid: the selected day on the left and its
// entries as rows of 50 on their colour, each with a check button, the
// subject and its time (or "all_day"). A tap on a row opens its event, a
// tap on its check button ticks or unticks the occurrence.

#include <QDate>
#include <QList>
#include <QWidget>
#include <vector>

#include "presentation/pages/calendar/calendar_occurrences.h"
#include "presentation/widgets/task/task_appointment.h"

class QLabel;
class LazyRowList;
class SelectIconButton;

class CalendarAgendaItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 50;

    CalendarAgendaItem(const TaskAppointment& entry, const CalendarOccurrence& occurrence, QWidget* parent = nullptr);

    const CalendarOccurrence& occurrence() const { return occurrence_; }
    SelectIconButton* checkButton() const { return check_; }
    QString subject() const { return subject_; }
    QString timeText() const { return time_; }

signals:
    void tapped();
    void checkTapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    CalendarOccurrence occurrence_;
    QColor color_;
    QString subject_;
    QString time_;
    SelectIconButton* check_ = nullptr;
};

class CalendarAgenda : public QWidget {
    Q_OBJECT
public:
    explicit CalendarAgenda(QWidget* parent = nullptr);

    // The entries of `date` among `occurrences`.
    void showDay(const QDate& date, const QDate& today, const QList<TaskAppointment>& entries,
                 const QList<CalendarOccurrence>& occurrences);
    QDate date() const { return date_; }
    // The day's rows, of which only those in view (and a few around) are made.
    int rowCount() const { return int(rows_.size()); }
    const QList<TaskAppointment>& entries() const { return entries_; }
    // The rows made now, in order.
    QList<CalendarAgendaItem*> items() const;
    QLabel* emptyLabel() const { return empty_; }
    LazyRowList* rowList() const { return list_; }

signals:
    void entryTapped(int entry, QDate date);
    void checkTapped(int entry, QDate date);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QDate date_;
    QDate today_;
    QWidget* makeItem(int row);

    LazyRowList* list_ = nullptr;
    QLabel* empty_ = nullptr;
    QList<TaskAppointment> entries_;
    QList<CalendarOccurrence> occurrences_;
    // The indexes in occurrences_ of the day's rows.
    std::vector<int> rows_;
};
