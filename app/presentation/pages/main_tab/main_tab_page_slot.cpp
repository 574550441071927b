/*
 * Holds the place of one desktop page: a centred "Loading..." label. The first time the widget is
 * shown, or when ensureBuilt is called, the label is swapped for a Navigator made from the entry's
 * navigator id and build function.
 */
#include "presentation/pages/main_tab/main_tab_page_slot.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/log/log.h"
#include "presentation/routes/navigator.h"

MainTabPageSlot::MainTabPageSlot(MainTabController::TabEntry entry, QWidget* parent)
    : QWidget(parent), entry_(std::move(entry)), loading_(new QLabel(QStringLiteral("Loading..."), this)) {
    setObjectName(QStringLiteral("pageSlot%1").arg(entry_.navigatorId));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    loading_->setAlignment(Qt::AlignCenter);
    layout->addWidget(loading_);
}

void MainTabPageSlot::ensureBuilt() {
    // navigator_ is a QPointer, so it reads null again if the navigator is destroyed.
    if (navigator_) return;
    navigator_ = new Navigator(entry_.navigatorId, entry_.build, this);
    // replaceWidget hands back the old item, which is ours to delete.
    delete layout()->replaceWidget(loading_, navigator_);
    // The label is deleted later and its pointer cleared once the navigator has taken its place.
    loading_->deleteLater();
    loading_ = nullptr;
    Log::d(QStringLiteral("main tabs: built the page of navigator %1").arg(entry_.navigatorId));
}

// Build after the base handling, so the page is created on first show and not while it is hidden
// in the stack.
void MainTabPageSlot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ensureBuilt();
}
