/*
 * Implements the field reader: the constructor checks for an object, required() and isAbsent()
 * decide presence, truncatedInteger() turns any JSON number into an integer, and every typed
 * reader reports through fail(), which clears ok_ only in strict mode and notes the problem when a
 * list is given.
 */
#include "data/models/json_field_reader.h"

#include <cmath>
#include <limits>

JsonFieldReader::JsonFieldReader(const Value& value, DecodeMode mode, QString path, QStringList* problems)
    : mode_(mode), path_(std::move(path)), problems_(problems) {
    if (value.is_object()) {
        object_ = &value.get_object();
    } else {
        // In lenient mode a non-object leaves ok_ true, so the caller keeps its defaults; in
        // strict mode the record has already failed.
        ok_ = mode_ == DecodeMode::Lenient;
        if (problems_) problems_->append(path_ + QStringLiteral(": not a JSON object"));
    }
}

const JsonFieldReader::Value* JsonFieldReader::field(const char* key) const {
    // With no object every field reads as absent, so optional readers then give their fallbacks.
    return object_ ? object_->if_contains(key) : nullptr;
}

bool JsonFieldReader::isAbsent(const char* key) const {
    const Value* v = field(key);
    return !v || v->is_null();
}

void JsonFieldReader::fail(const char* key, const QString& why) {
    // Reading goes on after a failure in either mode; strict mode only ends with ok() false, so
    // later fields can still add problem notes.
    if (mode_ == DecodeMode::Strict) ok_ = false;
    if (problems_) problems_->append(childPath(key) + QStringLiteral(": ") + why);
}

const JsonFieldReader::Value* JsonFieldReader::required(const char* key) {
    const Value* v = field(key);
    if (!v) {
        // A value that is not an object has already been noted once.
        if (object_)
            fail(key, QStringLiteral("missing"));
        else if (mode_ == DecodeMode::Strict)
            ok_ = false;
        return nullptr;
    }
    // Null is refused here, while the optional readers treat it as absent through isAbsent().
    if (v->is_null()) {
        fail(key, QStringLiteral("null"));
        return nullptr;
    }
    return v;
}

// Example: 3.9 gives 3, -3.9 gives -3, 1e19 gives nothing; a uint64 above 9223372036854775807 also
// gives nothing instead of wrapping.
std::optional<qint64> JsonFieldReader::truncatedInteger(const Value& v) {
    if (v.is_int64()) return v.get_int64();
    if (v.is_uint64()) {
        if (v.get_uint64() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return std::nullopt;
        return static_cast<qint64>(v.get_uint64());
    }
    if (v.is_double()) {
        const double d = std::trunc(v.get_double());
        // 2^63 is the first double past the range.
        if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
        return static_cast<qint64>(d);
    }
    return std::nullopt;
}

void JsonFieldReader::requiredText(const char* key, QString& out) {
    const Value* v = required(key);
    if (!v) return;
    if (v->is_string())
        out = jsonutil::toQString(v->get_string());
    else
        fail(key, QStringLiteral("not a text"));
}

void JsonFieldReader::requiredBool(const char* key, bool& out) {
    const Value* v = required(key);
    if (!v) return;
    if (v->is_bool())
        out = v->get_bool();
    else
        fail(key, QStringLiteral("not a bool"));
}

void JsonFieldReader::requiredInt64(const char* key, qint64& out) {
    const Value* v = required(key);
    if (!v) return;
    if (auto n = truncatedInteger(*v))
        out = *n;
    else
        fail(key, QStringLiteral("not a finite number"));
}

void JsonFieldReader::requiredInt(const char* key, int& out) {
    const Value* v = required(key);
    if (!v) return;
    const auto n = truncatedInteger(*v);
    // The range is checked after truncation: 2147483648 fails, 2147483647.9 becomes 2147483647.
    if (n && *n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max())
        out = static_cast<int>(*n);
    else
        fail(key, QStringLiteral("not a finite number in range"));
}

void JsonFieldReader::optionalBool(const char* key, bool& out, bool fallback) {
    if (isAbsent(key)) {
        out = fallback;
        return;
    }
    // isAbsent() has ruled out absent and null, so `v` is non-null here.
    const Value* v = field(key);
    if (v->is_bool())
        out = v->get_bool();
    else
        fail(key, QStringLiteral("not a bool"));
}

void JsonFieldReader::optionalInt(const char* key, int& out, int fallback) {
    if (isAbsent(key)) {
        out = fallback;
        return;
    }
    // A present value that fails keeps `out` as it was, not `fallback`, in both modes.
    const auto n = truncatedInteger(*field(key));
    if (n && *n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max())
        out = static_cast<int>(*n);
    else
        fail(key, QStringLiteral("not a finite number in range"));
}

void JsonFieldReader::requiredColor(const char* key, quint32& out) {
    const Value* v = required(key);
    if (!v) return;
    // Negative values wrap through two's complement: -1 gives 0xFFFFFFFF, and 0x1FF000000 keeps
    // only 0xFF000000.
    if (auto n = truncatedInteger(*v))
        out = static_cast<quint32>(static_cast<quint64>(*n) & 0xFFFFFFFFu);
    else
        fail(key, QStringLiteral("not a finite number"));
}

void JsonFieldReader::optionalColor(const char* key, quint32& out, quint32 fallback) {
    if (isAbsent(key)) {
        out = fallback;
        return;
    }
    if (auto n = truncatedInteger(*field(key)))
        out = static_cast<quint32>(static_cast<quint64>(*n) & 0xFFFFFFFFu);
    else
        fail(key, QStringLiteral("not a finite number"));
}
