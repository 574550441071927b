#pragma once
// The finished focus periods, newest first, grouped by the day they ended:
// a heading before the first period of each day, then one card per period
// (icon by type, the event's name, start and end, minutes). Read once when
// the page opens.

#include <QList>
#include <QString>
#include <QWidget>

#include "data/models/tomato.h"

class QListView;
class TomatoController;

class TomatoListPage : public QWidget {
    Q_OBJECT
public:
    // One line of the list: a day's heading or a period's card.
    struct Entry {
        bool heading = false;
        QString text;     // the heading, or the card's title
        QString times;    // "HH:mm - HH:mm"
        QString minutes;  // whole minutes of the period
        bool working = false;
        QString objectId;
    };

    explicit TomatoListPage(QWidget* parent = nullptr);

    // The day a period is listed under: its end as "yyyy-MM-dd" and the
    // short weekday, in the language shown.
    static QString groupKey(const Tomato& tomato);
    // The list's lines for `tomatoes` in their order.
    static QList<Entry> entries(const QList<Tomato>& tomatoes);

    const QList<Entry>& shown() const { return shown_; }
    QListView* view() const { return view_; }

private:
    void reload();

    TomatoController& controller_;
    QListView* view_ = nullptr;
    QList<Entry> shown_;
};
