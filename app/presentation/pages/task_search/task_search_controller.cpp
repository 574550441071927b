/*
 * Keeps the search state between the page and the settings store: onInit loads the history, submit
 * records a text and switches to results, and every history change is written back whole through
 * store, which also emits itemsChanged so the chips redraw.
 */
#include "presentation/pages/task_search/task_search_controller.h"

#include "core/log/log.h"
#include "data/manager/task_queries.h"
#include "data/providers/storage_controller.h"

TaskSearchController::TaskSearchController(QObject* parent) : QObject(parent) {}

void TaskSearchController::onInit() {
    items_ = StorageController::self().searchHistories();
    emit itemsChanged();
}

void TaskSearchController::setIsSubmit(bool submit) {
    // No signal when the flag is unchanged, so a repeated tap on the field does not rebuild the
    // body.
    if (submit == isSubmit_) return;
    isSubmit_ = submit;
    emit bodyChanged();
}

EventList TaskSearchController::searchTask(const QString& text) {
    const auto queries = TaskQueries::local();
    if (!queries) {
        Log::w(QStringLiteral("The search finds nothing: the database is not open"));
        return {};
    }
    return queries->readEventsMatchName(text);
}

void TaskSearchController::addTextToHistories(const QString& text) {
    // Only the first entry is compared: submitting "a" over ["a","b"] changes nothing, while over
    // ["b","a"] it gives ["a","b","a"].
    if (text.isEmpty() || (!items_.isEmpty() && items_.first() == text)) return;
    items_.prepend(text);
    store();
}

void TaskSearchController::removeHistory(int index) {
    if (index < 0 || index >= items_.size()) return;
    items_.removeAt(index);
    store();
}

void TaskSearchController::submit(const QString& text) {
    query_ = text;
    addTextToHistories(text);
    showResultsFor(text);
}

void TaskSearchController::showResultsFor(const QString& text) {
    query_ = text;
    if (isSubmit_) {
        // The flag stays: the results are searched again all the same (the
        // user may resubmit without leaving the field).
        emit bodyChanged();
        return;
    }
    setIsSubmit(true);
}

void TaskSearchController::store() {
    StorageController::self().setSearchHistories(items_);
    emit itemsChanged();
}
