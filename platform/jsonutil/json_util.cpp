/*
 * Converts between Boost.JSON values and three other forms: indented or compact text, Qt strings
 * and bytes, and QVariant trees. The pretty printer and both QVariant conversions recurse through
 * nested objects and arrays. The parse wrappers turn a syntax error into an empty optional plus a
 * readable reason. exactInteger accepts any of the three JSON number kinds when the value is a
 * whole number that fits in int64.
 */
#include "jsonutil/json_util.h"

#include <QVariantList>
#include <cmath>
#include <cstdint>
#include <QVariantMap>

namespace jsonutil {

namespace {

// Appends v to out, where depth counts nesting and pad writes depth*indent blanks; with indent 2,
// {"a":[1]} becomes "{\n  \"a\": [\n    1\n  ]\n}".
void prettyInto(std::string& out, const json::value& v, int indent, int depth) {
    const auto pad = [&](int d) { out.append(static_cast<size_t>(d * indent), ' '); };
    switch (v.kind()) {
    case json::kind::object: {
        const auto& o = v.get_object();
        // An empty container stays on one line as {} or [], so no blank inner line is written.
        if (o.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (const auto& kv : o) {
            if (!first) out += ",\n";
            first = false;
            pad(depth + 1);
            // The key is serialised as a json::string, so its quotes and escapes match the compact
            // form.
            out += json::serialize(json::string(kv.key()));
            out += ": ";
            prettyInto(out, kv.value(), indent, depth + 1);
        }
        out += "\n";
        pad(depth);
        out += "}";
        return;
    }
    case json::kind::array: {
        const auto& a = v.get_array();
        if (a.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        bool first = true;
        for (const auto& e : a) {
            if (!first) out += ",\n";
            first = false;
            pad(depth + 1);
            prettyInto(out, e, indent, depth + 1);
        }
        out += "\n";
        pad(depth);
        out += "]";
        return;
    }
    // Scalars (strings, numbers, bools, null) use the compact serialiser as they are.
    default: out += json::serialize(v);
    }
}

}  // namespace

std::string pretty(const json::value& value, int indent) {
    std::string out;
    prettyInto(out, value, indent, 0);
    return out;
}

QString toQString(const json::value& value) { return QString::fromStdString(json::serialize(value)); }

QByteArray toBytes(const json::value& value) { return QByteArray::fromStdString(json::serialize(value)); }

// The error_code overload of json::parse reports syntax errors through ec instead of throwing;
// error is optional and is left untouched on success.
std::optional<json::value> parse(std::string_view text, std::string* error) {
    boost::system::error_code ec;
    json::value v = json::parse(text, ec);
    if (ec) {
        if (error) *error = ec.message();
        return std::nullopt;
    }
    return v;
}

std::optional<json::value> parse(const QByteArray& text, std::string* error) {
    // The view takes its size from the QByteArray, so bytes after an embedded zero are parsed too.
    return parse(std::string_view(text.constData(), static_cast<size_t>(text.size())), error);
}

std::optional<std::int64_t> exactInteger(const json::value& v) {
    if (v.is_int64()) return v.get_int64();
    // A uint64 is accepted only up to INT64_MAX, so the cast keeps its value; 2^63 gives nothing.
    if (v.is_uint64() && v.get_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(v.get_uint64());
    if (v.is_double()) {
        const double d = v.get_double();
        // The 9.2e18 bound stays below INT64_MAX (about 9.22e18), so the cast cannot overflow; 3.0
        // gives 3, while 3.5 and NaN give nothing.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18) return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

json::value fromVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return nullptr;
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    // Signed types widen to int64 and unsigned ones to uint64, so the JSON kind follows the
    // signedness.
    case QMetaType::Short: return v.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort: return v.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    case QMetaType::QVariantMap: {
        json::object o;
        const QVariantMap m = v.toMap();
        // QVariantMap iterates in sorted key order, so the object's keys come out sorted.
        for (auto it = m.begin(); it != m.end(); ++it) o[toJsonString(it.key())] = fromVariant(it.value());
        return o;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        json::array a;
        for (const QVariant& e : v.toList()) a.push_back(fromVariant(e));
        return a;
    }
    // Any other type is stored as its toString text.
    default: return toJsonString(v.toString());
    }
}

QVariant toVariant(const json::value& v) {
    switch (v.kind()) {
    case json::kind::null: return {};
    case json::kind::bool_: return v.get_bool();
    case json::kind::int64: return static_cast<qlonglong>(v.get_int64());
    case json::kind::uint64: return static_cast<qulonglong>(v.get_uint64());
    case json::kind::double_: return v.get_double();
    case json::kind::string: return toQString(v.get_string());
    case json::kind::array: {
        QVariantList out;
        for (const auto& e : v.get_array()) out << toVariant(e);
        return out;
    }
    case json::kind::object: {
        QVariantMap out;
        for (const auto& kv : v.get_object())
            out.insert(toQString(std::string_view(kv.key().data(), kv.key().size())), toVariant(kv.value()));
        return out;
    }
    }
    return {};
}

}  // namespace jsonutil
