#pragma once
// The board's hand-made order. A drop takes an index between its new
// neighbours, so it writes one event; only when they leave no room is the
// quadrant renumbered, with the indexes spread apart again. The first place
// stays at 0 or above: a new event (index 0, newest) still comes first.

#include <QList>
#include <functional>
#include <optional>

namespace BoardOrder {

// How far apart a renumbered quadrant's indexes lie.
inline constexpr int kStep = 1024;

// An index after `before` and before `after` (absent: the first or the last
// place), keeping `current` when it already lies there; none when there is
// no room. An empty place takes `current`, else 0.
std::optional<int> between(std::optional<int> before, std::optional<int> after, std::optional<int> current);

// The indexes of `count` events in order, kStep apart (closer when that
// many would not fit an int), the first at one step.
QList<int> spread(int count);

// An open event as the order sees it.
struct Place {
    bool pinned = false;
    int sortIndex = 0;
};

// A new order index: of the open event at `row`, or of the moved event
// when `row` is kMoved.
struct NewIndex {
    static constexpr qsizetype kMoved = -1;
    qsizetype row = kMoved;
    int sortIndex = 0;
    bool operator==(const NewIndex&) const = default;
};

// The indexes an event dropped at `insertAt` among a quadrant's `count` open
// events (in their order, without the moved one; `placeAt` reads one) must
// take. Pinned events stand before the others whatever their index, so the
// moved event lands within its own kind. `moved` is its place now and
// `sameQuadrant` whether it was dropped within its own quadrant (else its
// index is not kept). Only indexes that change are listed, the moved
// event's first.
QList<NewIndex> drop(qsizetype count, const std::function<Place(qsizetype)>& placeAt, qsizetype insertAt, Place moved,
                     bool sameQuadrant);

}  // namespace BoardOrder
