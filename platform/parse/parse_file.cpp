#include "parse/parse_file.h"

#include "jsonutil/json_util.h"

namespace parse {

json::object ParseFile::toJson() const {
    return json::object{
        {"__type", "File"}, {"name", jsonutil::toJsonString(name)}, {"url", jsonutil::toJsonString(url)}};
}

std::optional<ParseFile> ParseFile::fromJson(const json::value& value) {
    const auto* o = value.if_object();
    if (!o) return std::nullopt;
    const auto* type = o->if_contains("__type");
    const auto* n = o->if_contains("name");
    if (!type || !type->is_string() || type->get_string() != "File" || !n || !n->is_string()) return std::nullopt;
    ParseFile f;
    f.name = jsonutil::toQString(n->get_string());
    if (const auto* u = o->if_contains("url"); u && u->is_string()) f.url = jsonutil::toQString(u->get_string());
    return f;
}

QString ParseFile::safeName(const QString& name) {
    constexpr int maxLength = 128;
    QString out;
    out.reserve(name.size());
    // One "_" per character (not per UTF-16 unit), so a surrogate pair counts once.
    for (const char32_t c : name.toUcs4()) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        out.append(ok ? QChar(static_cast<char16_t>(c)) : QChar('_'));
    }
    // A leading "." or "-" is refused by the server, and a name of dots alone
    // would change the meaning of the upload path.
    while (!out.isEmpty() && (out.front() == '.' || out.front() == '-')) out.remove(0, 1);
    if (out.isEmpty()) out = QStringLiteral("file");
    if (out.size() > maxLength) {
        const qsizetype dot = out.lastIndexOf('.');
        const QString ext = (dot > 0 && out.size() - dot <= 16) ? out.mid(dot) : QString();
        out = out.left(maxLength - ext.size()) + ext;
    }
    return out;
}

}  // namespace parse
