/*
 * Builds a query's where object and its order, include, keys, limit and skip settings through
 * chained setters, then renders them either as URL parameters or as a JSON body for POST. The
 * comparison setters share addOperator, which gathers the operators on one key into one object;
 * equality overwrites the key outright.
 */
#include "parse/parse_query.h"

#include "jsonutil/json_util.h"

namespace parse {

namespace {

// Each value's JSON goes into the array in list order; an empty list gives an empty array, which
// is still sent.
json::array arrayOf(const QList<ParseValue>& values) {
    json::array a;
    a.reserve(static_cast<size_t>(values.size()));
    for (const auto& v : values) a.push_back(v.json());
    return a;
}

// An object of "$..." operators, as opposed to an equality on an object value
// such as a pointer or a date.
bool isOperatorObject(const json::value& v) {
    const auto* o = v.if_object();
    if (!o || o->empty()) return false;
    // Every key must start with '$'; a pointer such as {"__type":"Pointer",...} fails on its first
    // key and so counts as an equality.
    for (const auto& kv : *o)
        if (kv.key().empty() || kv.key().front() != '$') return false;
    return true;
}

}  // namespace

ParseQuery& ParseQuery::whereEqualTo(std::string_view key, const ParseValue& value) {
    where_[key] = value.json();
    return *this;
}

ParseQuery& ParseQuery::addOperator(std::string_view key, const char* op, json::value value) {
    // operator[] inserts a null slot for a new key; null, a scalar or a pointer equality is
    // replaced by a fresh operator object, so whereEqualTo("a",1) followed by
    // whereGreaterThan("a",0) leaves only {"a":{"$gt":0}}.
    json::value& slot = where_[key];
    if (!isOperatorObject(slot)) slot = json::object();
    // Repeating an operator overwrites its value: two whereLessThan calls on one key keep only the
    // second bound.
    slot.get_object()[op] = std::move(value);
    return *this;
}

ParseQuery& ParseQuery::whereNotEqualTo(std::string_view key, const ParseValue& value) {
    return addOperator(key, "$ne", value.json());
}
ParseQuery& ParseQuery::whereLessThan(std::string_view key, const ParseValue& value) {
    return addOperator(key, "$lt", value.json());
}
ParseQuery& ParseQuery::whereLessThanOrEqualTo(std::string_view key, const ParseValue& value) {
    return addOperator(key, "$lte", value.json());
}
ParseQuery& ParseQuery::whereGreaterThan(std::string_view key, const ParseValue& value) {
    return addOperator(key, "$gt", value.json());
}
ParseQuery& ParseQuery::whereGreaterThanOrEqualTo(std::string_view key, const ParseValue& value) {
    return addOperator(key, "$gte", value.json());
}
ParseQuery& ParseQuery::whereContainedIn(std::string_view key, const QList<ParseValue>& values) {
    return addOperator(key, "$in", arrayOf(values));
}
ParseQuery& ParseQuery::whereNotContainedIn(std::string_view key, const QList<ParseValue>& values) {
    return addOperator(key, "$nin", arrayOf(values));
}
ParseQuery& ParseQuery::whereContainsAll(std::string_view key, const QList<ParseValue>& values) {
    return addOperator(key, "$all", arrayOf(values));
}
// Both calls write the one "$exists" key, so whichever comes later wins.
ParseQuery& ParseQuery::whereExists(std::string_view key) { return addOperator(key, "$exists", true); }
ParseQuery& ParseQuery::whereDoesNotExist(std::string_view key) { return addOperator(key, "$exists", false); }

ParseQuery& ParseQuery::orderByAscending(const QString& key) {
    order_.clear();
    return addAscendingOrder(key);
}
ParseQuery& ParseQuery::orderByDescending(const QString& key) {
    order_.clear();
    return addDescendingOrder(key);
}
ParseQuery& ParseQuery::addAscendingOrder(const QString& key) {
    order_.append(key);
    return *this;
}
ParseQuery& ParseQuery::addDescendingOrder(const QString& key) {
    // A leading '-' marks a descending key: orderByDescending("startTime") then
    // addAscendingOrder("title") renders "-startTime,title".
    order_.append(QLatin1Char('-') + key);
    return *this;
}

ParseQuery& ParseQuery::include(const QString& key) {
    if (!include_.contains(key)) include_.append(key);
    return *this;
}
ParseQuery& ParseQuery::selectKeys(const QStringList& keys) {
    keys_ = keys;
    return *this;
}
ParseQuery& ParseQuery::limit(int n) {
    // Negative values clamp to 0; limit(0) still counts as set and is sent as "limit=0", whereas a
    // skip of 0 is left out.
    limit_ = n < 0 ? 0 : n;
    return *this;
}
ParseQuery& ParseQuery::skip(int n) {
    skip_ = n < 0 ? 0 : n;
    return *this;
}

// For a count, order, include, keys and skip are dropped, and count 1 with limit 0 asks for the
// number alone, whatever limit() was given.
QList<QPair<QString, QString>> ParseQuery::parameters(bool countOnly) const {
    QList<QPair<QString, QString>> out;
    if (!where_.empty()) out.append({QStringLiteral("where"), jsonutil::toQString(json::value(where_))});
    if (countOnly) {
        out.append({QStringLiteral("count"), QStringLiteral("1")});
        out.append({QStringLiteral("limit"), QStringLiteral("0")});
        return out;
    }
    if (!order_.isEmpty()) out.append({QStringLiteral("order"), order_.join(QLatin1Char(','))});
    if (!include_.isEmpty()) out.append({QStringLiteral("include"), include_.join(QLatin1Char(','))});
    // keys_ is optional, so selectKeys with an empty list still sends an empty "keys" parameter.
    if (keys_) out.append({QStringLiteral("keys"), keys_->join(QLatin1Char(','))});
    if (limit_) out.append({QStringLiteral("limit"), QString::number(*limit_)});
    if (skip_ > 0) out.append({QStringLiteral("skip"), QString::number(skip_)});
    return out;
}

// The same fields as parameters(), but where stays a JSON object rather than text and limit and
// skip are numbers; "_method":"GET" makes the POST a query.
json::object ParseQuery::body(bool countOnly) const {
    json::object out;
    out["_method"] = "GET";
    if (!where_.empty()) out["where"] = where_;
    if (countOnly) {
        out["count"] = 1;
        out["limit"] = 0;
        return out;
    }
    if (!order_.isEmpty()) out["order"] = jsonutil::toJsonString(order_.join(QLatin1Char(',')));
    if (!include_.isEmpty()) out["include"] = jsonutil::toJsonString(include_.join(QLatin1Char(',')));
    if (keys_) out["keys"] = jsonutil::toJsonString(keys_->join(QLatin1Char(',')));
    if (limit_) out["limit"] = *limit_;
    if (skip_ > 0) out["skip"] = skip_;
    return out;
}

}  // namespace parse
