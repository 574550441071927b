#pragma once
#include <QPointer>
#include <QWidget>

#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/routes/navigator.h"

class QLabel;

// The place of one desktop page: "Loading..." until it is first shown, then
// the page inside a navigator of its own.
class MainTabPageSlot : public QWidget {
    Q_OBJECT
public:
    explicit MainTabPageSlot(MainTabController::TabEntry entry, QWidget* parent = nullptr);

    bool isBuilt() const { return navigator_ != nullptr; }
    Navigator* navigator() const { return navigator_; }
    // Builds the page now, if it is not built yet.
    void ensureBuilt();

protected:
    void showEvent(QShowEvent* event) override;

private:
    MainTabController::TabEntry entry_;
    QLabel* loading_;
    QPointer<Navigator> navigator_;
};
