/*
 * Reads back the JSON payload that NotificationUtils::payload writes into a notification request,
 * and turns its reminder time and repeat value into the texts of the pending list. Every public
 * getter parses the payload again through read, and remindText combines the other getters
 * according to the repeat value.
 */
#include "core/notifications/custom_pending_notification_request.h"

#include <QDateTime>
#include <optional>

#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "jsonutil/json_util.h"

namespace {

// remindTime defaults to 0 when the key is missing. repeat stays nullopt when its key is missing
// or unreadable.
struct Payload {
    qint64 remindTime = 0;
    std::optional<qint64> repeat;
};

// Returns nullopt for an empty payload, text that does not parse, or JSON that is not an object.
std::optional<Payload> read(const notify::NotificationRequest& request) {
    if (request.payload.isEmpty()) return std::nullopt;
    const auto doc = jsonutil::parse(request.payload.toUtf8());
    const boost::json::object* o = doc ? doc->if_object() : nullptr;
    if (!o) return std::nullopt;
    // Accepts an int64, or a uint64 that fits in int64. Doubles, strings and larger numbers count
    // as missing.
    auto integer = [o](std::string_view key) -> std::optional<qint64> {
        const boost::json::value* v = o->if_contains(key);
        if (!v) return std::nullopt;
        if (v->is_int64()) return v->get_int64();
        if (v->is_uint64() && v->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
            return static_cast<qint64>(v->get_uint64());
        return std::nullopt;
    };
    Payload p;
    // A missing time becomes 0, so the texts then show the epoch in local time rather than
    // nothing.
    p.remindTime = integer("remindTime").value_or(0);
    p.repeat = integer("repeat");
    return p;
}

QString formatted(const notify::NotificationRequest& request, const QString& pattern) {
    const auto p = read(request);
    if (!p) return {};
    return DateTimeUtils::format(QDateTime::fromMSecsSinceEpoch(p->remindTime), pattern);
}

}  // namespace

qint64 CustomPendingNotificationRequest::remindTimestamp(const notify::NotificationRequest& request) {
    const auto p = read(request);
    return p ? p->remindTime : 0;
}

QString CustomPendingNotificationRequest::remindTimeText(const notify::NotificationRequest& request) {
    return formatted(request, QStringLiteral("ddd MMMdd HH:mm"));
}

QString CustomPendingNotificationRequest::remindTimeText2(const notify::NotificationRequest& request) {
    return formatted(request, QStringLiteral("HH:mm"));
}

QString CustomPendingNotificationRequest::remindTimeText3(const notify::NotificationRequest& request) {
    const auto p = read(request);
    if (!p) return {};
    static const char* const keys[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    const int weekday = QDateTime::fromMSecsSinceEpoch(p->remindTime).date().dayOfWeek();  // 1 Monday … 7 Sunday
    // Guards the array index against any out-of-range day value.
    return weekday >= 1 && weekday <= 7 ? TranslationService::tr(keys[weekday - 1]) : QString();
}

QString CustomPendingNotificationRequest::remindText(const notify::NotificationRequest& request) {
    const auto p = read(request);
    if (!p || !p->repeat) return {};
    // 0 gives a prefix plus the full date and time, 1 the time wrapped in daily wording, and 2 the
    // weekday and time wrapped in weekly wording. For example, repeat 2 at a Tuesday 09:05 gives
    // "每周" + translated "tue" + "09:05" + "提醒". Any other value gives empty text.
    switch (*p->repeat) {
    case 0: return QStringLiteral("提醒时间：") + remindTimeText(request);
    case 1: return QStringLiteral("每天") + remindTimeText2(request) + QStringLiteral("提醒");
    case 2:
        return QStringLiteral("每周") + remindTimeText3(request) + remindTimeText2(request) + QStringLiteral("提醒");
    default: return {};
    }
}
