#pragma once
#include <QList>
#include <memory>

#include "presentation/routes/route_page.h"
#include "presentation/widgets/setting_item_model.h"

class EditorPageFrame;
class QVBoxLayout;
class TaskController;

// The layout the editor's three pickers share: an app bar with the title,
// then a gap of 44, a divider and one selectable row per choice. A tap
// applies the row through the editor's controller and goes back.
class ChoiceListPage : public RoutePage {
    Q_OBJECT
public:
    ChoiceListPage(const QString& titleKey, std::shared_ptr<TaskController> controller, QWidget* parent = nullptr);

    TaskController* controller() const { return controller_.get(); }
    // The rows as drawn now.
    QList<SettingItemModel> shownRows() const { return shown_; }
    // What a tap on `row` does (tests call it as a tap would).
    void choose(const SettingItemModel& row);

protected:
    virtual QList<SettingItemModel> rows() = 0;
    // Applies the row; false to stay open.
    virtual bool apply(const SettingItemModel& row) = 0;
    // Builds the rows again.
    void rebuild();
    void goBack();

    std::shared_ptr<TaskController> controller_;

private:
    EditorPageFrame* frame_ = nullptr;
    QWidget* list_ = nullptr;
    QList<SettingItemModel> shown_;
};
