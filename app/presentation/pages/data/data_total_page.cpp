/*
 * Builds the all-time view of the data tab: the quadrant pies comparing all events with finished
 * ones, the 14-day quadrant trend card, and the focus card with total tomato figures over the
 * daily tomato chart. rebuild() empties the column and constructs each card again from the data
 * controller. The trend charts read the controller themselves when they are constructed. Unlike
 * the today page, this page keeps no pointers into its cards, so clearing needs no reset.
 */
#include "presentation/pages/data/data_total_page.h"

#include <QVBoxLayout>

#include "core/translations/translation_service.h"
#include "presentation/pages/data/data_controller.h"
#include "presentation/pages/data/data_item_widget.h"
#include "presentation/pages/data/data_page.h"
#include "presentation/pages/data/four_quadrant_pie_widget.h"
#include "presentation/pages/data/four_quadrant_trend_chart_widget.h"
#include "presentation/pages/data/tomato_trend_chart_widget.h"
#include "presentation/pages/tomato/tomato_list_page.h"
#include "presentation/widgets/app_card.h"
#include "presentation/widgets/layout_utils.h"

namespace {

constexpr int kFocusCardHeight = 330;
constexpr int kTileRowHeight = 70;

}  // namespace

DataTotalPage::DataTotalPage(QWidget* parent) : DataCardsPage(parent) {
    setObjectName(QStringLiteral("dataTotalPage"));
    rebuild();
}

void DataTotalPage::rebuild() {
    // Figures are read only while the cards are built, so the page shows the controller's state as
    // of the last rebuild.
    clearLayout(column_);
    column_->addWidget(new FourQuadrantPieWidget(doubles(data_.quadrantAllCounts()),
                                                 doubles(data_.quadrantDoneCounts()), trKey("all"), trKey("done_list"),
                                                 body_));
    column_->addWidget(new FourQuadrantTrendChartWidget(body_));
    column_->addWidget(focusCard());
    column_->addStretch(1);
}

QWidget* DataTotalPage::focusCard() {
    QWidget* from = this;
    auto openFocusList = [from] { DataPage::open(from, []() -> QWidget* { return new TomatoListPage; }); };
    QVBoxLayout* column = nullptr;
    QWidget* content = cardContent(column);
    QWidget* row = DataItemWidget::row({
        new DataItemWidget(trKey("all_done"), QString::number(data_.allTomatoCount()), openFocusList),
        new DataItemWidget(trKey("all_focus_duration"), QString::number(data_.allFocusHours(), 'f', 1), openFocusList),
        new DataItemWidget(trKey("coming"), QString(), openFocusList),
        new DataItemWidget(trKey("coming"), QString(), openFocusList),
    });
    // The tile row is pinned to 70 so that the chart below it, added with stretch 1, takes the
    // rest of the 330-high card.
    row->setFixedHeight(kTileRowHeight);
    column->addWidget(row);
    column->addWidget(new TomatoTrendChartWidget(content), 1);
    return new AppCard(trKey("tomato_clock"), content, kFocusCardHeight, body_);
}
