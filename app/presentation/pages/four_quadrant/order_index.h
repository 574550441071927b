#pragma once
// The board's hand-made order indexes. A drop takes an index between its
// new neighbours, so it writes one event; only when they leave no room is
// the quadrant renumbered, with the indexes spread apart again. The first
// place stays at 0 or above: a new event (index 0, newest) still comes
// first.

#include <QList>
#include <optional>

namespace OrderIndex {

// How far apart a renumbered quadrant's indexes lie.
inline constexpr int kStep = 1024;

// An index after `before` and before `after` (absent: the first or the last
// place), keeping `current` when it already lies there; none when there is
// no room. An empty place takes `current`, else 0.
std::optional<int> between(std::optional<int> before, std::optional<int> after, std::optional<int> current);

// The indexes of `count` events in order, kStep apart (closer when that
// many would not fit an int), the first at one step.
QList<int> spread(int count);

}  // namespace OrderIndex
