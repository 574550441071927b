/*
 * Converts a time stamp between its text and the embed object {"timeStamp": text}. now() formats
 * the clock's current time, from() reads an embed and toEmbed() writes one, both going through
 * UTF-8.
 */
#include "presentation/widgets/my_quill/time_stamp_embed.h"

#include "core/utils/date_time_utils.h"
#include "timebase/clock.h"

TimeStampEmbed TimeStampEmbed::now() {
    return TimeStampEmbed(
        DateTimeUtils::format(timebase::Clock::instance().now(), QStringLiteral("yyyy-MM-dd HH:mm:ss dddd")));
}

std::optional<TimeStampEmbed> TimeStampEmbed::from(const richtext::json::object& embed) {
    const richtext::json::value* v = embed.if_contains(kType);
    // Only an object whose first key is the stamp key counts. An empty object already fails the
    // lookup, so begin() is never read on it.
    if (!v || !v->is_string() || embed.begin()->key() != kType) return std::nullopt;
    return TimeStampEmbed(QString::fromUtf8(v->get_string().data(), qsizetype(v->get_string().size())));
}

richtext::json::object TimeStampEmbed::toEmbed() const {
    richtext::json::object o;
    const QByteArray utf8 = text_.toUtf8();
    o[kType] = richtext::json::string(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    return o;
}
