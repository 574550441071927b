/*
 * Shows a modal list of whole numbers, each under a caller-given label, inside the app's
 * cancel/confirm dialog. values builds the evenly spaced grid, and nearestIndex picks the row to
 * preselect. open fills the list, stores each number in its item and, only on confirm, hands the
 * selected number to the callback.
 */
#include "presentation/pages/tomato/number_picker.h"

#include <QListWidget>
#include <QPointer>
#include <cstdlib>

#include "core/translations/translation_service.h"
#include "presentation/widgets/app_widgets.h"

QList<int> NumberPicker::values(int from, int to, int step) {
    QList<int> out;
    // A step of zero or less, or a from above to, gives an empty list. values(5, 20, 5) gives 5,
    // 10, 15, 20.
    for (int v = from; step > 0 && v <= to; v += step) out << v;
    return out;
}

int NumberPicker::nearestIndex(const QList<int>& values, int current) {
    int best = 0;
    for (int i = 1; i < values.size(); ++i)
        if (std::abs(values[i] - current) < std::abs(values[best] - current)) best = i;
    return best;
}

AppDialog* NumberPicker::open(QWidget* context, const QString& title, const QList<int>& values, int current,
                              const std::function<QString(int)>& label, std::function<void(int)> onChosen) {
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("numberPickerList"));
    list->setFrameShape(QFrame::NoFrame);
    list->setFixedHeight(200);
    list->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; font-size: 17px; }"
                       "QListWidget::item { padding: 6px; }"));
    for (int v : values) {
        auto* item = new QListWidgetItem(label(v), list);
        item->setTextAlignment(Qt::AlignCenter);
        // The number rides in UserRole, so confirming never parses the label text.
        item->setData(Qt::UserRole, v);
    }
    // With no values nothing is selected, and confirming then calls nothing.
    if (!values.isEmpty()) {
        list->setCurrentRow(nearestIndex(values, current));
        list->scrollToItem(list->currentItem(), QAbstractItemView::PositionAtCenter);
    }
    // If the list is destroyed before the confirm runs, the guarded pointer turns null and the
    // callback is skipped.
    QPointer<QListWidget> held(list);
    AppDialog::Options o;
    o.content = list;
    o.onConfirm = [held, chosen = std::move(onChosen)] {
        if (held && held->currentItem()) chosen(held->currentItem()->data(Qt::UserRole).toInt());
    };
    return AppWidgets::showAppDialog(TranslationService::tr("cancel"), TranslationService::tr("confirm"), title,
                                     std::move(o), context);
}
