/*
 * Builds a chart key with one LegendWidget child per legend, placed by a ChipFlowLayout that wraps
 * them onto further lines. Its height follows its width through that layout.
 */
#include "presentation/widgets/charts/legends_list_widget.h"

#include "presentation/widgets/chip_flow_layout.h"
#include "presentation/widgets/charts/legend_widget.h"

LegendsListWidget::LegendsListWidget(const QList<Legend>& legends, QWidget* parent)
    : QWidget(parent), legends_(legends) {
    auto* flow = new ChipFlowLayout(this, kSpacing, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const Legend& legend : legends_) flow->addWidget(new LegendWidget(legend, this));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Finds the children by type, so it returns the entries created in the constructor.
QList<LegendWidget*> LegendsListWidget::items() const { return findChildren<LegendWidget*>(); }

int LegendsListWidget::heightForWidth(int width) const { return layout()->heightForWidth(width); }
