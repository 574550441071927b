#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The translation table (English and Chinese) and the lookup every visible
// text goes through: the current language's text, else the Chinese text,
// else the key itself. A present empty text counts as found.
class TranslationService {
public:
    // The text of `key` in the current language.
    static QString tr(const QString& key);
    static QString tr(const char* key) { return tr(QString::fromLatin1(key)); }

    // The current language code: "zh" (default) or "en".
    static QString language();
    // Switches the lookup language; texts read afterwards use it.
    static void setLanguage(const QString& code);

    // The text map of a locale name ("en_US", "en", "zh_CN", "zh_Hans_CN",
    // "zh"); nullptr for any other.
    static const QHash<QString, QString>* textMap(const QString& localeName);
    // Replaces the table by {"en": {key: text}, "zh": {key: text}}; on a
    // malformed text logs the fault, keeps the current table and answers false.
    static bool loadTable(const QByteArray& json);
    // Goes back to the table compiled into the application.
    static void useBuiltInTable();
    // Starts reading the built-in table on a thread, so the first text
    // looked up does not wait for it; nothing when it is read already.
    static void prefetch();

    // The keys of the text map of a locale name, in table order; empty for
    // any other name.
    static QStringList keys(const QString& localeName);
};

// Shorthand for the lookup.
inline QString trKey(const char* key) { return TranslationService::tr(key); }
