/*
 * Helpers that delete widgets on a later event-loop turn, plus a factory for a scroll area that
 * lets the background show through.
 */
#include "presentation/widgets/layout_utils.h"

#include <QLayout>
#include <QScrollArea>
#include <QWidget>

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Unparenting takes the widget out of its old parent at once, before the deferred
            // delete runs.
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

void deleteHiddenLater(QWidget* w) {
    w->hide();
    w->setGeometry(QRect());
    w->deleteLater();
}

QScrollArea* seeThroughScrollArea(QWidget* body, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    return scroll;
}
