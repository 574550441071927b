#pragma once
// Today's summary in the rich-text editor, saved by the done button; or a
// stored summary shown read-only. Works through the registered
// ScheduleController (built here when no schedule page has built it yet).
//
// Today's editor appears once the summary has been read or made, so nothing
// typed is lost to the text loaded afterwards; until then the done button is
// off. A stored text the editor cannot read is shown as it stands and the
// done button stays off, so it is never written over.

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <optional>

#include "presentation/routes/route_page.h"

class MyQuillEditor;
class PageTitleBar;
class QStackedLayout;
class QToolButton;
class ScheduleController;
class WaveIndicator;

class DailySummaryPage : public RoutePage {
    Q_OBJECT
public:
    // Without a text the editor of today's summary; with one a view of it.
    explicit DailySummaryPage(std::optional<QString> summaryText = std::nullopt, QWidget* parent = nullptr);

    bool isToday() const { return !summaryText_.has_value(); }
    // The editor is shown (at once for a view, once loaded for today).
    bool isReady() const { return editor_ != nullptr; }
    MyQuillEditor* editor() const { return editor_; }
    PageTitleBar* titleBar() const { return bar_; }
    // Today's only.
    QToolButton* doneButton() const { return done_; }

    // Stores the editor's document as today's summary and goes back (the
    // server hears of it in the background); stays, with the failure toast,
    // when the store refused it.
    void onDone();

signals:
    void ready();

private:
    QCoro::Task<> loadToday();
    void showEditor(const std::optional<QString>& text);
    void refreshDone();
    void refreshLook();

    std::optional<QString> summaryText_;
    QPointer<ScheduleController> controller_;
    PageTitleBar* bar_ = nullptr;
    QToolButton* done_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    WaveIndicator* loading_ = nullptr;
    MyQuillEditor* editor_ = nullptr;
};
