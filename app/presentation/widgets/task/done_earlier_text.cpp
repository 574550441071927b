/*
 * Joins the translated words around the last completion day with spaces, dropping empty parts so a
 * blank word leaves no double space.
 */
#include "presentation/widgets/task/done_earlier_text.h"

#include <QStringList>

#include "core/translations/translation_service.h"

QString doneEarlierText(const Task& task) {
    const QStringList days = task.completedDates().value_or(QStringList());
    QStringList parts{TranslationService::tr("has_been"), days.isEmpty() ? QString() : days.last(),
                      TranslationService::tr("done2")};
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}
