/*
 * Computes the board's order indexes. between() picks a value strictly between two neighbours, and
 * spread() lays out indexes evenly. drop() first tries to give the moved event alone a new index,
 * and renumbers the quadrant only when the neighbours leave no room.
 */
#include "domain/board_order.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace BoardOrder {

std::optional<int> between(std::optional<int> before, std::optional<int> after, std::optional<int> current) {
    if (!before && !after) return current.value_or(0);
    // Missing neighbours become -1 and INT_MAX + 1 in 64 bits, so the first place can take 0 and
    // the last place INT_MAX, and the sums below cannot overflow.
    const std::int64_t low = before ? *before : -1;
    const std::int64_t high = after ? *after : std::int64_t(INT_MAX) + 1;
    if (current && low < *current && *current < high) return current;
    if (after) {
        if (high - low < 2) return std::nullopt;
        // Midpoint of the neighbours, e.g. 1024 and 2048 give 1536. Neighbours 5 and 6 leave no
        // room.
        return int(low + (high - low) / 2);
    }
    // After the last place a fixed step is added, e.g. before 3000 gives 4024.
    if (low + kStep > INT_MAX) return std::nullopt;
    return int(low + kStep);
}

QList<int> spread(int count) {
    // e.g. count 3 gives INT_MAX / 4, clamped to 1024, so the indexes are 1024, 2048 and 3072. The
    // step only shrinks past about two million events.
    const int step = std::clamp(INT_MAX / std::max(count + 1, 1), 1, kStep);
    QList<int> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) out.append((i + 1) * step);
    return out;
}

QList<NewIndex> drop(qsizetype count, const std::function<Place(qsizetype)>& placeAt, qsizetype insertAt, Place moved,
                     bool sameQuadrant) {
    qsizetype pinnedCount = 0;
    while (pinnedCount < count && placeAt(pinnedCount).pinned) ++pinnedCount;
    const qsizetype groupBegin = moved.pinned ? 0 : pinnedCount;
    const qsizetype groupEnd = moved.pinned ? pinnedCount : count;
    insertAt = std::clamp(insertAt, groupBegin, groupEnd);
    const std::optional<int> current = sameQuadrant ? std::optional<int>(moved.sortIndex) : std::nullopt;
    const std::optional<int> index =
        between(insertAt > groupBegin ? std::optional<int>(placeAt(insertAt - 1).sortIndex) : std::nullopt,
                insertAt < groupEnd ? std::optional<int>(placeAt(insertAt).sortIndex) : std::nullopt, current);
    QList<NewIndex> out;
    if (index) {
        // Room between the neighbours: the moved event alone changes.
        if (!sameQuadrant || moved.sortIndex != *index) out.append({NewIndex::kMoved, *index});
        return out;
    }
    // No room: the open events take spread indexes in their new order.
    const QList<int> spreadOut = spread(int(count + 1));
    qsizetype next = 0;
    for (qsizetype i = 0; i <= count; ++i) {
        if (i == insertAt) {
            if (!sameQuadrant || moved.sortIndex != spreadOut[i]) out.prepend({NewIndex::kMoved, spreadOut[i]});
            continue;
        }
        const qsizetype row = next++;
        if (placeAt(row).sortIndex != spreadOut[i]) out.append({row, spreadOut[i]});
    }
    return out;
}

}  // namespace BoardOrder
