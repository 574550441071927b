#include "core/translations/translation_service.h"

#include <QFile>

#include "core/log/log.h"
#include "jsonutil/json_util.h"

namespace {

struct Tables {
    QHash<QString, QString> en;
    QHash<QString, QString> zh;
};

QHash<QString, QString> readMap(const boost::json::object& root, const char* name) {
    QHash<QString, QString> out;
    const auto* v = root.if_contains(name);
    if (!v || !v->is_object()) return out;
    for (const auto& kv : v->get_object())
        if (kv.value().is_string())
            out.insert(jsonutil::toQString(std::string_view(kv.key())), jsonutil::toQString(kv.value().get_string()));
    return out;
}

const Tables& tables() {
    static const Tables t = [] {
        Tables out;
        QFile file(QStringLiteral(":/translations/translations.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            Log::e(std::string_view("translations: the table asset is missing"));
            return out;
        }
        std::string error;
        auto parsed = jsonutil::parse(file.readAll(), &error);
        if (!parsed || !parsed->is_object()) {
            Log::e("translations: the table asset is not valid JSON: " + error);
            return out;
        }
        out.en = readMap(parsed->get_object(), "en");
        out.zh = readMap(parsed->get_object(), "zh");
        return out;
    }();
    return t;
}

QString& currentLanguage() {
    static QString code = QStringLiteral("zh");
    return code;
}

}  // namespace

const QHash<QString, QString>* TranslationService::textMap(const QString& localeName) {
    if (localeName.startsWith(QLatin1String("en"))) return &tables().en;
    if (localeName.startsWith(QLatin1String("zh"))) return &tables().zh;
    return nullptr;
}

QString TranslationService::tr(const QString& key) {
    if (const auto* map = textMap(currentLanguage())) {
        auto it = map->constFind(key);
        if (it != map->constEnd()) return it.value();
    }
    const auto& fallback = tables().zh;
    auto it = fallback.constFind(key);
    if (it != fallback.constEnd()) return it.value();
    return key;
}

QString TranslationService::language() { return currentLanguage(); }

void TranslationService::setLanguage(const QString& code) { currentLanguage() = code; }
