/*
 * Builds the notes view as one horizontal row: the list page at a fixed width, the thin drag
 * handle, and a navigator for the detail side that takes all remaining width. The controller holds
 * the list's width and is shared by the page and the handle. The handle turns each pointer move
 * into a width change on the controller, which signals it, and the page then resizes the list.
 * NotePage::of finds the view that encloses any widget by walking up its parents.
 */
#include "presentation/pages/note/note_page.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "presentation/pages/note/note_controller.h"
#include "presentation/pages/note/note_list_page.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/view_palette.h"

NoteSplitHandle::NoteSplitHandle(NoteController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("noteSplitHandle"));
    setFixedWidth(kWidth);
    setCursor(Qt::SizeHorCursor);
}

void NoteSplitHandle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ViewPalette::divider(this));
    // The bar is centred vertically: a 200 px tall handle puts its top at 75. A radius of half the
    // width (2.5) rounds both ends of the 5 px wide bar.
    const QRectF bar(0, (height() - kBarHeight) / 2.0, kWidth, kBarHeight);
    p.drawRoundedRect(bar, kWidth / 2.0, kWidth / 2.0);
}

void NoteSplitHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = true;
    // Global coordinates keep the delta true while the handle itself moves under the pointer as
    // the list resizes; local ones would shift with it.
    lastX_ = event->globalPosition().x();
    event->accept();
}

void NoteSplitHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return QWidget::mouseMoveEvent(event);
    const double x = event->globalPosition().x();
    // Each move counts on its own: one that would pass a bound is dropped
    // and the next starts from where the pointer is now.
    controller_.dragSplitBy(x - lastX_);
    lastX_ = x;
    event->accept();
}

void NoteSplitHandle::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button's release ends a drag; releasing any other button during a drag leaves
    // it going.
    if (event->button() == Qt::LeftButton) dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

NotePage::NotePage(QWidget* parent) : QWidget(parent), controller_(NoteController::forScreen()) {
    setObjectName(QStringLiteral("notePage"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    list_ = new NoteListPage(this);
    handle_ = new NoteSplitHandle(controller_, this);
    // The detail side starts empty each time the view is built.
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("noteDetailEmpty"));
    detail_ = new Navigator(AppGetNavigation::kNoteDetailId, empty, this);
    row->addWidget(list_);
    row->addWidget(handle_);
    row->addWidget(detail_, 1);
    // Every width change, including those from dragging, resizes the list; the direct call below
    // sets the starting width.
    connect(&controller_, &NoteController::splitLeftSideWidthChanged, this, [this] { applyWidth(); });
    applyWidth();
}

NotePage* NotePage::of(const QWidget* widget) {
    // The walk starts at the parent, so a NotePage passed in finds the view enclosing it, not
    // itself; a null widget gives nullptr.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* page = qobject_cast<NotePage*>(w)) return page;
    return nullptr;
}

// Rounded to the nearest pixel, halves away from zero: 240.5 becomes 241.
void NotePage::applyWidth() { list_->setFixedWidth(int(std::lround(controller_.splitLeftSideWidth()))); }
