/*
 * Sets installation fields only on an actual change, and builds an installation from server JSON
 * through ParseObject's reader.
 */
#include "parse/parse_installation.h"

namespace parse {

void ParseInstallation::setIfChanged(std::string_view key, const QString& value) {
    if (!value.isEmpty() && getString(key) != value) set(key, value);
}

ParseInstallation ParseInstallation::fromJson(const json::object& object) {
    ParseInstallation i;
    i.readJson(object);
    return i;
}

}  // namespace parse
