/*
 * Builds filters as shared predicates over a record's JSON value and combines them. The empty
 * filter matches everything, so each combinator handles it on its own terms: all() drops empty
 * members, any() collapses to empty, and negating it matches nothing.
 */
#include "docdb/filter.h"

#include "docdb/json_compare.h"

namespace docdb {

namespace json = boost::json;

const json::value* Filter::field(const json::value& value, std::string_view name) {
    const auto* object = value.if_object();
    return object ? object->if_contains(name) : nullptr;
}

Filter Filter::custom(Predicate predicate) {
    // An empty std::function becomes the empty filter, which matches every value.
    if (!predicate) return Filter();
    return Filter(std::move(predicate));
}

Filter Filter::equals(std::string name, json::value expected) {
    return Filter([name = std::move(name), expected = std::move(expected)](const json::value& v) {
        const json::value* f = field(v, name);
        // A missing field or a non-object value never matches, so equals("a", 1) rejects both {}
        // and 5.
        return f && JsonCompare::equal(*f, expected);
    });
}

Filter Filter::notEquals(std::string name, json::value expected) {
    // Since equals fails on absent fields, this matches values lacking the field, non-objects
    // included.
    return !equals(std::move(name), std::move(expected));
}

Filter Filter::all(std::vector<Filter> filters) {
    // Empty members accept everything, so dropping them leaves the conjunction unchanged.
    std::erase_if(filters, [](const Filter& f) { return f.isEmpty(); });
    if (filters.empty()) return Filter();
    if (filters.size() == 1) return filters.front();
    return Filter([filters = std::move(filters)](const json::value& v) {
        for (const auto& f : filters) {
            if (!f.matches(v)) return false;
        }
        return true;
    });
}

Filter Filter::any(std::vector<Filter> filters) {
    for (const auto& f : filters) {
        // One member that accepts everything makes the whole disjunction accept everything.
        if (f.isEmpty()) return Filter();
    }
    // No members means nothing matches, unlike all() of nothing, which matches everything.
    if (filters.empty()) return Filter([](const json::value&) { return false; });
    return Filter([filters = std::move(filters)](const json::value& v) {
        for (const auto& f : filters) {
            if (f.matches(v)) return true;
        }
        return false;
    });
}

Filter Filter::operator&&(const Filter& other) const { return all({*this, other}); }

Filter Filter::operator||(const Filter& other) const { return any({*this, other}); }

Filter Filter::operator!() const {
    if (isEmpty()) return Filter([](const json::value&) { return false; });
    return Filter([inner = *this](const json::value& v) { return !inner.matches(v); });
}

}  // namespace docdb
