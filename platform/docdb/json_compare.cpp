/*
 * Orders JSON values by first ranking their kinds, then comparing booleans, numbers, strings and
 * arrays by content within a rank. Two objects always compare equal. Numbers compare across int64,
 * uint64 and double without overflow. equal() uses that numeric comparison for numbers and
 * Boost.JSON equality for everything else.
 */
#include "docdb/json_compare.h"

#include <algorithm>

namespace docdb {

namespace json = boost::json;

namespace {

int rank(const json::value* v) {
    // A null pointer stands for an absent field and ranks below every present value, JSON null
    // included.
    if (!v) return 0;
    switch (v->kind()) {
    case json::kind::null: return 1;
    case json::kind::bool_: return 2;
    case json::kind::int64:
    case json::kind::uint64:
    case json::kind::double_: return 3;
    case json::kind::string: return 4;
    case json::kind::array: return 5;
    case json::kind::object: return 6;
    }
    return 7;
}

template <class T>
int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareNumbers(const json::value& a, const json::value& b) {
    // Any double turns both sides into doubles, so integer 3 and 3.0 compare equal.
    if (a.is_double() || b.is_double()) return threeWay(a.to_number<double>(), b.to_number<double>());
    if (a.is_int64() && b.is_int64()) return threeWay(a.get_int64(), b.get_int64());
    if (a.is_uint64() && b.is_uint64()) return threeWay(a.get_uint64(), b.get_uint64());
    // One signed, one unsigned.
    if (a.is_int64())
        return a.get_int64() < 0 ? -1 : threeWay(static_cast<std::uint64_t>(a.get_int64()), b.get_uint64());
    // Here a is uint64 and b is int64; a negative b is below every unsigned value, so a=0, b=-1
    // gives 1.
    return b.get_int64() < 0 ? 1 : threeWay(a.get_uint64(), static_cast<std::uint64_t>(b.get_int64()));
}

}  // namespace

int JsonCompare::compare(const json::value* a, const json::value* b) {
    const int ra = rank(a);
    const int rb = rank(b);
    // Differing ranks decide alone: null (1) against false (2) gives -1.
    if (ra != rb) return ra < rb ? -1 : 1;
    switch (ra) {
    case 2: return threeWay(a->get_bool(), b->get_bool());
    case 3: return compareNumbers(*a, *b);
    case 4: {
        const auto c = a->get_string().subview().compare(b->get_string().subview());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case 5: {
        const auto& la = a->get_array();
        const auto& lb = b->get_array();
        const std::size_t n = std::min(la.size(), lb.size());
        for (std::size_t i = 0; i < n; ++i) {
            // The first differing element decides; otherwise the shorter array is smaller, so [1]
            // < [1,2].
            if (int c = compare(&la[i], &lb[i])) return c;
        }
        return threeWay(la.size(), lb.size());
    }
    // Pairs of nulls, absent values or objects all land here and compare equal.
    default: return 0;
    }
}

bool JsonCompare::equal(const json::value& a, const json::value& b) {
    // Only top-level numbers compare by value here; numbers nested in arrays or objects go through
    // Boost.JSON equality.
    if (a.is_number() && b.is_number()) return compareNumbers(a, b) == 0;
    return a == b;
}

}  // namespace docdb
