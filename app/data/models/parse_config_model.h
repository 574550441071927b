#pragma once
// The cached copy of the backend's published configuration.

#include <boost/json.hpp>
#include <optional>

class ParseConfigModel {
public:
    bool webAppUseHttps = false;

    boost::json::object toJson() const;
    // "web_app_use_https" is required.
    static std::optional<ParseConfigModel> fromJson(const boost::json::value& json);

    bool operator==(const ParseConfigModel&) const = default;
};
