/*
 * Keeps one process-wide English and Chinese text table parsed from JSON and answers lookups from
 * it. The table is filled at first use, either from a read-ahead started by prefetch or from the
 * embedded asset. loadTable and useBuiltInTable can replace it later. Anything that fills or
 * replaces the table first joins a pending read-ahead, so that a read finishing later cannot
 * overwrite a newer table.
 */
#include "core/translations/translation_service.h"

#include <QFile>
#include <future>
#include <optional>
#include <system_error>

#include "core/log/log.h"
#include "jsonutil/json_util.h"

// The table is compiled into a static library; nothing else references its
// resource object, so it must be registered by hand before the first read.
static void registerTranslationResource() { Q_INIT_RESOURCE(translations); }

namespace {

struct Tables {
    QHash<QString, QString> en;
    QHash<QString, QString> zh;
    QStringList enOrder;
    QStringList zhOrder;
};

// Entries whose value is not a string are logged and skipped, so `order` lists only keys that have
// a text. A missing or non-object map gives an empty hash and leaves `order` untouched.
QHash<QString, QString> readMap(const boost::json::object& root, const char* name, QStringList& order) {
    QHash<QString, QString> out;
    const auto* v = root.if_contains(name);
    if (!v || !v->is_object()) {
        Log::e(QStringLiteral("translations: the table has no text map \"%1\"").arg(QString::fromUtf8(name)));
        return out;
    }
    for (const auto& kv : v->get_object()) {
        const QString key = jsonutil::toQString(std::string_view(kv.key()));
        if (!kv.value().is_string()) {
            Log::e(QStringLiteral("translations: the text of \"%1\" is not a string").arg(key));
            continue;
        }
        out.insert(key, jsonutil::toQString(kv.value().get_string()));
        order.append(key);
    }
    return out;
}

// Only a parse failure or a non-object top level gives nullopt, which lets callers keep their
// current table. A missing language map just leaves that language empty.
std::optional<Tables> parseTables(const QByteArray& text, const char* origin) {
    std::string error;
    auto parsed = jsonutil::parse(text, &error);
    if (!parsed || !parsed->is_object()) {
        Log::e(QStringLiteral("translations: %1 is not a JSON object: %2")
                   .arg(QString::fromUtf8(origin), QString::fromStdString(error)));
        return std::nullopt;
    }
    Tables out;
    out.en = readMap(parsed->get_object(), "en", out.enOrder);
    out.zh = readMap(parsed->get_object(), "zh", out.zhOrder);
    return out;
}

// A missing or malformed asset gives empty tables rather than nothing. tables() still stores a
// value, so the asset is not read again on every lookup.
Tables builtInTables() {
    registerTranslationResource();
    QFile file(QStringLiteral(":/translations/translations.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        Log::e(QStringLiteral("translations: the table asset is missing"));
        return {};
    }
    auto parsed = parseTables(file.readAll(), "the table asset");
    return parsed ? std::move(*parsed) : Tables{};
}

std::optional<Tables>& storage() {
    static std::optional<Tables> t;
    return t;
}

// The built-in table read ahead on a thread (prefetch), until its first use.
std::future<Tables>& pending() {
    static std::future<Tables> f;
    return f;
}

// Whoever replaces the table waits for a read ahead, which would otherwise
// put the built-in table back later.
void takePending() {
    auto& f = pending();
    if (!f.valid()) return;
    // get() blocks until the thread finishes and leaves the future invalid, so a read-ahead is
    // used at most once. It is kept only if nothing filled the table meanwhile.
    Tables read = f.get();
    if (!storage()) storage() = std::move(read);
}

const Tables& tables() {
    auto& t = storage();
    if (!t) takePending();
    if (!t) t = builtInTables();
    return *t;
}

QString& currentLanguage() {
    static QString code = QStringLiteral("zh");
    return code;
}

}  // namespace

// Matches by prefix, so "en_US" and "en" both map to English.
const QHash<QString, QString>* TranslationService::textMap(const QString& localeName) {
    if (localeName.startsWith(QLatin1String("en"))) return &tables().en;
    if (localeName.startsWith(QLatin1String("zh"))) return &tables().zh;
    return nullptr;
}

QStringList TranslationService::keys(const QString& localeName) {
    if (localeName.startsWith(QLatin1String("en"))) return tables().enOrder;
    if (localeName.startsWith(QLatin1String("zh"))) return tables().zhOrder;
    return {};
}

// For example, with language "en", a key with an empty English text returns "". A key missing from
// English but present in Chinese returns the Chinese text. A key missing from both returns the
// key. A language other than en or zh goes straight to Chinese.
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

void TranslationService::prefetch() {
    // Starts at most one read: nothing happens once the table is filled or a read is in flight.
    if (storage() || pending().valid()) return;
    // The resource is registered here: registration is not made for threads.
    registerTranslationResource();
    try {
        // If the thread cannot be started, pending() stays invalid and tables() reads the asset
        // synchronously.
        pending() = std::async(std::launch::async, builtInTables);
    } catch (const std::system_error&) {
        // No thread to spare: the table is read at its first use.
    }
}

bool TranslationService::loadTable(const QByteArray& json) {
    // Joined before parsing, so even when the parse fails the pending read cannot land later on
    // top of a table loaded afterwards.
    takePending();
    auto parsed = parseTables(json, "the given table");
    if (!parsed) return false;
    storage() = std::move(*parsed);
    return true;
}

void TranslationService::useBuiltInTable() {
    takePending();
    storage() = builtInTables();
}
