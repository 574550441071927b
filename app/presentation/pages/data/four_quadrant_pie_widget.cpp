/*
 * Draws the quadrant card: the four quadrant legends over two doughnut pies side by side, each
 * with a small bold title beneath. The constructor turns each list of values into pie sections
 * through showingSections, which swaps a short or all-zero list for four equal sections in the
 * surface colour. Theme darkness and colours are read once, at construction. Each pie's tooltip
 * captures its own values list, so hovering reports the same numbers the pie was built from.
 */
#include "presentation/pages/data/four_quadrant_pie_widget.h"

#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "core/theme/app_colors.h"
#include "core/translations/translation_service.h"
#include "presentation/widgets/app_card.h"
#include "presentation/widgets/charts/legends_list_widget.h"
#include "presentation/widgets/charts/pie_chart_view.h"
#include "presentation/widgets/view_palette.h"

namespace {

constexpr const char* kLegendKeys[4] = {"important_urgent_abbr", "important_not_urgent_abbr",
                                        "urgent_not_important_abbr", "not_important_not_urgent_abbr"};

// Truncates toward zero, so 3.7 shows "3" and -0.5 shows "0". NaN and infinities show "0", because
// converting them to an integer is not defined.
QString integerText(double value) {
    return std::isfinite(value) ? QString::number(qint64(value)) : QStringLiteral("0");
}

}  // namespace

FourQuadrantPieWidget::FourQuadrantPieWidget(const QList<double>& leftValues, const QList<double>& rightValues,
                                             const QString& leftTitle, const QString& rightTitle, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("fourQuadrantPie"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new LegendsListWidget(quadrantLegends(ViewPalette::isDark(this)), body));
    auto* pies = new QHBoxLayout;
    pies->setSpacing(0);
    left_ = new PieChartView(body);
    right_ = new PieChartView(body);
    for (PieChartView* pie : {left_, right_}) {
        pie->setHole(kHole);
        pie->setAnimationMs(kAnimationMs);
    }
    left_->setSections(showingSections(leftValues));
    right_->setSections(showingSections(rightValues));
    // Tooltips use the raw values, so a placeholder pie still reports each quadrant as 0.
    left_->setTooltip([leftValues](int i) { return tooltipText(leftValues, i); });
    right_->setTooltip([rightValues](int i) { return tooltipText(rightValues, i); });
    pies->addWidget(this->column(left_, leftTitle), 1);
    pies->addWidget(this->column(right_, rightTitle), 1);
    column->addLayout(pies, 1);
    outer->addWidget(new AppCard(TranslationService::tr("task_four_quadrant"), body, kHeight, this));
}

QWidget* FourQuadrantPieWidget::column(PieChartView* pie, const QString& title) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(pie, 1);
    auto* label = new QLabel(title, box);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPixelSize(10);
    f.setBold(true);
    label->setFont(f);
    layout->addWidget(label);
    return box;
}

QList<Legend> FourQuadrantPieWidget::quadrantLegends(bool dark) {
    QList<Legend> legends;
    for (int level = 0; level < 4; ++level)
        legends.append({TranslationService::tr(kLegendKeys[level]), AppColors::levelColor(level, dark)});
    return legends;
}

QList<Charts::PieSection> FourQuadrantPieWidget::showingSections(const QList<double>& values, bool dark,
                                                                 const QColor& surface, bool* placeholder) {
    // A list with fewer than four values counts as empty. Only the first four values are looked
    // at, so any extra values are ignored.
    bool empty = values.size() < 4;
    if (!empty) {
        empty = true;
        for (int i = 0; i < 4; ++i)
            if (values[i] != 0) empty = false;
    }
    if (placeholder) *placeholder = empty;
    QList<Charts::PieSection> sections;
    for (int i = 0; i < 4; ++i) {
        Charts::PieSection s;
        s.ringWidth = kRingWidth;
        // With values {2, 0, 1, 0}, the pie gets sections 2, 0, 1 and 0, titled "2", "0", "1" and
        // "0". With {0, 0, 0, 0}, it gets four untitled sections of 1 in the surface colour.
        if (empty) {
            s.value = 1;
            s.color = surface;
        } else {
            s.value = values[i];
            s.color = AppColors::levelColor(i, dark);
            s.title = integerText(values[i]);
        }
        sections.append(s);
    }
    return sections;
}

QList<Charts::PieSection> FourQuadrantPieWidget::showingSections(const QList<double>& values) const {
    return showingSections(values, ViewPalette::isDark(this), ViewPalette::surface(this));
}

QString FourQuadrantPieWidget::tooltipText(const QList<double>& values, int i) {
    // An index outside 0 to 3 gives an empty string. value(i, 0) yields 0 when the list is too
    // short to hold index i.
    if (i < 0 || i >= 4) return {};
    return TranslationService::tr(kLegendKeys[i]) + QStringLiteral(": ") + integerText(values.value(i, 0));
}
