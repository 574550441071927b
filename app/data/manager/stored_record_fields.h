#pragma once
// Typed reads of a record of the local database for the record managers that
// refuse a record as a whole when one of its values has the wrong type. Each
// read gives nothing for an absent or null value; a present value of the
// wrong type is noted, and `ok()` then turns false.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <optional>

class StoredRecordFields {
public:
    explicit StoredRecordFields(const boost::json::object& record) : record_(record) {}

    // The value, or nullptr when absent or null.
    const boost::json::value* present(const char* key) const;

    std::optional<QString> text(const char* key);
    // Whole numbers only (a whole double counts).
    std::optional<qint64> integer(const char* key);
    // Any finite number.
    std::optional<double> number(const char* key);
    // Milliseconds since the epoch, read as a local date-time.
    std::optional<QDateTime> time(const char* key);
    const boost::json::array* array(const char* key);

    // Notes a value as unreadable for a reason of the caller's.
    void fail(const char* key) { problems_.append(QString::fromLatin1(key)); }

    bool ok() const { return problems_.isEmpty(); }
    const QStringList& problems() const { return problems_; }

private:
    const boost::json::object& record_;
    QStringList problems_;
};
