/*
 * Builds the filter editor from TaskListController's filter list. Each group becomes a bold header
 * followed by a FilterGrid of TaskFilterCell buttons. A tap calls filterItemSwitch; the
 * controller's filterListChanged then drives rebuild(), which replaces every grid while keeping
 * the scroll position and the keyboard focus. The reset button asks before resetting. Leaving the
 * page, detected through the navigator's depthChanged signal, stores the layout once.
 */
#include "presentation/pages/task_list/task_filter_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/icons/icon_utils.h"
#include "core/translations/translation_service.h"
#include "presentation/pages/task_list/task_list_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/app_widgets.h"
#include "presentation/widgets/layout_utils.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/settings_page_frame.h"
#include "presentation/widgets/text_fit.h"
#include "presentation/widgets/view_palette.h"

namespace {

// Inset on each side of a cell within its slot, so neighbouring cards sit 20 px apart.
constexpr int kCellMargin = 10;

// Four cells a line, each 1.618 times as wide as high.
class FilterGrid : public QWidget {
public:
    // Height-for-width lets the enclosing layout give the grid exactly the height its lines need
    // at the current width.
    explicit FilterGrid(QWidget* parent) : QWidget(parent) {
        QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }
    // Cells are placed by hand in resizeEvent, not by a layout. Reparenting makes the grid own the
    // cell and delete it with itself.
    void add(QWidget* cell) {
        cells_ << cell;
        cell->setParent(this);
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    // The cell count is rounded up to whole lines. For example, 5 cells in 4 columns give 2 lines;
    // at w = 480 each cell is 120 wide and int(120 / 1.618) = 74 high, so the height is 148.
    int heightForWidth(int w) const override {
        const int lines = int((cells_.size() + TaskFilterPage::kColumns - 1) / TaskFilterPage::kColumns);
        return lines * int(cellWidth(w) / TaskFilterCell::kAspect);
    }
    QSize sizeHint() const override { return {480, heightForWidth(480)}; }

protected:
    // Slot positions use the fractional column width, so rounding does not add up along a line.
    // The margin is then taken off inside each slot.
    void resizeEvent(QResizeEvent*) override {
        const qreal w = cellWidth(width());
        const int h = int(w / TaskFilterCell::kAspect);
        for (int i = 0; i < cells_.size(); ++i) {
            const int col = i % TaskFilterPage::kColumns;
            const int line = i / TaskFilterPage::kColumns;
            cells_[i]->setGeometry(QRect(int(col * w), line * h, int(w), h)
                                       .adjusted(kCellMargin, kCellMargin, -kCellMargin, -kCellMargin));
        }
    }

private:
    static qreal cellWidth(int w) { return qreal(w) / TaskFilterPage::kColumns; }
    QList<QWidget*> cells_;
};

// The size is set in pixels, matching the cells' own 14 px text.
QLabel* boldLabel(const QString& text, int px, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(px);
    f.setBold(true);
    label->setFont(f);
    return label;
}

}  // namespace

// ---- cell --------------------------------------------------------------------------------------

TaskFilterCell::TaskFilterCell(const QString& groupId, const TaskFilterItemModel& item, QWidget* parent)
    : QAbstractButton(parent), groupId_(groupId), item_(item) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    const QString title = TranslationService::tr(item.title);
    setText(title);
    // A screen reader hears the trimmed mark after the title, such as "Title (+)", but only while
    // the mark is visible.
    setAccessibleName(markVisible() ? QStringLiteral("%1 (%2)").arg(title, mark().trimmed()) : title);
    setToolTip(title);
}

// In My List every entry shows " - " except the default entry, which has no mark because it can
// never be removed. In every other group the mark is " + ".
QString TaskFilterCell::mark() const {
    if (groupId_ == QLatin1String(TaskListController::kMyListId))
        return item_.id == QLatin1String(TaskListController::kDefaultEntryId) ? QString() : QStringLiteral(" - ");
    return QStringLiteral(" + ");
}

// Outside My List the " + " is hidden for an entry marked hidden, which is one that already sits
// in My List.
bool TaskFilterCell::markVisible() const {
    if (groupId_ == QLatin1String(TaskListController::kMyListId)) return !mark().isEmpty();
    return !item_.hidden;
}

void TaskFilterCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ViewPalette::card(this));
    p.drawRoundedRect(QRectF(rect()), 4, 4);
    // Focus is shown as a 1.5 px outline inset by 1 px, so the stroke is not clipped at the
    // widget's edge.
    if (hasFocus()) {
        p.setPen(QPen(ViewPalette::primary(this), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
    QFont f = font();
    f.setPixelSize(14);
    const QRectF box = QRectF(rect()).adjusted(6, 4, -6, -4);
    p.setPen(ViewPalette::onSurface(this));
    TextFit::draw(p, box, TextFit::fit(text(), f, box.size(), 2));
    const QString m = mark();
    if (m.isEmpty()) return;
    QColor color = groupId_ == QLatin1String(TaskListController::kMyListId) ? ViewPalette::onSurface(this)
                                                                            : ViewPalette::primary(this);
    // A mark that is not visible is still drawn, but in a transparent colour, so nothing shows.
    if (!markVisible()) color = Qt::transparent;
    QFont mf = font();
    mf.setPixelSize(14);
    mf.setBold(true);
    p.setFont(mf);
    p.setPen(color);
    // The mark sits in the top trailing corner: right for left-to-right text, left for
    // right-to-left.
    const Qt::Alignment corner = (layoutDirection() == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop;
    p.drawText(QRectF(rect()).adjusted(2, 0, -2, 0), int(corner), m);
}

// ---- page --------------------------------------------------------------------------------------

TaskFilterPage::TaskFilterPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("taskFilterPage"));
    // The frame supplies the title bar, the scroll area and the content layout that rebuild()
    // fills.
    auto* frame = new SettingsPageFrame(this, TranslationService::tr("all_list"));
    scroll_ = frame->scrollArea();
    body_ = frame->body();
    content_ = frame->content();
    PageTitleBar* bar = frame->titleBar();
    connect(bar, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
    reset_ = new QToolButton(bar);
    reset_->setObjectName(QStringLiteral("taskFilterReset"));
    reset_->setAutoRaise(true);
    reset_->setIcon(IconUtils::icon(QStringLiteral("settings_backup_restore"), ViewPalette::onSurface(this), 22));
    reset_->setIconSize(QSize(22, 22));
    reset_->setToolTip(TranslationService::tr("reset"));
    reset_->setAccessibleName(TranslationService::tr("reset"));
    connect(reset_, &QToolButton::clicked, this, &TaskFilterPage::askReset);
    bar->setTrailing(reset_);
    // Built after the rows' scroll area; the keyboard still reaches it
    // straight after the back button.
    QWidget::setTabOrder(bar->backButton(), reset_);

    // Every change of the layout, wherever it comes from, rebuilds the grids.
    connect(&TaskListController::self(), &TaskListController::filterListChanged, this, &TaskFilterPage::rebuild);
    rebuild();
}

void TaskFilterPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The hook is made at most once. navigatorOf gives null until the page sits in a navigator,
    // and then the next show tries again.
    if (watching_) return;
    Navigator* nav = AppGetNavigation::navigatorOf(this);
    if (!nav) return;
    watching_ = true;
    // Leaving the page (its navigator takes it off) stores what was changed
    // on it, and the list screen takes its new tabs. A navigator going away
    // with the application stores nothing.
    connect(nav, &Navigator::depthChanged, this, [this, nav] {
        // The page counts as left once its navigator no longer holds it. left_ limits the save to
        // one even when the depth keeps changing.
        if (left_ || nav->indexOf(this) >= 0) return;
        left_ = true;
        // Storing also makes the controller reload the layout and build a new tab controller.
        TaskListController::self().saveTaskFilterState();
    });
}

// Linear lookup over the current cells. It gives null for an entry not shown, and the pointer is
// only good until the next rebuild.
TaskFilterCell* TaskFilterPage::cell(const QString& groupId, const QString& entryId) const {
    for (TaskFilterCell* c : cells_)
        if (c->groupId() == groupId && c->item().id == entryId) return c;
    return nullptr;
}

void TaskFilterPage::askReset() {
    AppDialog::Options options;
    // The reset runs only on confirmation. The controller then drops the stored layout and
    // reloads, and this page hears of it through filterListChanged.
    options.onConfirm = [] { TaskListController::self().resetTaskFilterState(); };
    AppWidgets::showAppDialog(TranslationService::tr("cancel"), TranslationService::tr("reset"),
                              TranslationService::tr("reset_my_list"), options, this);
}

void TaskFilterPage::rebuild() {
    // A tap rebuilds the grids: the view stays where it was and the keyboard
    // on the tapped entry (its cell in its group when it left My List).
    const int scrolled = scroll_->verticalScrollBar()->value();
    QString focusedEntry;
    for (TaskFilterCell* c : cells_)
        if (c->hasFocus()) focusedEntry = c->item().id;
    // Focus moves to the page first, so it does not jump to an unrelated widget when the focused
    // cell is removed.
    if (!focusedEntry.isEmpty()) setFocus(Qt::OtherFocusReason);
    clearLayout(content_);
    cells_.clear();
    for (const TaskFilterModel& group : TaskListController::self().filterList()) {
        auto* header = boldLabel(TranslationService::tr(group.header), 16, body_);
        header->setContentsMargins(4, 16, 4, 4);
        content_->addWidget(header);
        auto* grid = new FilterGrid(body_);
        for (const TaskFilterItemModel& item : group.items) {
            // The cell has no parent until grid->add reparents it.
            auto* c = new TaskFilterCell(group.id, item);
            // The ids are captured by value, so the handler does not rely on the cell or on the
            // item it was built from.
            connect(c, &QAbstractButton::clicked, this, [groupId = group.id, entryId = item.id] {
                TaskListController::self().filterItemSwitch(groupId, entryId);
            });
            grid->add(c);
            cells_ << c;
        }
        content_->addWidget(grid);
    }
    // The stretch keeps the grids at the top when they are shorter than the view.
    content_->addStretch(1);
    QPointer<TaskFilterPage> self(this);
    // Queued so it runs after the new widgets are laid out and the scroll range covers them again.
    // The QPointer drops the call if the page was deleted first.
    QMetaObject::invokeMethod(
        this,
        [self, scrolled, focusedEntry] {
            if (!self) return;
            self->scroll_->verticalScrollBar()->setValue(scrolled);
            if (focusedEntry.isEmpty()) return;
            // A cell outside My List is preferred. An entry tapped in My List is removed from it,
            // so focus goes to the entry's cell in its own group; a My List cell is used only when
            // no such cell exists.
            for (TaskFilterCell* c : self->cells_)
                if (c->item().id == focusedEntry && c->groupId() != QLatin1String(TaskListController::kMyListId)) {
                    c->setFocus(Qt::OtherFocusReason);
                    return;
                }
            for (TaskFilterCell* c : self->cells_)
                if (c->item().id == focusedEntry) {
                    c->setFocus(Qt::OtherFocusReason);
                    return;
                }
        },
        Qt::QueuedConnection);
}
