#pragma once
// The process-wide logger. Every entry goes to standard error only, as
//   mark + " " + caller's frame + " \n" + message
// Lists are written element by element; any other value as JSON indented by
// two blanks behind "🔯". Secrets (session tokens, passwords, auth data,
// identity tokens) never reach the log: JSON values pass a redacting encoder.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <boost/json.hpp>
#include <concepts>
#include <exception>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "jsonutil/json_util.h"

namespace logging {

namespace json = boost::json;

enum class Level { Error, Success, Debug, Verbose, Info, Warning, Severe, Fatal };

// The mark written at the head of every entry of `level`.
const char* mark(Level level);

// Whether the values under `key` are secrets that must never be logged.
bool isSecretKey(std::string_view key);
// A copy of `value` with every secret replaced, at any depth.
json::value redacted(const json::value& value);

// A function name as the compiler reports it, readable: the mangled frame
// name that a coroutine body reports becomes the coroutine's own name.
std::string readableFunctionName(std::string_view name);

// Where a call to the logger came from, as text.
std::string frameText(const std::source_location& where);

namespace detail {

template <class T>
concept TextLike = std::convertible_to<const T&, std::string_view> || std::same_as<T, QString> ||
    std::same_as<T, QLatin1String> || std::same_as<T, QStringView>;

template <class T>
concept HasToJson = requires(const T& t) {
    {t.toJson()};
};

template <class T>
struct IsList : std::false_type {};
template <class E>
struct IsList<QList<E>> : std::true_type {};
template <class E, class A>
struct IsList<std::vector<E, A>> : std::true_type {};
template <>
struct IsList<json::array> : std::true_type {};
template <>
struct IsList<QStringList> : std::true_type {};

template <class T>
std::string textOf(const T& t) {
    if constexpr (std::same_as<T, QString>) {
        return t.toStdString();
    } else if constexpr (std::same_as<T, QLatin1String> || std::same_as<T, QStringView>) {
        return t.toString().toStdString();
    } else {
        return std::string(std::string_view(t));
    }
}

template <class T>
json::value jsonOf(const T& t) {
    if constexpr (std::same_as<T, json::value>) {
        return t;
    } else if constexpr (std::same_as<T, json::object> || std::same_as<T, json::array> ||
                         std::same_as<T, json::string>) {
        return json::value(t);
    } else if constexpr (std::same_as<T, QVariant>) {
        return jsonutil::fromVariant(t);
    } else if constexpr (std::same_as<T, QVariantMap>) {
        return jsonutil::fromVariant(QVariant(t));
    } else if constexpr (std::same_as<T, bool> || std::is_arithmetic_v<T>) {
        return json::value(t);
    } else if constexpr (std::is_enum_v<T>) {
        return json::value(static_cast<std::int64_t>(t));
    } else if constexpr (HasToJson<T>) {
        return jsonOf(t.toJson());
    } else {
        static_assert(sizeof(T) == 0, "Log: this type cannot be logged; give it toJson()");
    }
}

template <class T>
std::string elementText(const T& e) {
    if constexpr (TextLike<T>) {
        return textOf(e);
    } else if constexpr (std::same_as<T, json::value>) {
        if (e.is_string()) return std::string(e.get_string());
        return json::serialize(redacted(e));
    } else {
        json::value v = jsonOf(e);
        if (v.is_string()) return std::string(v.get_string());
        return json::serialize(redacted(v));
    }
}

void emitText(Level level, const std::source_location& where, std::string_view text);
void emitList(Level level, const std::source_location& where, const std::vector<std::string>& items);
void emitJson(Level level, const std::source_location& where, const json::value& value);
void emitFailure(Level level, const std::source_location& where, std::string_view error);

// A value the logger writes as a list or as JSON; a message is a QString.
template <class T>
concept Value = !TextLike<T> && !std::convertible_to<const T&, QString>;

}  // namespace detail

// A message is one QString: QStringLiteral("..."), with .arg(...) for what it
// carries. Lists and other values are written as the line format says.
class Log {
    using Where = std::source_location;

public:
    static void e(const QString& m, Where w = Where::current()) { text(Level::Error, m, w); }
    static void s(const QString& m, Where w = Where::current()) { text(Level::Success, m, w); }
    static void d(const QString& m, Where w = Where::current()) { text(Level::Debug, m, w); }
    static void v(const QString& m, Where w = Where::current()) { text(Level::Verbose, m, w); }
    static void i(const QString& m, Where w = Where::current()) { text(Level::Info, m, w); }
    static void w(const QString& m, Where w = Where::current()) { text(Level::Warning, m, w); }
    static void wtf(const QString& m, Where w = Where::current()) { text(Level::Severe, m, w); }

    template <detail::Value T>
    static void e(const T& m, Where w = Where::current()) {
        write(Level::Error, m, w);
    }
    template <detail::Value T>
    static void s(const T& m, Where w = Where::current()) {
        write(Level::Success, m, w);
    }
    template <detail::Value T>
    static void d(const T& m, Where w = Where::current()) {
        write(Level::Debug, m, w);
    }
    template <detail::Value T>
    static void v(const T& m, Where w = Where::current()) {
        write(Level::Verbose, m, w);
    }
    template <detail::Value T>
    static void i(const T& m, Where w = Where::current()) {
        write(Level::Info, m, w);
    }
    template <detail::Value T>
    static void w(const T& m, Where w = Where::current()) {
        write(Level::Warning, m, w);
    }
    template <detail::Value T>
    static void wtf(const T& m, Where w = Where::current()) {
        write(Level::Severe, m, w);
    }

    // A bare literal is not a message: give it as QStringLiteral("...").
    static void e(const char*, Where = Where::current()) = delete;
    static void s(const char*, Where = Where::current()) = delete;
    static void d(const char*, Where = Where::current()) = delete;
    static void v(const char*, Where = Where::current()) = delete;
    static void i(const char*, Where = Where::current()) = delete;
    static void w(const char*, Where = Where::current()) = delete;
    static void wtf(const char*, Where = Where::current()) = delete;

    // The failed health check of the backend: always the same text.
    static void f(Where w = Where::current()) { text(Level::Fatal, QStringLiteral("Parse server is bad!"), w); }

private:
    static void text(Level level, const QString& message, const Where& where) {
        detail::emitText(level, where, message.toStdString());
    }

    template <class T>
    static void write(Level level, const T& message, const Where& where) {
        if constexpr (detail::IsList<T>::value) {
            std::vector<std::string> items;
            for (const auto& e : message) items.push_back(detail::elementText(e));
            detail::emitList(level, where, items);
        } else {
            try {
                detail::emitJson(level, where, detail::jsonOf(message));
            } catch (const std::exception& ex) {
                detail::emitFailure(level, where, ex.what());
            }
        }
    }
};

}  // namespace logging
