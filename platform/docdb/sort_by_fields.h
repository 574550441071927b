#pragma once
// The stable sort of found records by a finder's sort orders, shared by the
// store's finder and the readers that keep an index of their own: each
// record's sort fields are looked up once, not at every comparison.

#include <boost/json.hpp>
#include <cstddef>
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
    for (std::size_t i = 0; i < items.size(); ++i) {
        const boost::json::value& value = valueOf(items[i]);
        for (std::size_t j = 0; j < n; ++j) fields[i * n + j] = Filter::field(value, orders[j].field);
    }
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t j = 0; j < n; ++j) {
            const int c = JsonCompare::compare(fields[a * n + j], fields[b * n + j]);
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
