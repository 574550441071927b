#include "core/translations/locale_controller.h"

#include "core/config/settings_store.h"
#include "core/get/get.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"

namespace {

// The language of a fresh profile, also used when no settings can be read.
const QString kFallbackCode = QStringLiteral("zh");

SettingsStore* storage() {
    auto* s = SettingsStore::current();
    if (!s) Log::e(QStringLiteral("language: the settings store is not registered"));
    return s;
}

}  // namespace

LocaleController::LocaleController(QObject* parent) : QObject(parent) {}

LocaleController& LocaleController::self() { return Get::require<LocaleController>(); }

const QList<AppLanguageType>& LocaleController::languages() const {
    static const QList<AppLanguageType> list = {
        {QStringLiteral("中文"), QStringLiteral("zh")},
        {QStringLiteral("English (Beta)"), QStringLiteral("en")},
    };
    return list;
}

QString LocaleController::locale() const {
    auto* s = storage();
    return s ? s->locale() : kFallbackCode;
}

bool LocaleController::setLocale(const QString& code) {
    auto* s = storage();
    if (!s) return false;
    const QString before = s->locale();
    if (before == code) return true;
    // Texts switch first, so listeners of the saved profile already read the
    // new language; listeners of localeChanged then find the code stored.
    apply(code);
    if (!s->setLocale(code)) {
        // Not stored: the language shown stays the stored one.
        apply(before);
        return false;
    }
    Q_EMIT localeChanged(code);
    return true;
}

QLocale LocaleController::getLocale() {
    auto* s = storage();
    const QString code = s ? s->locale() : kFallbackCode;
    apply(code);
    return QLocale(code);
}

void LocaleController::apply(const QString& code) {
    TranslationService::setLanguage(code);
    QLocale::setDefault(QLocale(code));
}
