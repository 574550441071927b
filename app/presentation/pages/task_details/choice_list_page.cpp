/*
 * Serves as the shared base of the task editor's pickers: a titled frame with a back action, over
 * a scroll area whose list column is filled from the subclass's rows(). A tap goes through
 * choose() to the subclass's apply(), and the page goes back when apply() returns true. Because
 * rows() is pure virtual, the base constructor does not build the rows; each subclass must call
 * rebuild() in its own constructor, and language changes rebuild them afterwards.
 */
#include "presentation/pages/task_details/choice_list_page.h"
#include "presentation/widgets/layout_utils.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "presentation/pages/task_details/task_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/app_widgets.h"
#include "presentation/widgets/editor_page_frame.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/view_updates.h"

ChoiceListPage::ChoiceListPage(const QString& titleKey, std::shared_ptr<TaskController> controller, QWidget* parent)
    : RoutePage(parent), controller_(std::move(controller)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new EditorPageFrame(titleKey, this);
    layout->addWidget(frame_);
    connect(frame_, &EditorPageFrame::backRequested, this, [this] { goBack(); });
    auto* scroll = new QScrollArea(frame_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    list_ = new QWidget;
    list_->setAutoFillBackground(false);
    // The layout is owned by list_ and is found again through list_->layout() on each rebuild.
    new QVBoxLayout(list_);
    scroll->setWidget(list_);
    frame_->body()->addWidget(scroll);
    followLanguage(this, [this] { rebuild(); });
}

void ChoiceListPage::rebuild() {
    // This cast relies on the layout created in the constructor being a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(list_->layout());
    clearLayout(column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(44);
    column->addWidget(AppWidgets::divider(list_));
    // Without a controller no rows are drawn, and rows(), which subclasses answer through
    // controller_, is never called.
    shown_ = controller_ ? rows() : QList<SettingItemModel>();
    int index = 0;
    for (const SettingItemModel& row : shown_) {
        // Each row gets its position and a callback that passes the tapped model back to choose().
        auto* w = new SettingListItemWidget(
            index++, row, [this](const SettingItemModel& tapped) { choose(tapped); }, SettingLayoutType::LIST, {},
            nullptr, list_);
        column->addWidget(w);
    }
    column->addStretch(1);
}

void ChoiceListPage::choose(const SettingItemModel& row) {
    // With no controller a tap does nothing and the page stays open.
    if (!controller_) return;
    if (apply(row)) goBack();
}

void ChoiceListPage::goBack() { AppGetNavigation::back2(this); }
