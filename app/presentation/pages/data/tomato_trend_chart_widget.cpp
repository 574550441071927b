/*
 * Builds the daily tomato card: a bold title over a bar chart of finished work periods per day.
 * The constructor reads the day counts, the day labels and the daily target from the data
 * controller once. Each day's bar is capped at the target and drawn over a background bar that
 * reaches the target, while the tooltip keeps the uncapped count.
 */
#include "presentation/pages/data/tomato_trend_chart_widget.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "core/translations/translation_service.h"
#include "presentation/pages/data/data_controller.h"
#include "presentation/widgets/charts/bar_chart_view.h"
#include "presentation/widgets/view_palette.h"

TomatoTrendChartWidget::TomatoTrendChartWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tomatoTrend"));
    setMaximumHeight(kHeight);
    setMinimumHeight(140);
    const DataController& data = DataController::self();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    title_ = new QLabel(TranslationService::tr("everyday_finished_count_last_two_weeks"), this);
    QFont f = title_->font();
    f.setPixelSize(14);
    f.setBold(true);
    title_->setFont(f);
    column->addWidget(title_);
    chart_ = new BarChartView(this);
    BarChartView::Options options;
    options.animationMs = kAnimationMs;
    chart_->setOptions(options);
    const QList<int> counts = data.recentTomatoCounts();
    // A target of 0 or less becomes 1, so the scale passed to setGroups is at least 1.
    const int target = std::max(1, data.dailyTarget());
    QList<Charts::BarGroup> groups;
    for (int i = 0; i < counts.size(); ++i)
        groups.append(barFor(i, counts[i], target, ViewPalette::primary(this), ViewPalette::surface(this)));
    chart_->setGroups(groups, target);
    chart_->setBottomLabels(data.recentDayLabels());
    chart_->setTooltip([counts](int i) { return tooltipText(counts.value(i)); });
    column->addWidget(chart_, 1);
}

Charts::BarGroup TomatoTrendChartWidget::barFor(int x, int count, int dailyTarget, const QColor& bar,
                                                const QColor& background) {
    const int target = std::max(1, dailyTarget);
    Charts::BarGroup group;
    group.x = x;
    group.width = kBarWidth;
    group.backgroundY = target;
    group.backgroundColor = background;
    // A count of 7 against a target of 4 draws a bar of 4. A count of 0 or below adds no segment,
    // leaving only the background bar.
    const double height = std::clamp(count, 0, target);
    if (height > 0) group.segments.append({0, height, bar});
    return group;
}

QString TomatoTrendChartWidget::tooltipText(int count) {
    return QStringLiteral(
               "<div align=\"center\"><span style=\"font-size:22px; font-weight:bold\">%1</span>"
               "<span style=\"font-size:14px\">%2</span></div>")
        .arg(count)
        .arg(TranslationService::tr("ge").toHtmlEscaped());
}
