#pragma once
// The schedule's vertical timeline, drawn by us: one 65-pixel row per
// entry, its node at 30 % of the width, the time of day (and, in delete
// mode, a delete button) left of it and the content right of it. Entries
// before the current one are green with a check mark, the current one is
// in the theme colour with a magic wand, later ones are grey outlined dots.
// The nodes are joined by lines in the colour of the entry they lead to;
// the line into the current entry fades from the entry before it.

#include <QColor>
#include <QList>
#include <QWidget>

#include "data/models/schedule_item.h"

class QToolButton;

class ScheduleTimeline : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 65;
    static constexpr qreal kNodeAt = 0.3;
    static constexpr int kNodeSize = 30;
    static constexpr int kNodeIconSize = 15;
    static constexpr int kOutlineWidth = 4;
    static constexpr int kLineWidth = 3;
    static constexpr QRgb kLaterColor = 0xFF666666u;

    enum class State { Earlier, Current, Later };
    // The start part of a line leads into its entry's node, the end part
    // leads out of the node before it.
    enum class Part { Start, End };
    struct Connector {
        bool present = false;
        QColor from;  // at the top
        QColor to;    // at the bottom
        bool operator==(const Connector&) const = default;
    };

    static State stateOf(int position, int processIndex);
    static QColor stateColor(int position, int processIndex, const QColor& primary);
    // The line piece asked for with entry `position`; entry 0 has none.
    static Connector connector(int position, Part part, int processIndex, const QColor& primary);
    // The colour halfway between `a` and `b`, channel by channel.
    static QColor blend(const QColor& a, const QColor& b);

    explicit ScheduleTimeline(QWidget* parent = nullptr);

    // Rebuilds the rows.
    void setEntries(const QList<ScheduleItem>& entries, int processIndex, bool deleting);
    // Repaints the rows for another current entry.
    void setProcessIndex(int processIndex);

    int processIndex() const { return processIndex_; }
    int count() const { return int(entries_.size()); }
    // The delete button of a row (delete mode only).
    QToolButton* deleteButton(int position) const;
    QWidget* row(int position) const;

signals:
    void deleteRequested(int position);

private:
    QList<ScheduleItem> entries_;
    QList<QWidget*> rows_;
    int processIndex_ = 0;
};
