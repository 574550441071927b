/*
 * Converts between QDateTime and the backend's Date JSON, and finds save bodies that hold dates
 * the server cannot keep. isoUtc writes the text by hand inside the storable range, splitting
 * milliseconds into days and time of day with floorDiv and civilFromDays, and uses Qt's formatter
 * for anything else. decodeDate reads both the Date object and bare ISO text. holdsUnstorableDate
 * combines decodeDate and isStorableDate, and unstorableDateKey applies it to each top-level
 * field.
 */
#include "parse/parse_date.h"

#include "jsonutil/json_util.h"

namespace parse {

namespace {

// 0001-01-01T00:00:00.000Z and 9999-12-31T23:59:59.999Z.
constexpr qint64 kFirstMs = -62135596800000LL;
// Both bounds are inclusive and are shared by isoUtc and isStorableDate, so every date on the fast
// path has exactly four year digits.
constexpr qint64 kLastMs = 253402300799999LL;

// Floor division for negative instants.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The civil date of a day count since 1970-01-01 (H. Hinnant's algorithm).
void civilFromDays(qint64 z, int& year, int& month, int& day) {
    // floorDiv rather than plain division keeps day counts before 1970 (negative z) in the right
    // era; months are counted from March (mp 0) and mapped back below, so January and February
    // belong to the following year.
    z += 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Writes `value` as exactly `width` decimal digits, zero-padded, filling from the right, then
// moves `p` past them; `value` must not be negative.
void put(char*& p, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        p[i] = char('0' + value % 10);
        value /= 10;
    }
    p += width;
}

}  // namespace

// Written by hand for the years 1 to 9999: records are encoded by the
// thousand, and QDateTime's formatting costs more than all the rest.
QString isoUtc(const QDateTime& time) {
    if (time.isValid()) {
        const qint64 ms = time.toMSecsSinceEpoch();
        if (ms >= kFirstMs && ms <= kLastMs) {
            // Example: ms = -1 gives days = -1 and inDay = 86399999, which is written as
            // 1969-12-31T23:59:59.999Z.
            const qint64 days = floorDiv(ms, 86400000);
            const qint64 inDay = ms - days * 86400000;
            int year = 0, month = 0, day = 0;
            civilFromDays(days, year, month, day);
            // Exactly 24 characters with no terminator, which matches the length passed to
            // fromLatin1.
            char text[24];
            char* p = text;
            put(p, year, 4);
            *p++ = '-';
            put(p, month, 2);
            *p++ = '-';
            put(p, day, 2);
            *p++ = 'T';
            put(p, int(inDay / 3600000), 2);
            *p++ = ':';
            put(p, int(inDay / 60000 % 60), 2);
            *p++ = ':';
            put(p, int(inDay / 1000 % 60), 2);
            *p++ = '.';
            put(p, int(inDay % 1000), 3);
            *p++ = 'Z';
            return QString::fromLatin1(text, 24);
        }
    }
    // Invalid times and times outside the years 1 to 9999 are formatted by Qt instead.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

json::object encodeDate(const QDateTime& time) {
    return json::object{{"__type", "Date"}, {"iso", jsonutil::toJsonString(isoUtc(time))}};
}

std::optional<QDateTime> decodeDate(const json::value& value) {
    const json::string* text = value.if_string();
    if (const auto* o = value.if_object()) {
        const auto* type = o->if_contains("__type");
        const auto* iso = o->if_contains("iso");
        // The object form needs "__type" equal to "Date" and an "iso" key; a non-string "iso"
        // leaves text null, which fails below.
        if (!type || !type->is_string() || type->get_string() != "Date" || !iso) return std::nullopt;
        text = iso->if_string();
    }
    if (!text) return std::nullopt;
    const QDateTime t = QDateTime::fromString(jsonutil::toQString(*text), Qt::ISODateWithMs);
    if (!t.isValid()) return std::nullopt;
    // The result is always local time, whatever offset the text carried.
    return t.toLocalTime();
}

bool isStorableDate(const QDateTime& time) {
    if (!time.isValid()) return false;
    const qint64 ms = time.toMSecsSinceEpoch();
    return ms >= kFirstMs && ms <= kLastMs;
}

namespace {

bool holdsUnstorableDate(const json::value& value) {
    if (const auto* list = value.if_array()) {
        for (const auto& element : *list)
            if (holdsUnstorableDate(element)) return true;
        return false;
    }
    // Only arrays are searched; a non-Date object counts as storable even when its fields hold
    // Dates.
    const auto* o = value.if_object();
    if (!o) return false;
    const auto* type = o->if_contains("__type");
    if (!type || !type->is_string() || type->get_string() != "Date") return false;
    // A Date whose iso text cannot be read also counts as unstorable.
    const auto time = decodeDate(value);
    return !time || !isStorableDate(*time);
}

}  // namespace

QString unstorableDateKey(const json::object& body) {
    for (const auto& field : body)
        if (holdsUnstorableDate(field.value()))
            return QString::fromUtf8(field.key().data(), qsizetype(field.key().size()));
    return {};
}

}  // namespace parse
