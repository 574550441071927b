/*
 * Gives the store its default list storage: a list is serialised as one JSON array of strings
 * under its key and parsed back on read.
 */
#include "parse/parse_state_store.h"

#include <boost/json.hpp>

#include "jsonutil/json_util.h"
#include "logging/log.h"

namespace parse {

namespace json = boost::json;

std::optional<QStringList> ParseStateStore::getList(const QString& key) const {
    const auto text = get(key);
    if (!text) return std::nullopt;
    const auto parsed = jsonutil::parse(text->toUtf8());
    if (!parsed || !parsed->is_array()) {
        logging::Log::e(QStringLiteral("Parse state: the entry \"%1\" is not a list; ignored").arg(key));
        return std::nullopt;
    }
    QStringList out;
    // Elements that are not strings are skipped silently, so a damaged entry shrinks rather than
    // failing.
    for (const auto& v : parsed->get_array())
        if (v.is_string()) out.append(jsonutil::toQString(v.get_string()));
    return out;
}

bool ParseStateStore::setList(const QString& key, const QStringList& values) {
    // Removing instead of writing "[]" means getList answers nothing, not an empty list,
    // afterwards.
    if (values.isEmpty()) return remove(key);
    json::array a;
    for (const auto& v : values) a.emplace_back(jsonutil::toJsonString(v));
    return set(key, QString::fromStdString(json::serialize(a)));
}

}  // namespace parse
