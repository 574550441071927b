#include "core/translations/locale_controller.h"

#include "core/get/get.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"

namespace {

// The language of a fresh profile, also used when no settings can be read.
const QString kFallbackCode = QStringLiteral("zh");

StorageController* storage() {
    auto* s = Get::find<StorageController>();
    if (!s) Log::e(QStringLiteral("language: the settings store is not registered"));
    return s;
}

}  // namespace

LocaleController::LocaleController(QObject* parent) : QObject(parent) {}

void LocaleController::registerLazily() {
    Get::put<LocaleController>([] { return std::make_unique<LocaleController>(); });
}

LocaleController& LocaleController::self() {
    auto* c = Get::find<LocaleController>();
    Q_ASSERT_X(c, "LocaleController::self", "registerLazily() was not called");
    return *c;
}

const QList<AppLanguageType>& LocaleController::languages() const {
    static const QList<AppLanguageType> list = {
        {QStringLiteral("中文"), QStringLiteral("zh")},
        {QStringLiteral("English (Beta)"), QStringLiteral("en")},
    };
    return list;
}

QString LocaleController::locale() const {
    auto* s = storage();
    return s ? s->profile()->locale : kFallbackCode;
}

void LocaleController::setLocale(const QString& code) {
    auto* s = storage();
    if (!s) return;
    auto profile = s->profile();
    if (profile->locale == code) return;
    // Texts switch first, so listeners of the saved profile already read the
    // new language; listeners of localeChanged then find the code stored.
    apply(code);
    profile->locale = code;
    s->setProfile(profile);
    Q_EMIT localeChanged(code);
}

QLocale LocaleController::getLocale() {
    auto* s = storage();
    const QString code = s ? s->profile()->locale : kFallbackCode;
    apply(code);
    return QLocale(code);
}

void LocaleController::apply(const QString& code) {
    TranslationService::setLanguage(code);
    QLocale::setDefault(QLocale(code));
}
