#pragma once
// Reads the fields of a settings record from a JSON object in one of two
// modes. Strict: the first field that is absent where required, null where
// required, of the wrong type or an undeclared enumeration name makes the
// record fail. Lenient: such a field keeps the value it already has (the
// record's default) and is noted as a problem; the record never fails.
// Optional fields give their fallback when absent or null in both modes.

#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <optional>

#include "core/constants/app_enums.h"
#include "jsonutil/json_util.h"

enum class DecodeMode { Strict, Lenient };

class JsonFieldReader {
public:
    using Value = boost::json::value;

    // `path` names the record in problem notes ("profile.taskConfig").
    JsonFieldReader(const Value& value, DecodeMode mode, QString path, QStringList* problems);

    // False when the value is not an object (noted as a problem).
    bool isObject() const { return object_ != nullptr; }
    // Strict mode: no field has failed. Lenient mode: always true.
    bool ok() const { return ok_; }
    DecodeMode mode() const { return mode_; }
    const QString& path() const { return path_; }
    QStringList* problems() const { return problems_; }
    QString childPath(const char* key) const { return path_ + QLatin1Char('.') + QLatin1String(key); }

    // The raw field; nullptr when absent. Null counts as present here.
    const Value* field(const char* key) const;
    // Whether the field is absent or null.
    bool isAbsent(const char* key) const;
    // Records a failure of `key` with a reason.
    void fail(const char* key, const QString& why);

    void requiredText(const char* key, QString& out);
    void requiredBool(const char* key, bool& out);
    void requiredInt(const char* key, int& out);
    void requiredInt64(const char* key, qint64& out);
    void optionalBool(const char* key, bool& out, bool fallback);
    void optionalInt(const char* key, int& out, int fallback);
    // A 32-bit ARGB colour from any finite number, truncated to an integer
    // and kept to its low 32 bits.
    void requiredColor(const char* key, quint32& out);
    void optionalColor(const char* key, quint32& out, quint32 fallback);

    template <NamedEnum E>
    void requiredEnum(const char* key, E& out) {
        const Value* v = required(key);
        if (!v) return;
        if (auto e = enumOf<E>(*v))
            out = *e;
        else
            fail(key, QStringLiteral("not a declared name"));
    }
    template <NamedEnum E>
    void optionalEnum(const char* key, E& out, E fallback) {
        if (isAbsent(key)) {
            out = fallback;
            return;
        }
        if (auto e = enumOf<E>(*field(key)))
            out = *e;
        else
            fail(key, QStringLiteral("not a declared name"));
    }

    template <NamedEnum E>
    static std::optional<E> enumOf(const Value& v) {
        if (!v.is_string()) return std::nullopt;
        const auto& s = v.get_string();
        return fromName<E>(std::string_view(s.data(), s.size()));
    }

    // The number truncated toward zero; nothing for non-numbers, non-finite
    // numbers and values outside the 64-bit range.
    static std::optional<qint64> truncatedInteger(const Value& v);

private:
    const Value* required(const char* key);

    const boost::json::object* object_ = nullptr;
    DecodeMode mode_;
    QString path_;
    QStringList* problems_;
    bool ok_ = true;
};
