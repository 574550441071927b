#include "core/utils/app_utils.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "core/translations/translation_service.h"

namespace {

constexpr int kTipCount = 10;

// Key -> number (1..10) of the tip chosen for it. The number rather than the
// text is kept so a change of language shows the same tip translated.
QHash<int, int>& chosenTips() {
    static QHash<int, int> tips;
    return tips;
}

QString tipText(int number) { return TranslationService::tr(QStringLiteral("empty_task_tip_%1").arg(number)); }

}  // namespace

QString AppUtils::tipsWhenTaskIsEmpty(int key) {
    auto& tips = chosenTips();
    auto it = tips.constFind(key);
    if (it != tips.constEnd()) {
        const QString text = tipText(it.value());
        if (!text.isEmpty()) return text;
    }
    const int number = 1 + static_cast<int>(QRandomGenerator::global()->bounded(kTipCount));
    tips.insert(key, number);
    return tipText(number);
}

bool AppUtils::isNumeric(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return re.match(text).hasMatch();
}

bool AppUtils::isEnglish(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_\\s]+$"));
    return re.match(text).hasMatch();
}

void AppUtils::resetTips() { chosenTips().clear(); }
