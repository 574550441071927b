/*
 * Shows the editors' modal date and time dialogs, unless a test has registered
 * DateTimePicker::Answers in the Get registry, in which case its non-empty function gives the
 * answer without any dialog. Both dialogs share one confirm/cancel button box with translated
 * labels. Each returns nothing when the dialog is dismissed, and the time dialog also returns
 * nothing when the field does not hold a time.
 */
#include "presentation/widgets/date_time_picker.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "presentation/widgets/time_field.h"

#include "core/get/get.h"
#include "core/theme/theme_applier.h"
#include "core/translations/translation_service.h"

namespace {

// The registry is looked up at every pick, so a test can register or remove answers between calls;
// a null result means no answers are registered.
const DateTimePicker::Answers* answers() { return Get::find<DateTimePicker::Answers>(); }

// The box is parented to the dialog, so it is destroyed with it. Its accepted and rejected signals
// close the dialog with the matching result.
QDialogButtonBox* buttons(QDialog* dialog) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Ok)->setText(TranslationService::tr("confirm"));
    box->button(QDialogButtonBox::Cancel)->setText(TranslationService::tr("cancel"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

}  // namespace

std::optional<QDate> DateTimePicker::pickDate(QWidget* parent, QDate initial, QDate first, QDate last) {
    // A registered but empty date function falls through to the real dialog.
    if (const auto* a = answers(); a && a->date) return a->date(parent, initial, first, last);
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("date_picker"));
    auto* column = new QVBoxLayout(&dialog);
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setMinimumDate(first);
    calendar->setMaximumDate(last);
    // The initial date is clamped into range first; for example, an initial date of March 10 with
    // a first date of March 15 selects March 15.
    calendar->setSelectedDate(std::clamp(initial, first, last));
    calendar->setGridVisible(false);
    column->addWidget(calendar);
    column->addWidget(buttons(&dialog));
    // Activating a day, by double-click or Enter, confirms it at once without pressing the confirm
    // button.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return calendar->selectedDate();
}

std::optional<QTime> DateTimePicker::pickTime(QWidget* parent, QTime initial) {
    if (const auto* a = answers(); a && a->time) return a->time(parent, initial);
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("time_picker"));
    theme4DateTimeDialog(&dialog);
    auto* column = new QVBoxLayout(&dialog);
    auto* field = new TimeField(initial, &dialog);
    column->addWidget(field);
    auto* box = buttons(&dialog);
    column->addWidget(box);
    // What cannot be a time cannot be confirmed.
    QObject::connect(field, &TimeField::validityChanged, box->button(QDialogButtonBox::Ok), &QWidget::setEnabled);
    field->setFocus();
    // Even after confirming, an empty time() from the field gives nothing, so an invalid entry
    // never becomes a QTime.
    if (dialog.exec() != QDialog::Accepted || !field->time()) return std::nullopt;
    return field->time();
}
