#pragma once
// The state of the event search: the query, whether the results or the
// history show, and the history of submitted texts (most recent first),
// kept whole under "search_history". Lives as long as its screen.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "data/manager/event_list.h"

class TaskSearchController : public QObject {
    Q_OBJECT
public:
    explicit TaskSearchController(QObject* parent = nullptr);

    // Loads the history from the settings store.
    void onInit();

    const QString& query() const { return query_; }
    void setQuery(const QString& text) { query_ = text; }

    bool isSubmit() const { return isSubmit_; }
    void setIsSubmit(bool submit);

    const QStringList& items() const { return items_; }

    // The events whose name holds `text` literally, the recycle bin included,
    // in store order.
    static EventList searchTask(const QString& text);
    // Puts `text` first and stores the history, unless it is empty or
    // already the first entry (an older equal entry further down stays).
    void addTextToHistories(const QString& text);
    // Removes entry `index` and stores the history; other indexes are ignored.
    void removeHistory(int index);

    // The field was submitted with `text`: it goes into the history and the
    // results show, searched anew even when they showed already.
    void submit(const QString& text);
    // A history entry was chosen: the results for it show, the history
    // stays as it is.
    void showResultsFor(const QString& text);

signals:
    void itemsChanged();
    // The body shows something else: the history, or results to search now.
    void bodyChanged();

private:
    void store();

    QString query_;
    bool isSubmit_ = false;
    QStringList items_;
};
