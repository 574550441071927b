/*
 * Supplies the translated default tags, and groups the English and Chinese texts of each default
 * tag so that a tag written in one language matches its other translation.
 */
#include "core/constants/app_constants.h"

#include "core/translations/translation_service.h"

QStringList AppConstants::defaultTags() {
    return {TranslationService::tr("study"), TranslationService::tr("work"), TranslationService::tr("live")};
}

QStringList AppConstants::sameTag(const QString& tag) {
    static const char* const kKeys[] = {"study", "work", "live"};
    for (const char* key : kKeys) {
        QStringList texts;
        for (const char* language : {"en", "zh"}) {
            const QHash<QString, QString>* table = TranslationService::textMap(QString::fromLatin1(language));
            const QString text = table ? table->value(QString::fromLatin1(key)) : QString();
            if (!text.isEmpty() && !texts.contains(text)) texts << text;
        }
        // A tag that matches no default returns just itself; a missing language table adds
        // nothing.
        if (texts.contains(tag)) return texts;
    }
    return {tag};
}
