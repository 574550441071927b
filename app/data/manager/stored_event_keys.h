#pragma once
// The values of a stored event record that the event queries select and
// order by, read once from the record's JSON: what a filter would look up
// field by field, with the repetition rule already parsed. Texts stay in the
// record: the pointers are valid as long as the record they were read from.

#include <QtGlobal>
#include <boost/json.hpp>
#include <memory>
#include <optional>
#include <string_view>

#include "recurrence/recurrence_rule.h"

struct StoredEventKeys {
    bool isObject = false;
    // Bit L is set when "level" equals L (numbers by value).
    unsigned levels = 0;
    // "deleted" is the boolean true.
    bool deleted = false;
    // "startTime" and "endTime" as numbers (fractions cut).
    std::optional<qint64> start;
    std::optional<qint64> end;
    // No rule: "repeatRule" absent, not a text or only blanks.
    bool noRule = true;
    // The rule as the lists read it, part by part (FREQ, INTERVAL, BYDAY,
    // BYMONTHDAY, BYMONTH; other parts do not matter); one without a known
    // frequency meets no rule condition. Without an INTERVAL part the
    // interval is 0. Read at the first call, then kept.
    const std::optional<recurrence::RecurrenceRule>& rule() const;
    // The rule's text as stored; empty for no rule.
    std::string_view ruleText() const { return ruleText_; }
    // The record's own values, or nullptr when absent or of another kind.
    const boost::json::string* objectId = nullptr;
    const boost::json::string* name = nullptr;
    const boost::json::array* tags = nullptr;
    const boost::json::array* completedDates = nullptr;

    // A stored number as the orders read it: fractions cut; nothing for a
    // missing field or another type.
    static std::optional<qint64> number(const boost::json::object& o, std::string_view name);

    static StoredEventKeys read(const boost::json::value& record);

    bool hasLevel(int level) const { return level >= 0 && level < 32 && (levels >> level) & 1u; }
    // A text element of the list equals `text`.
    static bool holds(const boost::json::array* list, std::string_view text);

private:
    std::string_view ruleText_;
    // Read at the first call; kept apart, since most events have no rule
    // and a store holds the keys of every event.
    mutable std::shared_ptr<const std::optional<recurrence::RecurrenceRule>> rule_;
};
