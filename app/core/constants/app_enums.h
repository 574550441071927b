/*
 * Pairs each enumeration with a names table, made by a macro specialisation of EnumNames, and
 * derives every conversion from that table: the count, the values, and index and name in both
 * directions. Index and value are the same number because no enumerator has an explicit
 * initialiser, so the position in the declaration, the position in the names array and the integer
 * value coincide. Conversions from outside data return an optional and reject anything out of
 * range or not spelt exactly as declared.
 */
#pragma once
// The closed, ordered enumerations shared by the records, the settings and
// the screens. The declaration order is the stored index (backend and
// database records keep the index, the settings records keep the name), so
// never reorder or insert values: append only.
//
//   toName(value)            the value's name exactly as declared
//   fromName<E>(text)        the value of that name, or nothing
//   toIndex(value)           the stored index
//   fromIndex<E>(index)      the value at that index, or nothing
//   enumValues<E>()          every value in declaration order

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

enum class TaskLevel { IMP_UGT, IMP_NO_UGT, UGT_NO_IMP, NO_IMP_NO_UGT };

enum class TaskReminder {
    NONE,
    START_TIME,
    BEFORE_MIN5,
    BEFORE_MIN10,
    BEFORE_MIN15,
    BEFORE_MIN30,
    BEFORE_HOUR1,
    BEFORE_HOUR2,
    BEFORE_DAY1,
    BEFORE_DAY2,
    BEFORE_WEEK1
};

enum class ShowDoneTasks { NORMAL, HIDE_DONE_TASKS };

enum class ShowTimeScope { ALL, BEFORE, TODAY, AFTER };

// Names such as START_TIME_ASE must keep their exact spelling because settings records store the
// name; a changed spelling would no longer match stored text.
enum class ShowOrder { NO_ORDER, START_TIME_ASE, ADD_TIME_DESC, UPDATE_TIME_DESC };

enum class ShowRepeat { ALL, NEVER, DAY, WEEK, MONTH, YEAR };

enum class ShowStyle { SIMPLE, COMPLEX };

// Lower-case enumerators are stored by name as written, so fromName needs the same case, e.g.
// "leftTop" and not "LEFTTOP".
enum class QuadrantDirection { leftTop, rightTop, leftBottom, rightBottom };

enum class QuadrantTitleStyle { SIMPLE, CENTER, TOP, BOTTOM };

enum class QuadrantFunctionStyle { DEFAULT, FLOAT, SIMPLE };

enum class FeatureOption { Tomato, FourQuadrant, TaskList, Calendar, MyDay, Notebook };

// NONE is the every-day schedule; MON..SUN follow the ISO weekday numbers.
enum class ScheduleWeekly { NONE, MON, TUE, WED, THU, FRI, SAT, SUN };

enum class TomatoState { INIT, START, PAUSE, CANCEL, FINISH };

enum class TomatoType { INIT, WORKING, RESTING };

enum class TomatoMode { NORMAL, STRICT };

enum class LoginType { none, email, wechat, apple };

// Shown only, never stored. The first name is spelt as it always was.
enum class SelfEvaluationType { emtpy, smile, sad };

enum class SettingItemType { NORMAL, SWITCH, SELECTABLE, CUSTOM };

enum class SettingLayoutType { LIST, GRID };

enum class NotificationRepeat { none, daily, weekly };

// The declared names of each enumeration, in declaration order.
template <class E>
struct EnumNames;

// Each list must name every value of its enum in declaration order: enumCount, enumValues and
// fromIndex take their size from it, so a value missing here counts as out of range and a
// misordered name maps to the wrong value.
#define MORVIK_ENUM_NAMES(E, ...)                          \
    template <>                                            \
    struct EnumNames<E> {                                  \
        static constexpr std::array names = {__VA_ARGS__}; \
    };

// Example: TaskLevel::UGT_NO_IMP has index 2 and names[2] is "UGT_NO_IMP", so toName and fromName
// round-trip.
MORVIK_ENUM_NAMES(TaskLevel, std::string_view("IMP_UGT"), std::string_view("IMP_NO_UGT"),
                  std::string_view("UGT_NO_IMP"), std::string_view("NO_IMP_NO_UGT"))
MORVIK_ENUM_NAMES(TaskReminder, std::string_view("NONE"), std::string_view("START_TIME"),
                  std::string_view("BEFORE_MIN5"), std::string_view("BEFORE_MIN10"), std::string_view("BEFORE_MIN15"),
                  std::string_view("BEFORE_MIN30"), std::string_view("BEFORE_HOUR1"), std::string_view("BEFORE_HOUR2"),
                  std::string_view("BEFORE_DAY1"), std::string_view("BEFORE_DAY2"), std::string_view("BEFORE_WEEK1"))
MORVIK_ENUM_NAMES(ShowDoneTasks, std::string_view("NORMAL"), std::string_view("HIDE_DONE_TASKS"))
MORVIK_ENUM_NAMES(ShowTimeScope, std::string_view("ALL"), std::string_view("BEFORE"), std::string_view("TODAY"),
                  std::string_view("AFTER"))
MORVIK_ENUM_NAMES(ShowOrder, std::string_view("NO_ORDER"), std::string_view("START_TIME_ASE"),
                  std::string_view("ADD_TIME_DESC"), std::string_view("UPDATE_TIME_DESC"))
MORVIK_ENUM_NAMES(ShowRepeat, std::string_view("ALL"), std::string_view("NEVER"), std::string_view("DAY"),
                  std::string_view("WEEK"), std::string_view("MONTH"), std::string_view("YEAR"))
MORVIK_ENUM_NAMES(ShowStyle, std::string_view("SIMPLE"), std::string_view("COMPLEX"))
MORVIK_ENUM_NAMES(QuadrantDirection, std::string_view("leftTop"), std::string_view("rightTop"),
                  std::string_view("leftBottom"), std::string_view("rightBottom"))
MORVIK_ENUM_NAMES(QuadrantTitleStyle, std::string_view("SIMPLE"), std::string_view("CENTER"), std::string_view("TOP"),
                  std::string_view("BOTTOM"))
MORVIK_ENUM_NAMES(QuadrantFunctionStyle, std::string_view("DEFAULT"), std::string_view("FLOAT"),
                  std::string_view("SIMPLE"))
MORVIK_ENUM_NAMES(FeatureOption, std::string_view("Tomato"), std::string_view("FourQuadrant"),
                  std::string_view("TaskList"), std::string_view("Calendar"), std::string_view("MyDay"),
                  std::string_view("Notebook"))
MORVIK_ENUM_NAMES(ScheduleWeekly, std::string_view("NONE"), std::string_view("MON"), std::string_view("TUE"),
                  std::string_view("WED"), std::string_view("THU"), std::string_view("FRI"), std::string_view("SAT"),
                  std::string_view("SUN"))
MORVIK_ENUM_NAMES(TomatoState, std::string_view("INIT"), std::string_view("START"), std::string_view("PAUSE"),
                  std::string_view("CANCEL"), std::string_view("FINISH"))
MORVIK_ENUM_NAMES(TomatoType, std::string_view("INIT"), std::string_view("WORKING"), std::string_view("RESTING"))
MORVIK_ENUM_NAMES(TomatoMode, std::string_view("NORMAL"), std::string_view("STRICT"))
MORVIK_ENUM_NAMES(LoginType, std::string_view("none"), std::string_view("email"), std::string_view("wechat"),
                  std::string_view("apple"))
MORVIK_ENUM_NAMES(SelfEvaluationType, std::string_view("emtpy"), std::string_view("smile"), std::string_view("sad"))
MORVIK_ENUM_NAMES(SettingItemType, std::string_view("NORMAL"), std::string_view("SWITCH"),
                  std::string_view("SELECTABLE"), std::string_view("CUSTOM"))
MORVIK_ENUM_NAMES(SettingLayoutType, std::string_view("LIST"), std::string_view("GRID"))
MORVIK_ENUM_NAMES(NotificationRepeat, std::string_view("none"), std::string_view("daily"), std::string_view("weekly"))

#undef MORVIK_ENUM_NAMES

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::names;
};

// The number of values of E.
template <NamedEnum E>
constexpr int enumCount() {
    // Example: enumCount<TaskReminder>() is 11 and enumCount<ShowStyle>() is 2.
    return static_cast<int>(EnumNames<E>::names.size());
}

// Every value of E in declaration order.
template <NamedEnum E>
constexpr std::array<E, EnumNames<E>::names.size()> enumValues() {
    std::array<E, EnumNames<E>::names.size()> out{};
    // Casting 0..N-1 gives every value because the enumerators carry no explicit initialisers; the
    // array is usable in constant expressions.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<E>(i);
    return out;
}

template <NamedEnum E>
constexpr int toIndex(E value) {
    return static_cast<int>(value);
}

template <NamedEnum E>
constexpr std::optional<E> fromIndex(long long index) {
    // Takes long long so a stored integer can be checked before it is narrowed. Example:
    // fromIndex<ShowStyle>(2) and fromIndex<ShowStyle>(-1) give nothing, while
    // fromIndex<ShowStyle>(1) gives COMPLEX.
    if (index < 0 || index >= enumCount<E>()) return std::nullopt;
    return static_cast<E>(index);
}

template <NamedEnum E>
constexpr std::string_view nameView(E value) {
    // A value cast from an out-of-range integer yields an empty view instead of reading past the
    // table.
    const auto i = static_cast<std::size_t>(value);
    return i < EnumNames<E>::names.size() ? EnumNames<E>::names[i] : std::string_view();
}

template <NamedEnum E>
QString toName(E value) {
    const std::string_view n = nameView(value);
    // Every name is ASCII, so the Latin-1 conversion is exact; an out-of-range value gives an
    // empty QString.
    return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
}

// Exact, case-sensitive match on the declared name.
template <NamedEnum E>
constexpr std::optional<E> fromName(std::string_view name) {
    // A linear scan where the first match wins; names within one enum are distinct, so the match
    // is unique. Example: fromName<LoginType>("None") gives nothing.
    for (std::size_t i = 0; i < EnumNames<E>::names.size(); ++i)
        if (EnumNames<E>::names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

template <NamedEnum E>
std::optional<E> fromName(const QString& name) {
    const QByteArray latin = name.toLatin1();
    // A text with characters outside Latin-1 names nothing; toLatin1 would map them to '?'.
    if (QString::fromLatin1(latin) != name) return std::nullopt;
    // The Latin-1 bytes are compared directly with the declared names, so case and whitespace must
    // match exactly.
    return fromName<E>(std::string_view(latin.constData(), static_cast<std::size_t>(latin.size())));
}

template <NamedEnum E>
std::optional<E> fromName(const char* name) {
    // The pointer must be non-null and NUL-terminated, as the string_view constructor requires;
    // matching then works as in the view overload.
    return fromName<E>(std::string_view(name));
}
