#include "presentation/pages/data/data_total_page.h"

#include <QScrollArea>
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
#include "presentation/widgets/view_updates.h"

namespace {

constexpr int kFocusCardHeight = 330;
constexpr int kTileRowHeight = 70;

QList<double> doubles(const QList<int>& values) {
    QList<double> out;
    for (int v : values) out.append(v);
    return out;
}

}  // namespace

DataTotalPage::DataTotalPage(QWidget* parent) : QWidget(parent), data_(DataController::self()) {
    setObjectName(QStringLiteral("dataTotalPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    body_ = new QWidget;
    body_->setAutoFillBackground(false);
    column_ = new QVBoxLayout(body_);
    column_->setContentsMargins(16, 8, 16, 24);
    column_->setSpacing(12);
    scroll_->setWidget(body_);
    outer->addWidget(scroll_);
    rebuild();
    connect(&data_, &DataController::changed, this, &DataTotalPage::rebuild);
    followLanguage(this, [this] { rebuild(); });
    followTheme(this, [this] { rebuild(); });
}

void DataTotalPage::rebuild() {
    while (QLayoutItem* item = column_->takeAt(0)) {
        // Out of the tree at once, deleted after the current event.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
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
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QWidget* row = DataItemWidget::row({
        new DataItemWidget(trKey("all_done"), QString::number(data_.allTomatoCount()), openFocusList),
        new DataItemWidget(trKey("all_focus_duration"), QString::number(data_.allFocusHours(), 'f', 1), openFocusList),
        new DataItemWidget(trKey("coming"), QString(), openFocusList),
        new DataItemWidget(trKey("coming"), QString(), openFocusList),
    });
    row->setFixedHeight(kTileRowHeight);
    column->addWidget(row);
    column->addWidget(new TomatoTrendChartWidget(content), 1);
    return new AppCard(trKey("tomato_clock"), content, kFocusCardHeight, body_);
}

QList<DataItemWidget*> DataTotalPage::tiles() const { return body_->findChildren<DataItemWidget*>(); }
