#pragma once
#include <QList>
#include <QWidget>
#include <cstdint>

#include "data/manager/event_list.h"

class LazyRowList;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class TaskSearchController;
class TaskSearchHistoryWidget;

// The event search: a rounded search field in the app bar and, below it,
// either the search history or the events whose name holds the submitted
// text (the recycle bin included), each as the shared event row. Tapping
// the field brings the history back; submitting it searches, also when the
// same text is submitted again; typing alone does not search.
class TaskSearchPage : public QWidget {
    Q_OBJECT
public:
    // The board's navigator, for a page outside every navigator.
    static constexpr int kBoardNavigatorId = 99901;

    explicit TaskSearchPage(QWidget* parent = nullptr);

    TaskSearchController* controller() const { return controller_; }
    QLineEdit* field() const { return field_; }
    QToolButton* backButton() const { return back_; }
    TaskSearchHistoryWidget* historyView() const { return history_; }
    LazyRowList* resultList() const { return results_; }
    // The empty result's row.
    QWidget* nothingView() const { return nothing_; }
    // What shows now: the history, the results or the empty result's row.
    QWidget* shownBody() const;
    // The events of the last search, and how many searches ran (tests).
    const EventList& shownResults() const { return found_; }
    int searchCount() const { return searches_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    void rebuildBody();

    TaskSearchController* controller_;
    QToolButton* back_ = nullptr;
    QLineEdit* field_ = nullptr;
    QStackedWidget* body_ = nullptr;
    TaskSearchHistoryWidget* history_ = nullptr;
    LazyRowList* results_ = nullptr;
    QWidget* nothing_ = nullptr;
    EventList found_;
    // The events' revision when they were found.
    std::uint64_t foundAt_ = 0;
    int searches_ = 0;
    bool focusedOnce_ = false;
};
