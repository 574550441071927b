/*
 * Reads once, from a stored event's JSON, the values that the event queries filter and sort by,
 * and leaves the rule text unparsed until it is asked for. read fills a StoredEventKeys whose text
 * and list pointers point into the record. rule() passes ruleText_ to readListRule on its first
 * call and keeps the result behind a shared pointer, so copies made after that call share one
 * parse. plainNumber and forEachPart are the small scanners that the rule reader is built from.
 */
#include "data/manager/stored_event_keys.h"

#include <QString>

#include "docdb/json_compare.h"

namespace json = boost::json;

namespace {

// A whole number written without sign or leading zeros ("5", not "05").
std::optional<int> plainNumber(std::string_view text) {
    // Six digits at most keeps n at or below 999999, far inside int. "0" alone passes, while "05",
    // "" and "+5" do not.
    if (text.empty() || text.size() > 6 || (text.size() > 1 && text.front() == '0')) return std::nullopt;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Every part is visited, empty ones included: "a;;b" gives "a", "" and "b", and an empty text
// gives one empty part.
template <class F>
void forEachPart(std::string_view text, char separator, F visit) {
    while (true) {
        const std::size_t end = text.find(separator);
        visit(text.substr(0, end));
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

// The rule as the lists read it, part by part: NAME=VALUE parts separated
// by ";". FREQ and INTERVAL must be exactly the value asked for, BYDAY,
// BYMONTHDAY and BYMONTH must list it among their comma-separated values;
// parts the lists do not ask about (BYHOUR, COUNT, ...) do not matter. A
// rule of no known frequency meets no rule condition. Without an INTERVAL
// part the interval is 0, which no condition asks for.
std::optional<recurrence::RecurrenceRule> readListRule(std::string_view text) {
    recurrence::RecurrenceRule rule;
    // Stays 0 when no INTERVAL part appears, which keeps that case apart from a malformed value,
    // which becomes -1 below.
    rule.interval = 0;
    bool hasFrequency = false;
    forEachPart(text, ';', [&](std::string_view part) {
        const std::size_t eq = part.find('=');
        if (eq == std::string_view::npos) return;
        const std::string_view name = part.substr(0, eq);
        const std::string_view value = part.substr(eq + 1);
        // A later FREQ part overrides an earlier one, so an unknown value clears hasFrequency even
        // after a known one.
        if (name == "FREQ") {
            hasFrequency = true;
            if (value == "DAILY")
                rule.frequency = recurrence::Frequency::Daily;
            else if (value == "WEEKLY")
                rule.frequency = recurrence::Frequency::Weekly;
            else if (value == "MONTHLY")
                rule.frequency = recurrence::Frequency::Monthly;
            else if (value == "YEARLY")
                rule.frequency = recurrence::Frequency::Yearly;
            else
                hasFrequency = false;
        } else if (name == "INTERVAL") {
            // "01" is not "1": the value must be exactly the one asked for.
            rule.interval = plainNumber(value).value_or(-1);
        } else if (name == "BYDAY") {
            // A repeated BYDAY part replaces the earlier list. Only two-letter codes are kept,
            // with ordinal 0, so a code of any other length such as "1MO" is dropped.
            rule.byDay.clear();
            forEachPart(value, ',', [&](std::string_view code) {
                const auto day = recurrence::weekdayFromCode(QString::fromLatin1(code.data(), qsizetype(code.size())));
                if (day && code.size() == 2) rule.byDay.append({*day, 0});
            });
        } else if (name == "BYMONTHDAY" || name == "BYMONTH") {
            // Values that are not plain numbers, such as "05" or "-1", are dropped on their own,
            // and the rest of the rule is still read.
            QList<int>& list = name == "BYMONTH" ? rule.byMonth : rule.byMonthDay;
            list.clear();
            forEachPart(value, ',', [&](std::string_view n) {
                if (const auto v = plainNumber(n)) list.append(*v);
            });
        }
    });
    if (!hasFrequency) return std::nullopt;
    return rule;
}

}  // namespace

std::optional<qint64> StoredEventKeys::number(const json::object& o, std::string_view name) {
    const json::value* f = o.if_contains(name);
    if (!f) return std::nullopt;
    if (f->is_int64()) return f->get_int64();
    if (f->is_uint64()) return static_cast<qint64>(f->get_uint64());
    if (f->is_double()) return static_cast<qint64>(f->get_double());
    return std::nullopt;
}

StoredEventKeys StoredEventKeys::read(const json::value& record) {
    StoredEventKeys k;
    const json::object* o = record.if_object();
    if (!o) return k;
    k.isObject = true;
    if (const json::value* level = o->if_contains("level")) {
        // Only levels 0 to 3 can set a bit, so a level of 5 leaves levels at 0.
        for (int l = 0; l < 4; ++l) {
            if (docdb::JsonCompare::equal(*level, json::value(l))) k.levels |= 1u << l;
        }
    }
    if (const json::value* d = o->if_contains("deleted")) k.deleted = d->is_bool() && d->get_bool();
    k.start = number(*o, "startTime");
    k.end = number(*o, "endTime");
    if (const json::value* r = o->if_contains("repeatRule"); r && r->is_string()) {
        const std::string_view text = r->get_string();
        // A rule text made only of blanks counts as no rule: noRule stays true, and rule() never
        // parses it.
        if (text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
            k.noRule = false;
            k.ruleText_ = text;
        }
    }
    // if_string and if_array give nullptr for a value of another kind, so a number stored under
    // "name" reads like an absent name.
    if (const json::value* v = o->if_contains("objectId")) k.objectId = v->if_string();
    if (const json::value* v = o->if_contains("name")) k.name = v->if_string();
    if (const json::value* v = o->if_contains("tags")) k.tags = v->if_array();
    if (const json::value* v = o->if_contains("completedDates")) k.completedDates = v->if_array();
    return k;
}

const std::optional<recurrence::RecurrenceRule>& StoredEventKeys::rule() const {
    // One shared empty result serves every event without a rule, and a rule is parsed at most once
    // for each keys object.
    static const std::optional<recurrence::RecurrenceRule> kNone;
    if (noRule) return kNone;
    if (!rule_) rule_ = std::make_shared<const std::optional<recurrence::RecurrenceRule>>(readListRule(ruleText_));
    return *rule_;
}

bool StoredEventKeys::holds(const json::array* list, std::string_view text) {
    if (!list) return false;
    for (const json::value& e : *list) {
        if (e.is_string() && std::string_view(e.get_string()) == text) return true;
    }
    return false;
}
