/*
 * Converts a bell to and from its JSON object with four text keys.
 */
#include "presentation/pages/tomato/bell_model.h"

QJsonObject BellModel::toJson() const {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("image"), image},
            {QStringLiteral("image_selected"), imageSelected},
            {QStringLiteral("sound"), sound}};
}

std::optional<BellModel> BellModel::fromJson(const QJsonObject& o) {
    BellModel m;
    // Each key is paired with the member it fills, so one loop reads all four; the first missing
    // or non-text key rejects the whole entry.
    const std::pair<const char*, QString*> fields[] = {
        {"name", &m.name}, {"image", &m.image}, {"image_selected", &m.imageSelected}, {"sound", &m.sound}};
    for (const auto& [key, target] : fields) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isString()) return std::nullopt;
        *target = v.toString();
    }
    return m;
}
