#pragma once
// The finished focus periods, newest first, grouped by the day they ended:
// a heading before the first period of each day, then one card per period
// (icon by type, the event's name, start and end, minutes). Read once when
// the page opens. A card's texts are made when it first comes into view.

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "data/manager/tomato_manager.h"

class QListView;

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

    // The day a period ending at `endMs` is listed under: its end as
    // "yyyy-MM-dd" and the short weekday, in the language shown.
    static QString groupKey(qint64 endMs);

    int lineCount() const { return int(lines_.size()); }
    bool isHeading(int line) const { return lines_[std::size_t(line)].heading; }
    // Line `line`, made at its first use.
    const Entry& entry(int line) const;
    // Every line, each made now if it was not yet.
    const QList<Entry>& shown() const;
    QListView* view() const { return view_; }

private:
    // A line: a heading before period `period`, or that period's card.
    struct Line {
        bool heading = false;
        int period = 0;
    };

    void reload();
    QString nameOf(const QString& eventId) const;

    QListView* view_ = nullptr;
    QList<TomatoManager::Facts> periods_;
    std::vector<Line> lines_;
    mutable std::vector<std::optional<Entry>> made_;
    QHash<QString, QString> names_;
    mutable QList<Entry> shown_;
};
