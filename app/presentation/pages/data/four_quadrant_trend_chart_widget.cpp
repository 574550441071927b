/*
 * Builds the card of finished events per quadrant per day: the quadrant legends over a bar chart
 * with a value axis and grid lines. The constructor reads the per-day quadrant counts and the day
 * labels from the data controller once. It turns each day into one stacked bar group at its list
 * index and gives the labels and a tooltip to the chart. Colours come from the theme at
 * construction.
 */
#include "presentation/pages/data/four_quadrant_trend_chart_widget.h"

#include <QVBoxLayout>

#include "core/theme/app_colors.h"
#include "core/translations/translation_service.h"
#include "presentation/pages/data/data_controller.h"
#include "presentation/pages/data/four_quadrant_pie_widget.h"
#include "presentation/widgets/app_card.h"
#include "presentation/widgets/charts/bar_chart_view.h"
#include "presentation/widgets/charts/legends_list_widget.h"
#include "presentation/widgets/view_palette.h"

FourQuadrantTrendChartWidget::FourQuadrantTrendChartWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fourQuadrantTrend"));
    const DataController& data = DataController::self();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const bool dark = ViewPalette::isDark(this);
    column->addWidget(new LegendsListWidget(FourQuadrantPieWidget::quadrantLegends(dark), body));
    chart_ = new BarChartView(body);
    BarChartView::Options options;
    options.valueAxis = true;
    options.grid = true;
    options.animationMs = kAnimationMs;
    chart_->setOptions(options);
    const QList<QList<double>> days = data.recentQuadrantDoneCounts();
    const QStringList labels = data.recentDayLabels();
    QList<Charts::BarGroup> groups;
    // Day i becomes the group at x = i, so label i under the chart and tooltip i refer to the same
    // day.
    for (int i = 0; i < days.size(); ++i) groups.append(generateGroupData(i, days[i]));
    chart_->setGroups(groups);
    chart_->setBottomLabels(labels);
    // The lambda holds its own copies of days and labels. An index beyond them gives an empty
    // label and zero counts.
    chart_->setTooltip([days, labels](int i) { return tooltipText(labels.value(i), days.value(i)); });
    column->addWidget(chart_, 1);
    outer->addWidget(new AppCard(TranslationService::tr("finished_count_last_two_weeks"), body, kHeight, this));
}

Charts::BarGroup FourQuadrantTrendChartWidget::generateGroupData(int x, const QList<double>& values) const {
    return generateGroupData(x, values, ViewPalette::isDark(this), ViewPalette::surface(this));
}

Charts::BarGroup FourQuadrantTrendChartWidget::generateGroupData(int x, const QList<double>& values, bool dark,
                                                                 const QColor& surface) {
    QList<QColor> colors;
    for (int level = 0; level < 4; ++level) colors.append(AppColors::levelColor(level, dark));
    // Only the first four values are stacked, one per quadrant colour in quadrant order.
    return Charts::stackedGroup(x, values.mid(0, 4), colors, surface, kBarWidth);
}

QString FourQuadrantTrendChartWidget::tooltipText(const QString& label, const QList<double>& values) {
    QStringList lines{label};
    // Only the legend names are used here, and they do not depend on the theme, so the light
    // variant serves either way.
    const QList<Legend> legends = FourQuadrantPieWidget::quadrantLegends(false);
    // After the day's label comes one line per quadrant, each as "name: count".
    for (int i = 0; i < 4; ++i) lines << legends[i].name + QStringLiteral(": ") + Charts::countText(values.value(i, 0));
    return lines.join(QLatin1Char('\n'));
}
