#pragma once
// The order of JSON values used by sort orders and equality filters:
// absent < null < booleans < numbers (by value, whatever their kind) < texts
// (byte-wise) < lists (element by element, then by length) < objects.

#include <boost/json.hpp>

namespace docdb {

class JsonCompare {
public:
    // Negative, zero or positive; either side may be absent (nullptr).
    static int compare(const boost::json::value* a, const boost::json::value* b);
    static bool equal(const boost::json::value& a, const boost::json::value& b);
};

}  // namespace docdb
