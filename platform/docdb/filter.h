#pragma once
// Which records a finder takes: a predicate on the record's value. The empty
// filter takes every record.

#include <boost/json.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "docdb/record_key.h"

namespace docdb {

class Filter {
public:
    using Predicate = std::function<bool(const boost::json::value& value)>;

    Filter() = default;

    static Filter custom(Predicate predicate);
    // The value is an object whose `field` equals `expected` (numbers by
    // value).
    static Filter equals(std::string field, boost::json::value expected);
    static Filter notEquals(std::string field, boost::json::value expected);
    static Filter all(std::vector<Filter> filters);
    static Filter any(std::vector<Filter> filters);

    Filter operator&&(const Filter& other) const;
    Filter operator||(const Filter& other) const;
    Filter operator!() const;

    bool isEmpty() const { return !predicate_; }
    bool matches(const boost::json::value& value) const { return !predicate_ || (*predicate_)(value); }

    // The field of an object value, or nullptr.
    static const boost::json::value* field(const boost::json::value& value, std::string_view name);

private:
    explicit Filter(Predicate p) : predicate_(std::make_shared<Predicate>(std::move(p))) {}
    std::shared_ptr<const Predicate> predicate_;
};

}  // namespace docdb
