/*
 * Computes integer sort keys. between returns current if it already lies between the neighbours,
 * otherwise a key strictly between them, or nullopt if no integer fits; spread gives evenly spaced
 * keys for count items.
 */
#include "presentation/pages/four_quadrant/order_index.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace OrderIndex {

std::optional<int> between(std::optional<int> before, std::optional<int> after, std::optional<int> current) {
    if (!before && !after) return current.value_or(0);
    const std::int64_t low = before ? *before : -1;
    // Missing neighbours become -1 and INT_MAX+1 in 64 bits, so the arithmetic cannot overflow: 10
    // and 20 give 15, and 10 and 11 give nullopt.
    const std::int64_t high = after ? *after : std::int64_t(INT_MAX) + 1;
    if (current && low < *current && *current < high) return current;
    if (after) {
        if (high - low < 2) return std::nullopt;
        return int(low + (high - low) / 2);
    }
    if (low + kStep > INT_MAX) return std::nullopt;
    return int(low + kStep);
}

QList<int> spread(int count) {
    const int step = std::clamp(INT_MAX / std::max(count + 1, 1), 1, kStep);
    QList<int> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) out.append((i + 1) * step);
    return out;
}

}  // namespace OrderIndex
