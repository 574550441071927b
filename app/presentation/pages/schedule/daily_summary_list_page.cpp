/*
 * Lists the daily summaries the schedule controller holds, one painted button row each, and opens
 * a DailySummaryPage with the chosen summary's text. The page asks the controller to fetch
 * summaries at build, then rebuilds its rows from the controller's current list on each
 * dailySummaryListChanged, on language change and on theme change. Until the first change signal
 * arrives the empty label stays blank, so a list still loading shows no empty text; after it, an
 * empty list shows that text. A row only carries its index, which openRow checks against the list
 * once more.
 */
#include "presentation/pages/schedule/daily_summary_list_page.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/log/log.h"
#include "core/theme/app_theme.h"
#include "core/translations/translation_service.h"
#include "presentation/pages/schedule/daily_summary_page.h"
#include "presentation/pages/schedule/schedule_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/lazy_row_list.h"
#include "presentation/widgets/list_item_divider_container.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"

namespace {

// One summary: its title, bold at 16 points on one line, over its update time.
class SummaryRow : public QAbstractButton {
public:
    // The title is the button text; the time is kept apart because only paintEvent draws it.
    SummaryRow(const QString& title, const QString& time, QWidget* parent = nullptr)
        : QAbstractButton(parent), time_(time) {
        setText(title);
        setObjectName(QStringLiteral("dailySummaryRow"));
        setAccessibleName(title);
        setAccessibleDescription(time);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Expanding, so the row fills the height its divider container gives it.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    QString time() const { return time_; }

protected:
    // Draws inside a box 8 pixels narrower and 16 shorter than the row. The title, 16-point bold,
    // takes one font-height line and is cut with an ellipsis at the box width. The time goes 2
    // pixels below it at 11 points in the text colour at 60% opacity. Hover or focus lays a faint
    // primary tint (alpha 28) over the whole row first.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (underMouse() || hasFocus()) {
            QColor hover = ViewPalette::primary(this);
            hover.setAlpha(28);
            p.fillRect(rect(), hover);
        }
        const QRect box = rect().adjusted(4, 8, -4, -8);
        QFont titleFont = font();
        titleFont.setPointSize(16);
        titleFont.setBold(true);
        const QFontMetrics tm(titleFont);
        p.setFont(titleFont);
        p.setPen(ViewPalette::onSurface(this));
        p.drawText(QRect(box.left(), box.top(), box.width(), tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   tm.elidedText(text(), Qt::ElideRight, box.width()));
        QFont timeFont = font();
        timeFont.setPointSize(11);
        p.setFont(timeFont);
        QColor muted = ViewPalette::onSurface(this);
        muted.setAlphaF(0.6);
        p.setPen(muted);
        p.drawText(QRect(box.left(), box.top() + tm.height() + 2, box.width(), box.bottom() - box.top() - tm.height()),
                   Qt::AlignLeft | Qt::AlignTop, time_);
    }
    // The hover tint depends on underMouse, so entering and leaving repaint the row.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    // Return and Enter click the row; every other key, Space included, goes to the button's own
    // handling.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }

private:
    QString time_;
};

}  // namespace

DailySummaryListPage::DailySummaryListPage(QWidget* parent)
    : RoutePage(parent), controller_(&ScheduleController::forScreen()) {
    setObjectName(QStringLiteral("dailySummaryListPage"));
    const PageFrame frame = buildPageFrame(this, TranslationService::tr("summary_list"),
                                           PageFrameLook().withBarMargins(12, 6, 12, 6));
    QWidget* body = frame.body;
    QVBoxLayout* column = frame.column;
    bar_ = frame.bar;
    bar_->setObjectName(QStringLiteral("dailySummaryListAppBar"));
    bar_->backButton()->setObjectName(QStringLiteral("dailySummaryListBack"));
    connect(bar_, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });

    list_ = new LazyRowList(kRowHeight, body);
    list_->setObjectName(QStringLiteral("dailySummaryList"));
    column->addWidget(list_, 1);
    empty_ = new QLabel(body);
    empty_->setObjectName(QStringLiteral("dailySummaryListEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    column->addWidget(empty_, 1);

    followLanguage(this, [this] {
        bar_->setTitle(TranslationService::tr("summary_list"));
        refreshRows();
    });
    followTheme(this, [this] { refreshRows(); });
    if (controller_) {
        // Only the controller's change signal marks the list as loaded.
        connect(controller_, &ScheduleController::dailySummaryListChanged, this, [this] {
            loaded_ = true;
            refreshRows();
        });
        // Not awaited: the rows follow once the summaries are pulled.
        controller_->fetchSummaries();
    }
    // Shows what the controller already holds; the empty label is still blank here because loaded_
    // is false.
    refreshRows();
}

// After the controller's title, newlines become spaces and simplified() trims and collapses runs
// of whitespace, so the title fits one line. A controller title "Plan\n for  today" shows as "Plan
// for today".
QString DailySummaryListPage::rowTitle(const QString& summaryText) {
    QString title = ScheduleController::dailySummaryTitle(summaryText);
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return title.simplified();
}

void DailySummaryListPage::refreshRows() {
    const QList<DailySummary> summaries = controller_ ? controller_->dailySummaryList() : QList<DailySummary>();
    empty_->setText(loaded_ ? TranslationService::tr("summary_list_empty") : QString());
    empty_->setVisible(summaries.isEmpty());
    list_->setVisible(!summaries.isEmpty());
    // The summaries are captured by value, so rows built later, as they scroll into view, read the
    // list as it was at this refresh.
    list_->setRows(int(summaries.size()), [this, summaries](int index) -> QWidget* {
        const DailySummary& s = summaries.at(index);
        const auto updated = s.updatedTime();
        auto* row = new SummaryRow(rowTitle(s.summary()),
                                   updated ? updated->toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString());
        connect(row, &QAbstractButton::clicked, this, [this, index] { openRow(index); });
        return new ListItemDividerContainer(index, kRowHeight, row);
    });
}

// Read from the controller's current list, not from the one the rows captured.
QStringList DailySummaryListPage::rowTitles() const {
    QStringList out;
    if (!controller_) return out;
    for (const DailySummary& s : controller_->dailySummaryList()) out << rowTitle(s.summary());
    return out;
}

void DailySummaryListPage::openRow(int index) {
    // The index comes from a row built earlier, so it is checked against the list as it is now.
    if (!controller_ || index < 0 || index >= controller_->dailySummaryList().size()) return;
    const QString text = controller_->dailySummaryList().at(index).summary();
    // On the navigator this list is in; the schedule's when it is in none.
    const Navigator* nav = AppGetNavigation::navigatorOf(this);
    std::optional<int> id;
    // With neither navigator, id stays empty and to2 gets no navigator id.
    if (nav)
        id = nav->id();
    else if (AppGetNavigation::navigator(kScheduleNavigatorId))
        id = kScheduleNavigatorId;
    // The text is captured by value, so the summary page gets it even if the controller's list
    // changes before the page is built.
    AppGetNavigation::to2([text]() -> QWidget* { return new DailySummaryPage(text); }, id);
}
