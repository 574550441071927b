#pragma once
#include <QString>
#include <optional>

#include "richtext/delta.h"

// The application's one embed: the local date and time of its insertion,
// stored as {"timeStamp": text}.
class TimeStampEmbed {
public:
    static constexpr std::string_view kType = "timeStamp";

    explicit TimeStampEmbed(QString text) : text_(std::move(text)) {}
    // A stamp of the current local time, "yyyy-MM-dd HH:mm:ss" and the
    // weekday written out in the language of the texts.
    static TimeStampEmbed now();
    // The stamp in an embed object; nothing for another embed.
    static std::optional<TimeStampEmbed> from(const richtext::json::object& embed);

    const QString& text() const { return text_; }
    richtext::json::object toEmbed() const;

private:
    QString text_;
};
