/*
 * Converts the cached configuration to and from JSON under the key "web_app_use_https".
 */
#include "data/models/parse_config_model.h"

#include "data/models/json_field_reader.h"

namespace json = boost::json;

json::object ParseConfigModel::toJson() const {
    json::object o;
    o["web_app_use_https"] = webAppUseHttps;
    return o;
}

std::optional<ParseConfigModel> ParseConfigModel::fromJson(const json::value& json) {
    ParseConfigModel m;
    // Strict with no problem list: a missing, null or non-bool value gives nothing, with no note.
    JsonFieldReader r(json, DecodeMode::Strict, QStringLiteral("parseConfig"), nullptr);
    r.requiredBool("web_app_use_https", m.webAppUseHttps);
    if (!r.ok()) return std::nullopt;
    return m;
}
