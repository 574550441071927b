/*
 * Gives data card pages a shared frame: a margined column inside a scroll area that fills the page
 * edge to edge. Subclasses fill `column_` in `rebuild`, which the controller's change signal and
 * language and theme switches call again.
 */
#include "presentation/pages/data/data_cards_page.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "presentation/pages/data/data_controller.h"
#include "presentation/pages/data/data_item_widget.h"
#include "presentation/widgets/layout_utils.h"
#include "presentation/widgets/view_updates.h"

DataCardsPage::DataCardsPage(QWidget* parent) : QWidget(parent), data_(DataController::self()) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    body_ = new QWidget;
    column_ = new QVBoxLayout(body_);
    column_->setContentsMargins(16, 8, 16, 24);
    column_->setSpacing(12);
    outer->addWidget(seeThroughScrollArea(body_, this));
    // The page's own rebuild: these run only once it is built.
    connect(&data_, &DataController::changed, this, [this] { rebuild(); });
    followLanguage(this, [this] { rebuild(); });
    followTheme(this, [this] { rebuild(); });
}

// Searches recursively under `body_`, so tiles placed inside nested cards are included too.
QList<DataItemWidget*> DataCardsPage::tiles() const { return body_->findChildren<DataItemWidget*>(); }

// `column` is set as an out-parameter for the caller to fill. `content` is created without a
// parent until the caller places it.
QWidget* DataCardsPage::cardContent(QVBoxLayout*& column) {
    auto* content = new QWidget;
    column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    return content;
}

// Keeps the order and length of `values`; an empty list gives an empty list.
QList<double> DataCardsPage::doubles(const QList<int>& values) {
    QList<double> out;
    for (int v : values) out.append(v);
    return out;
}
