/*
 * Shows the save_failure toast over `context`'s window only for a failed write and answers true; a
 * success answers false silently.
 */
#include "presentation/widgets/store_failure_toast.h"

#include "core/translations/translation_service.h"
#include "presentation/widgets/toast_utils.h"

bool showStoreFailure(const StoreWrite& result, QWidget* context) {
    if (result) return false;
    ToastUtils::showToast(TranslationService::tr("save_failure"), ToastUtils::kDefaultToastMs, context);
    return true;
}
