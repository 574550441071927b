#pragma once
// The stable sort of found records by a finder's sort orders, shared by the
// store's finder and the readers that keep an index of their own: each
// record's sort fields are looked up once, not at every comparison.

#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "docdb/filter.h"
#include "docdb/finder.h"
#include "docdb/json_compare.h"

namespace docdb {

// Sorts `items` stably by `orders`; `valueOf(item)` gives an item's record
// value. Items equal in every field keep their order.
template <class T, class ValueOf>
void sortByFields(std::vector<T>& items, const std::vector<SortOrder>& orders, ValueOf&& valueOf) {
    const std::size_t n = orders.size();
    if (n == 0 || items.size() < 2) return;
    std::vector<const boost::json::value*> fields(items.size() * n);
    // A field that every item holds as a signed whole number (the times and
    // indexes of most stores) is compared as such, which is what the JSON
    // order gives for two of them, without its dispatch on the kinds.
    std::vector<std::int64_t> whole(items.size() * n);
    std::vector<char> allWhole(n, 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const boost::json::value& value = valueOf(items[i]);
        for (std::size_t j = 0; j < n; ++j) {
            const boost::json::value* field = Filter::field(value, orders[j].field);
            fields[i * n + j] = field;
            if (field && field->is_int64())
                whole[i * n + j] = field->get_int64();
            else
                allWhole[j] = 0;
        }
    }
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t j = 0; j < n; ++j) {
            int c = 0;
            if (allWhole[j]) {
                const std::int64_t x = whole[a * n + j], y = whole[b * n + j];
                c = x < y ? -1 : (y < x ? 1 : 0);
            } else {
                c = JsonCompare::compare(fields[a * n + j], fields[b * n + j]);
            }
            if (c != 0) return orders[j].ascending ? c < 0 : c > 0;
        }
        return false;
    });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const std::size_t i : order) sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

}  // namespace docdb
