#include "core/constants/app_constants.h"

#include "core/translations/translation_service.h"

QStringList AppConstants::defaultTags() {
    return {TranslationService::tr("study"), TranslationService::tr("work"), TranslationService::tr("live")};
}
