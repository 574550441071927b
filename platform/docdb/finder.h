#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "docdb/filter.h"

namespace docdb {

// One key of a sort order: a field of the record's value, ascending or
// descending. Records lacking the field sort first when ascending.
struct SortOrder {
    std::string field;
    bool ascending = true;
};

// What a finder asks of a store: which records, in which order, how many.
// Records equal in every sort field keep the store's order (by key).
struct Finder {
    Filter filter;
    std::vector<SortOrder> sortOrders;
    std::size_t offset = 0;
    // No limit when 0.
    std::size_t limit = 0;
};

}  // namespace docdb
