#pragma once
// A query on one backend class, encoded as the REST "where" JSON and the
// order/include/keys/limit/skip parameters. Several constraints on one key
// combine ({"startTime":{"$gte":..., "$lt":...}}); whereEqualTo replaces
// whatever the key had. Run it with ParseClient::find / first / count /
// findAll. Without limit() the server answers at most 100 objects.
//
//   ParseQuery q("Task");
//   q.whereEqualTo("deleted", false).whereGreaterThanOrEqualTo("startTime", from)
//    .whereLessThan("startTime", to).orderByAscending("startTime").limit(500);

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <optional>
#include <string_view>

#include "parse/parse_value.h"

namespace parse {

namespace json = boost::json;

class ParseQuery {
public:
    explicit ParseQuery(QString className) : className_(std::move(className)) {}

    const QString& className() const { return className_; }

    ParseQuery& whereEqualTo(std::string_view key, const ParseValue& value);
    ParseQuery& whereNotEqualTo(std::string_view key, const ParseValue& value);
    ParseQuery& whereLessThan(std::string_view key, const ParseValue& value);
    ParseQuery& whereLessThanOrEqualTo(std::string_view key, const ParseValue& value);
    ParseQuery& whereGreaterThan(std::string_view key, const ParseValue& value);
    ParseQuery& whereGreaterThanOrEqualTo(std::string_view key, const ParseValue& value);
    ParseQuery& whereContainedIn(std::string_view key, const QList<ParseValue>& values);
    ParseQuery& whereNotContainedIn(std::string_view key, const QList<ParseValue>& values);
    // For an array field: it holds every one of `values`.
    ParseQuery& whereContainsAll(std::string_view key, const QList<ParseValue>& values);
    ParseQuery& whereExists(std::string_view key);
    ParseQuery& whereDoesNotExist(std::string_view key);

    // orderBy* replace the sort order; addOrder* append a further key.
    ParseQuery& orderByAscending(const QString& key);
    ParseQuery& orderByDescending(const QString& key);
    ParseQuery& addAscendingOrder(const QString& key);
    ParseQuery& addDescendingOrder(const QString& key);
    // Answer the objects that these pointer fields refer to, in place of the
    // pointers (nested keys with ".").
    ParseQuery& include(const QString& key);
    // Answer only these fields (plus the id, times and access list).
    ParseQuery& selectKeys(const QStringList& keys);
    ParseQuery& limit(int n);
    ParseQuery& skip(int n);

    const json::object& where() const { return where_; }
    const QStringList& order() const { return order_; }
    std::optional<int> limitValue() const { return limit_; }
    int skipValue() const { return skip_; }

    // The request parameters of a find (or of a count, which asks for no
    // objects): name and unencoded value, in a fixed order.
    QList<QPair<QString, QString>> parameters(bool countOnly = false) const;
    // The same parameters as a JSON body, for a query too long for a URL
    // (sent by POST with "_method":"GET").
    json::object body(bool countOnly = false) const;

private:
    ParseQuery& addOperator(std::string_view key, const char* op, json::value value);

    QString className_;
    json::object where_;
    QStringList order_;
    QStringList include_;
    std::optional<QStringList> keys_;
    std::optional<int> limit_;
    int skip_ = 0;
};

}  // namespace parse
