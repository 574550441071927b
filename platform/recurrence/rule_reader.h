#pragma once
// Reads a stored rule text back into a `RecurrenceRule`. Tolerant of the
// order and case of the parts, of blanks and of empty parts; anything it
// cannot read exactly is refused with a reason, never guessed at.

#include <QString>
#include <optional>

#include "recurrence/recurrence_rule.h"

namespace recurrence {

enum class ReadError {
    None,
    Empty,        // the text holds no rule part
    Malformed,    // a part is not NAME=VALUE, a value is out of range, a part repeats, FREQ is missing
    Unsupported,  // a valid iCalendar part or frequency this application does not expand
};

struct ReadResult {
    std::optional<RecurrenceRule> rule;
    ReadError error = ReadError::None;
    QString message;  // what was wrong, for the log

    bool ok() const { return rule.has_value(); }
};

// An UNTIL of "yyyyMMddTHHmmssZ" is that UTC instant; without the "Z" it is
// a local date-time; a bare "yyyyMMdd" is that day at 23:59:59 local time.
// A rule that has both COUNT and UNTIL ends after the count.
ReadResult readRule(const QString& text);

}  // namespace recurrence
