#pragma once
// The summaries with a written text, newest update first: each row shows the
// summary's plain text on one line and its update time, and opens the
// summary read-only on the navigator this page is in. The list is pulled
// when the page is made and follows ScheduleController's list.

#include <QPointer>
#include <QString>

#include "presentation/routes/route_page.h"

class LazyRowList;
class PageTitleBar;
class QLabel;
class ScheduleController;

class DailySummaryListPage : public RoutePage {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 64;
    // The schedule's navigator, for a list shown outside any navigator.
    static constexpr int kScheduleNavigatorId = 99904;

    explicit DailySummaryListPage(QWidget* parent = nullptr);

    PageTitleBar* titleBar() const { return bar_; }
    LazyRowList* list() const { return list_; }
    QLabel* emptyHint() const { return empty_; }
    // Shown titles (one line each), in list order.
    QStringList rowTitles() const;
    // Opens the summary of row `index`.
    void openRow(int index);
    // The one-line title of a row: the plain text with its lines joined.
    static QString rowTitle(const QString& summaryText);

private:
    void refreshRows();

    QPointer<ScheduleController> controller_;
    PageTitleBar* bar_ = nullptr;
    LazyRowList* list_ = nullptr;
    QLabel* empty_ = nullptr;
    // The first pull has answered: an empty list is then really empty.
    bool loaded_ = false;
};
