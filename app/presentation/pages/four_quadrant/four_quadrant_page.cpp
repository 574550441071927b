/*
 * Builds the four-quadrant board page: a title bar, a board made through DragAndDropLists and a
 * function bar holding the filter tools and the add button. rebuildPage replaces the board and bar
 * when the board's shape, function style or language changes. buildLists, called back by
 * DragAndDropLists, reads the levels and lists from the controller and makes the panels, title
 * strips or fan titles, and the centre button. Rows are made lazily: each quadrant first gets
 * those that fit its estimated height, and the rest come on scroll, resize or focus, with reserved
 * height standing in for them meanwhile. When the controller publishes new lists, rebuildBoard
 * reuses the unchanged rows in place where it can, otherwise rebuilds, and then restores the
 * focus.
 */
#include "presentation/pages/four_quadrant/four_quadrant_page.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

#include "core/icons/icon_utils.h"
#include "core/log/log.h"
#include "core/theme/app_style.h"
#include "core/theme/theme_controller.h"
#include "core/get/get.h"
#include "core/translations/translation_service.h"
#include "data/providers/storage_controller.h"
#include "presentation/pages/four_quadrant/board_stack.h"
#include "presentation/pages/four_quadrant/center_button.h"
#include "presentation/pages/four_quadrant/fan_title.h"
#include "presentation/pages/four_quadrant/floating_board.h"
#include "presentation/pages/four_quadrant/four_quadrant_controller.h"
#include "presentation/pages/four_quadrant/four_quadrant_function_widget.h"
#include "presentation/pages/four_quadrant/four_quadrant_setting_page.h"
#include "presentation/pages/four_quadrant/four_quadrant_task_item.h"
#include "presentation/pages/four_quadrant/function_bar.h"
#include "presentation/pages/four_quadrant/quadrant_panel.h"
#include "presentation/pages/four_quadrant/title_strip.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/task_details_opener.h"
#include "presentation/widgets/circle_button.h"
#include "presentation/widgets/drag_list/drag_and_drop_list_wrapper.h"
#include "presentation/widgets/drag_list/drag_and_drop_lists.h"
#include "presentation/widgets/task/done_earlier_text.h"
#include "presentation/widgets/store_failure_toast.h"
#include "presentation/widgets/task/quadrant_levels.h"
#include "presentation/widgets/task/tomato_bridge.h"
#include "presentation/widgets/toast_utils.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/page_title_bar.h"

namespace {

// The keys are indexed by toIndex(level), so their order follows the levels' index order.
const char* const kAdviceKeys[4] = {"do_it_now", "do_it_planning", "do_it_authorize", "do_it_reduce"};

// Where each position's inner corner is (the corner at the centre point).
Qt::Alignment innerCorner(int position) {
    // Positions run row by row: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right. Each inner
    // corner faces the centre, and any other value is treated as 3.
    switch (position) {
    case 0: return Qt::AlignBottom | Qt::AlignRight;
    case 1: return Qt::AlignBottom | Qt::AlignLeft;
    case 2: return Qt::AlignTop | Qt::AlignRight;
    default: return Qt::AlignTop | Qt::AlignLeft;
    }
}

}  // namespace

FourQuadrantPage::FourQuadrantPage(bool showAppBar, QWidget* parent)
    : QWidget(parent), showAppBar_(showAppBar), controller_(FourQuadrantController::self()) {
    Log::v(QStringLiteral(" four quadrant page"));
    const TabPageFrame frame = buildTabPageFrame(this, TranslationService::tr("task_four_quadrant"), showAppBar_);
    body_ = frame.body;
    column_ = frame.column;
    // With a title bar, its back button returns on this page's navigator, and a trailing gear
    // opens the settings.
    if (PageTitleBar* bar = frame.bar) {
        bar->setObjectName(QStringLiteral("fourQuadrantAppBar"));
        connect(bar, &PageTitleBar::backClicked, this, [this] { AppGetNavigation::back2(this); });
        auto* settings = new QToolButton(bar);
        settings->setObjectName(QStringLiteral("fourQuadrantAppBarSettings"));
        settings->setAutoRaise(true);
        settings->setIcon(IconUtils::icon(QStringLiteral("settings"), ViewPalette::onSurface(this), 22));
        settings->setAccessibleName(TranslationService::tr("four_quadrant_setting"));
        connect(settings, &QToolButton::clicked, this, [this] { openSettings(); });
        bar->setTrailing(settings);
        appBar_ = bar;
    }

    connect(&controller_, &FourQuadrantController::fourQuadrantMapChanged, this, [this] { rebuildBoard(); });
    connect(&StorageController::self(), &StorageController::profileChanged, this, [this] {
        // What a saved setting changes on the page itself: the board's
        // shape and the language of its texts. The lists follow the
        // controller, the background its container and the colours the
        // theme; any other setting leaves the page as it was built.
        if (boardView_ && builtLanguage_ == TranslationService::language()) {
            const QuadrantConfig config = StorageController::self().profile()->quadrantConfig;
            // The board is kept only when the language and all of the direction, title style and
            // function style match what was built. The function style is checked against both the
            // value buildLists recorded and the one rebuildPage recorded.
            if (config.quadrantDirection == builtDirection_ && config.titleStyle == builtTitleStyle_ &&
                config.functionStyle == builtFunctionStyle_ && config.functionStyle == functionStyle_)
                return;
        }
        rebuildPage();
    });
    // The rows take the theme's colours when they are made, so a new theme
    // rebuilds the board; it goes before the restyle, which then has only a
    // fraction of the window's widgets to polish (the board holds most).
    if (ThemeController* theme = Get::find<ThemeController>()) {
        // The board goes before the new theme is applied. themeApplied then finds no board and
        // builds the page again.
        connect(theme, &ThemeController::aboutToApply, this, [this] { dropBoard(); });
        connect(theme, &ThemeController::themeApplied, this, [this] {
            if (!boardView_) rebuildPage();
        });
    }
    rebuildPage();
}

QList<TaskLevel> FourQuadrantPage::levelsFor(QuadrantDirection direction) { return ::quadrantLevels(direction); }

// Maps the direction to the angle the centre button reads, a quarter turn per corner: leftTop 0,
// rightTop π/2, rightBottom π, leftBottom 3π/2. The final return covers any value outside these.
qreal FourQuadrantPage::angleFor(QuadrantDirection direction) {
    switch (direction) {
    case QuadrantDirection::leftTop: return 0;
    case QuadrantDirection::rightTop: return M_PI / 2;
    case QuadrantDirection::leftBottom: return 3 * M_PI / 2;
    case QuadrantDirection::rightBottom: return M_PI;
    }
    return 0;
}

// Each fan line's width is twice the smaller of two half-widths. One is its near distance less the
// inset times √2, kept off the straight sides. The other is the arc's half-chord at its far
// distance. Neither goes below zero. For a side of 65: the radius is 63, and the outer line spans
// 42 to 54. That gives min(37.8, 32.4) ≈ 65 wide. The inner line spans 30 to 42, which gives
// min(25.8, 47.0) ≈ 51.
QList<FourQuadrantPage::FanLine> FourQuadrantPage::fanLines(qreal side) {
    const qreal radius = side - 2;
    const qreal inset = 3;  // from the straight sides
    const auto chord = [&](qreal nearD, qreal farD) {
        const qreal bySides = nearD - inset * M_SQRT2;
        const qreal byArc = farD < radius ? std::sqrt(radius * radius - farD * farD) : 0;
        return 2 * std::max<qreal>(0, std::min(bySides, byArc));
    };
    // Where the two chords together are widest (about 65 and 51 for a side
    // of 65), one 10 px line each.
    const qreal lineHeight = 12;
    // The outer line's far edge scales with the side at 54/65, and each line sits 12 px inside the
    // one before it.
    const qreal outerFar = side * 54 / 65, outerNear = outerFar - lineHeight;
    const qreal innerFar = outerNear, innerNear = innerFar - lineHeight;
    return {{true, outerNear, outerFar, chord(outerNear, outerFar)},
            {false, innerNear, innerFar, chord(innerNear, innerFar)}};
}

QString FourQuadrantPage::quadrantTitle(TaskLevel level) {
    return AppStyle::getName(level) + "(" + quadrantAdvice(level) + ")";
}

QString FourQuadrantPage::quadrantAdvice(TaskLevel level) { return TranslationService::tr(kAdviceKeys[toIndex(level)]); }

// A function bar no longer in the body belongs to a floating board and goes with it. Only a bar
// still in the body is deleted on its own.
void FourQuadrantPage::dropBoard() {
    // Nothing of the board runs at a theme change (it comes from the
    // settings or the desktop), so it can go at once.
    if (functionBar_ && functionBar_->parent() == body_) delete functionBar_;
    delete boardView_;
}

// The style and language are recorded first; the profile handler compares against them later.
void FourQuadrantPage::rebuildPage() {
    const QuadrantConfig config = StorageController::self().profile()->quadrantConfig;
    functionStyle_ = config.functionStyle;
    builtLanguage_ = TranslationService::language();
    // The old board and bar leave the column and are hidden at once, and are deleted at the next
    // event-loop pass.
    if (boardView_) {
        column_->removeWidget(boardView_);
        boardView_->hide();
        boardView_->deleteLater();
    }
    if (functionBar_ && functionBar_->parent() == body_) {
        column_->removeWidget(functionBar_);
        functionBar_->hide();
        functionBar_->deleteLater();
    }
    MoveController* move = controller_.moveController();
    // A drop hands the controller the lists and levels exactly as this page shows them. A refused
    // write is reported through showStoreFailure. The third callback is left empty.
    dragLists_ = new DragAndDropLists([this](const DragAndDropBuilderParameters& p) { return buildLists(p); },
                                      [this](int oldItem, int oldList, int newItem, int newList) {
                                          showStoreFailure(controller_.onItemReorder(oldItem, oldList, newItem,
                                                                                     newList, quadrantLists_,
                                                                                     quadrantLevels_),
                                                           this);
                                      },
                                      [](int, int) {}, body_);
    dragLists_->setObjectName(QStringLiteral("fourQuadrantDragLists"));
    QWidget* bar = buildFunctionBar(config.functionStyle);
    // In the DEFAULT style the board and bar stack in the column, with the bar below. Other styles
    // wrap both in a FloatingBoard driven by the move controller.
    if (config.functionStyle == QuadrantFunctionStyle::DEFAULT) {
        boardView_ = dragLists_.data();
        column_->addWidget(dragLists_, 1);
        column_->addWidget(bar);
    } else {
        boardView_ = new FloatingBoard(dragLists_, bar, move);
        column_->addWidget(boardView_, 1);
    }
    // A name the view already carries is kept; an unnamed view is named here.
    boardView_->setObjectName(boardView_->objectName().isEmpty() ? QStringLiteral("fourQuadrantBoard")
                                                                 : boardView_->objectName());
}

QWidget* FourQuadrantPage::buildFunctionBar(QuadrantFunctionStyle style) {
    // In its place from the start: styled once (a floating board takes it over).
    auto* bar = new FunctionBar(style, controller_.moveController(), body_);
    auto* row = new QHBoxLayout(bar);
    // FLOAT gets 24 px side margins, the other styles 12 px.
    row->setContentsMargins(style == QuadrantFunctionStyle::FLOAT ? 24 : 12, 10,
                            style == QuadrantFunctionStyle::FLOAT ? 24 : 12, 6);
    row->setSpacing(10);
    auto* strip = new QScrollArea(bar);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip->viewport()->setAutoFillBackground(false);
    // Clear as every scroll area is by the application's sheet. Built in
    // the viewport it is shown in, so its buttons are styled once.
    functionWidget_ = new FourQuadrantFunctionWidget(false, strip->viewport());
    strip->setWidget(functionWidget_);
    row->addWidget(strip, 1);
    // Only the SIMPLE style has a bar settings button, so the pointer is reset for every other
    // style.
    barSettings_ = nullptr;
    if (style == QuadrantFunctionStyle::SIMPLE) {
        // The tools live on the settings page then; its way stays on the board.
        auto* settings = new CircleButton(QString(), bar);
        settings->setObjectName(QStringLiteral("fourQuadrantBarSettings"));
        auto* gear = new QLabel;
        gear->setAlignment(Qt::AlignCenter);
        gear->setPixmap(IconUtils::icon(QStringLiteral("settings"), ViewPalette::onSurface(this), 20).pixmap(20));
        gear->setAttribute(Qt::WA_TransparentForMouseEvents);
        settings->setChild(gear);
        settings->setAccessibleName(TranslationService::tr("four_quadrant_setting"));
        settings->setToolTip(TranslationService::tr("four_quadrant_setting"));
        connect(settings, &QAbstractButton::clicked, this, [this] { openSettings(); });
        row->addWidget(settings);
        barSettings_ = settings;
    }
    auto* add = new CircleButton(QString(), bar);
    add->setObjectName(QStringLiteral("fourQuadrantAddButton"));
    add->setColor(ViewPalette::primary(this));
    auto* face = new QLabel;
    face->setAlignment(Qt::AlignCenter);
    face->setPixmap(IconUtils::icon(QStringLiteral("add"), QColor(Qt::white), 20).pixmap(20));
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    add->setChild(face);
    add->setAccessibleName(TranslationService::tr("add"));
    // Opens the details page for a new task with no preset level; a title strip's add passes its
    // quadrant's level instead.
    connect(add, &QAbstractButton::clicked, this, [this] { openNewTask(std::nullopt); });
    row->addWidget(add);
    addButton_ = add;
    functionBar_ = bar;
    return bar;
}

// Without built lists there is no board to refresh; rebuildPage will build it.
void FourQuadrantPage::rebuildBoard() {
    if (!dragLists_) return;
    // A row that had the focus (Space ticked it, Delete removed it) is made
    // anew: the focus goes to its new self, else to the row now in its place.
    QString focusedId;
    int focusedPosition = -1;
    int focusedIndex = -1;
    // Walks up from the focused widget to a task row inside this page, and notes its id and its
    // position and index among the built rows.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        auto* row = qobject_cast<FourQuadrantTaskItem*>(w);
        if (!row || !isAncestorOf(row)) continue;
        focusedId = row->task().objectId();
        for (int position = 0; position < 4 && focusedPosition < 0; ++position) {
            const int index = int(rows(position).indexOf(row));
            if (index >= 0) {
                focusedPosition = position;
                focusedIndex = index;
            }
        }
        break;
    }
    QPointer<QWidget> focused = QApplication::focusWidget();
    // A reuse in place is tried first; only when it declines is the whole board rebuilt.
    if (!reloadInPlace()) dragLists_->rebuild();
    // Nothing more is done when no row had the focus or the focused widget kept it.
    if (focusedPosition < 0 || (focused && focused->hasFocus())) return;
    for (int position = 0; position < quadrantLists_.size(); ++position) {
        const int index = int(quadrantLists_[position].indexOf(focusedId));
        if (index < 0) continue;
        focusRow(position, index);
        return;
    }
    // If the id is gone, the row now at the same index gets the focus, clamped to the quadrant's
    // end. For example, index 5 in a quadrant now of 3 rows focuses row 2.
    const int left = int(quadrantLists_.value(focusedPosition).size());
    if (left > 0) {
        focusRow(focusedPosition, std::min(focusedIndex, left - 1));
    } else if (QWidget* p = panel(focusedPosition)) {
        // An emptied quadrant: its list keeps the focus in the board.
        if (auto* wrapper = p->findChild<DragAndDropListWrapper*>()) wrapper->scrollArea()->setFocus(Qt::OtherFocusReason);
    }
}

bool FourQuadrantPage::reloadInPlace() {
    // The reuse needs a built stack, four levels and four lists, and the same direction, title
    // style and function style as were built.
    if (!boardStack_ || quadrantLevels_.size() != 4 || quadrantLists_.size() != 4) return false;
    const QuadrantConfig config = StorageController::self().profile()->quadrantConfig;
    if (config.quadrantDirection != builtDirection_ || config.titleStyle != builtTitleStyle_ ||
        config.functionStyle != builtFunctionStyle_)
        return false;
    QList<EventList> lists;
    for (int position = 0; position < 4; ++position) {
        const RowColumn& column = rowColumns_[position];
        const EventList list = controller_.listOf(quadrantLevels_[position]);
        const EventList& was = quadrantLists_[position];
        const int shown = std::min<int>(list.size(), rowLimit_[position]);
        // Each quadrant must also keep its empty or non-empty state and whether it needs a "more"
        // entry, since both were fixed when its panel and list were made. One mismatch sends the
        // whole board to a rebuild.
        if (!column.wrapper || list.isEmpty() != was.isEmpty() || (shown < list.size()) != (column.shown < was.size()))
            return false;
        lists.append(list);
    }
    for (int position = 0; position < 4; ++position) {
        RowColumn& column = rowColumns_[position];
        const EventList was = quadrantLists_[position];
        quadrantLists_[position] = lists[position];
        const EventList& list = quadrantLists_[position];
        const auto children = column.wrapper->list()->children;
        QHash<QString, int> builtAt;
        // Maps each built row's id to its old index so the new list can find its previous row.
        for (int i = 0; i < column.built; ++i) builtAt.insert(was.objectId(i), i);
        const int shown = std::min<int>(list.size(), rowLimit_[position]);
        const int built = std::min(column.built, shown);
        QList<std::shared_ptr<DragAndDropItem>> items;
        for (int i = 0; i < built; ++i) {
            // The same stored event (its decoded copy is shared while the
            // record is unchanged), done or not as before.
            const auto at = builtAt.constFind(list.objectId(i));
            // A row is reused only when the new list holds the very same decoded copy at that id,
            // with the same completion. For example, an event moved from index 3 to 1 keeps its
            // widget, while an edited or ticked one gets a new row.
            const bool same = at != builtAt.cend() && &was[*at] == &list[i] && was.isCompleted(*at) == list.isCompleted(i);
            items.append(same ? children[*at] : makeRow(position, i));
        }
        // The previously built rows are swapped for this list of kept and new ones, which may be
        // shorter if fewer are shown now.
        column.wrapper->replaceItems(column.built, items);
        column.built = built;
        column.shown = shown;
        if (shown < list.size()) {
            // The "more" entry is the list's last child; its count of hidden events is updated.
            if (auto* more = qobject_cast<QToolButton*>(column.wrapper->list()->children.last()->child))
                more->setText(QStringLiteral("\u2026 %1").arg(list.size() - shown));
        }
        // Tab order follows the rows' new top-to-bottom order.
        for (int i = 1; i < built; ++i) QWidget::setTabOrder(items[i - 1]->child, items[i]->child);
        // Then it builds as many rows as the view needs and re-reserves the height of the rest.
        buildRows(position, std::min(shown, rowsInView(position)));
        reserveRows(position);
    }
    return true;
}

void FourQuadrantPage::focusRow(int position, int index) {
    // Rows up to the index are built first, so a row not yet made can still take the focus.
    buildRows(position, index + 1);
    const QList<FourQuadrantTaskItem*> built = rows(position);
    if (index < built.size()) built[index]->setFocus(Qt::OtherFocusReason);
}

QWidget* FourQuadrantPage::buildStrip(int position, bool footer) {
    return new TitleStrip(position, quadrantLevels_[position], footer,
                          [this, level = quadrantLevels_[position]] { openNewTask(level); });
}

FourQuadrantObject FourQuadrantPage::buildLists(const DragAndDropBuilderParameters& parameters) {
    const QuadrantConfig config = StorageController::self().profile()->quadrantConfig;
    // The levels, angle and built styles recorded here are what reloadInPlace and the profile
    // handler compare against later.
    quadrantLevels_ = levelsFor(config.quadrantDirection);
    axisAngle_ = angleFor(config.quadrantDirection);
    builtDirection_ = config.quadrantDirection;
    builtTitleStyle_ = config.titleStyle;
    builtFunctionStyle_ = config.functionStyle;
    quadrantLists_.clear();
    for (TaskLevel level : quadrantLevels_) quadrantLists_.append(controller_.listOf(level));

    MoveController* move = controller_.moveController();
    // Made inside the view it goes into, as every part below is made inside
    // its own parent.
    auto* stack = new BoardStack(
        move, [this] { return fanSize_; }, parameters.view);
    FourQuadrantObject built;
    built.stack = stack;
    QList<QWidget*> panels;
    QList<QWidget*> fans;
    for (int position = 0; position < 4; ++position) {
        auto list = std::make_shared<DragAndDropList>();
        if (config.titleStyle == QuadrantTitleStyle::TOP) list->header = buildStrip(position, false);
        if (config.titleStyle == QuadrantTitleStyle::BOTTOM) list->lastTarget = buildStrip(position, true);
        const EventList& tasks = quadrantLists_[position];
        // Rows are capped at rowLimit_ and built first only as far as the view needs. For example,
        // with a limit of 100, 300 events and 8 rows in view, 8 are built now, 92 later, and the
        // "more" entry reads "… 200".
        const int shown = std::min<int>(tasks.size(), rowLimit_[position]);
        const int first = std::min(shown, rowsInView(position));
        for (int i = 0; i < first; ++i) list->children.append(makeRow(position, i));
        if (shown < tasks.size()) {
            auto* more = new QToolButton();
            more->setObjectName(QStringLiteral("moreRows%1").arg(position));
            more->setAutoRaise(true);
            more->setToolButtonStyle(Qt::ToolButtonTextOnly);
            more->setText(QStringLiteral("\u2026 %1").arg(tasks.size() - shown));
            more->setMinimumHeight(36);
            connect(more, &QToolButton::clicked, this, [this, position] {
                // Each press raises this quadrant's cap by kRowBatch and refreshes the board.
                rowLimit_[position] += kRowBatch;
                rebuildBoard();
            });
            auto item = std::make_shared<DragAndDropItem>();
            item->child = more;
            item->canDrag = false;
            list->children.append(item);
        }
        built.lists.append(list);
        auto* panel = new QuadrantPanel(position, quadrantLevels_[position], quadrantLists_[position].isEmpty(), stack);
        auto* wrapper = new DragAndDropListWrapper(list, parameters, panel);
        panel->setList(wrapper);
        RowColumn& column = rowColumns_[position];
        column.wrapper = wrapper;
        column.viewport = wrapper->scrollArea()->viewport();
        column.built = first;
        column.shown = shown;
        if (first < shown) {
            // The resize filter and the scroll handler are attached only to quadrants that still
            // have rows to build.
            column.viewport->installEventFilter(this);
            // A scroll toward the rows not built yet builds them at once; a
            // scroll to the end of the built ones goes on to the real end.
            QScrollBar* bar = wrapper->scrollArea()->verticalScrollBar();
            connect(bar, &QScrollBar::valueChanged, this,
                    [this, position, bar, w = QPointer<DragAndDropListWrapper>(wrapper)](int value) {
                        // A handler left on an old board's scroll bar does nothing once its
                        // wrapper is gone or replaced.
                        if (!w || rowColumns_[position].wrapper != w) return;
                        RowColumn& column = rowColumns_[position];
                        if (column.built >= column.shown) return;
                        // The end is judged before the new rows lengthen the list. Position 0 does
                        // not count, so an unscrolled list that is too short to scroll is not
                        // pushed to the bottom.
                        const bool atEnd = value > 0 && value == bar->maximum();
                        buildRows(position, column.shown);
                        if (atEnd) bar->setValue(bar->maximum());
                    });
        }
        // The bottom quadrants of a non-default board leave room below for the floating function
        // view.
        if (position >= 2 && config.functionStyle != QuadrantFunctionStyle::DEFAULT)
            panel->setBottomRoom(int(MoveController::kFunctionViewHeight));
        panels << panel;
        if (config.titleStyle == QuadrantTitleStyle::CENTER)
            fans << new FanTitle(
                position, quadrantLevels_[position], [move, position] { move->moveToEdge(innerCorner(position)); },
                stack);
    }
    auto* button = new CenterButton(
        move, [this] { return axisAngle_; }, [this] { toggleFanSize(); }, stack);
    stack->setParts(panels, fans, button);
    boardStack_ = stack;
    // Each quadrant reserves the height of its unbuilt rows, so the scroll range matches the full
    // list.
    for (int position = 0; position < 4; ++position) reserveRows(position);
    return built;
}

std::shared_ptr<DragAndDropItem> FourQuadrantPage::makeRow(int position, int index) {
    const EventList& tasks = quadrantLists_[position];
    auto* row = new FourQuadrantTaskItem(tasks[index]);
    connect(row, &FourQuadrantTaskItem::tapped, this, &FourQuadrantPage::onRowTapped);
    connect(row, &FourQuadrantTaskItem::checkPressed, this, &FourQuadrantPage::onCheckPressed);
    connect(row, &FourQuadrantTaskItem::tomatoRequested, this, &FourQuadrantPage::onTomatoAction);
    connect(row, &FourQuadrantTaskItem::deleteRequested, this, &FourQuadrantPage::onDeleteAction);
    connect(row, &FourQuadrantTaskItem::moveRequested, this, &FourQuadrantPage::moveByKeyboard);
    auto item = std::make_shared<DragAndDropItem>();
    item->child = row;
    // A done row cannot be dragged; only open events are reordered.
    item->canDrag = !tasks.isCompleted(index);
    return item;
}

int FourQuadrantPage::rowsInView(int position) const {
    // The centre point splits the board; before the board was first laid
    // out it sits in the middle of the window the board opens in, which is
    // taller than the board, so the estimate errs on the side of more rows.
    const MoveController* move = controller_.moveController();
    // The height is estimated from the centre point and the board size: the top quadrants span up
    // to the centre, the bottom ones the rest. For example, with a centre at 300, a board of 800
    // and 50 px rows, the top gets 6 rows and the bottom 10, each plus kRowMargin.
    const qreal centre = move->centerY();
    const qreal board = move->boardSize().isEmpty() ? 2 * centre : move->boardSize().height();
    const qreal height = std::max<qreal>(0, position < 2 ? centre : board - centre);
    return int(std::ceil(height / FourQuadrantTaskItem::kHeight)) + kRowMargin;
}

void FourQuadrantPage::buildRows(int position, int count) {
    RowColumn& column = rowColumns_[position];
    if (!column.wrapper) return;
    // Rows are never built beyond the shown count; a count already reached adds nothing.
    count = std::min(count, column.shown);
    const auto& children = column.wrapper->list()->children;
    bool added = false;
    while (column.built < count) {
        const int index = column.built;
        std::shared_ptr<DragAndDropItem> item = makeRow(position, index);
        QWidget* row = item->child;
        // Before the "more" entry, if any: the drop indexes stay those of
        // the quadrant's list.
        column.wrapper->insertItem(index, item);
        ++column.built;
        // A widget made now would come last in the window's tab order;
        // it goes after the row above it.
        if (index > 0 && children[index - 1]->child) QWidget::setTabOrder(children[index - 1]->child, row);
        added = true;
    }
    // Laid out now rather than at the next pass, so a scroll that asked
    // for the rows shows them in place and they are where they belong;
    // setting the resizable flag again has the scroll area measure its
    // content and set its range at once.
    if (added) {
        reserveRows(position);
        QScrollArea* scroll = column.wrapper->scrollArea();
        QCoreApplication::sendPostedEvents(scroll->widget(), QEvent::LayoutRequest);
        scroll->setWidgetResizable(true);
    }
}

void FourQuadrantPage::finishRows() {
    // Builds every quadrant up to its shown count.
    for (int position = 0; position < 4; ++position) buildRows(position, rowColumns_[position].shown);
}

bool FourQuadrantPage::rowsPending() const {
    for (const RowColumn& column : rowColumns_)
        if (column.wrapper && column.built < column.shown) return true;
    return false;
}

void FourQuadrantPage::reserveRows(int position) {
    const RowColumn& column = rowColumns_[position];
    // The reserved height stands in for the unbuilt rows. For example, 20 pending rows reserve 20
    // × kHeight.
    if (column.wrapper) column.wrapper->reserveHeight((column.shown - column.built) * FourQuadrantTaskItem::kHeight);
}

bool FourQuadrantPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        // A quadrant taller than estimated (a larger window, a moved
        // centre) gets the rows for its real height before it paints.
        for (int position = 0; position < 4; ++position) {
            RowColumn& column = rowColumns_[position];
            if (column.viewport != watched || column.built >= column.shown) continue;
            // The rows are counted from the viewport's real height, rounded up, plus the margin.
            const int rows = int(std::ceil(qreal(column.viewport->height()) / FourQuadrantTaskItem::kHeight));
            buildRows(position, rows + kRowMargin);
        }
    }
    // The event is passed on whatever is built, so the viewport still handles its resize.
    return QWidget::eventFilter(watched, event);
}

QWidget* FourQuadrantPage::centerButton() const {
    return dragLists_ ? dragLists_->findChild<QWidget*>(QStringLiteral("fourQuadrantCenterButton")) : nullptr;
}

QWidget* FourQuadrantPage::panel(int position) const {
    return dragLists_ && dragLists_->stack()
               ? dragLists_->stack()->findChild<QWidget*>(QStringLiteral("quadrantPanel%1").arg(position))
               : nullptr;
}

QWidget* FourQuadrantPage::fanTitle(int position) const {
    return dragLists_ && dragLists_->stack()
               ? dragLists_->stack()->findChild<QWidget*>(QStringLiteral("fanTitle%1").arg(position))
               : nullptr;
}

QWidget* FourQuadrantPage::titleStrip(int position) const {
    QWidget* p = panel(position);
    if (!p) return nullptr;
    if (auto* w = p->findChild<QWidget*>(QStringLiteral("headerStrip%1").arg(position))) return w;
    return p->findChild<QWidget*>(QStringLiteral("footerStrip%1").arg(position));
}

QList<FourQuadrantTaskItem*> FourQuadrantPage::rows(int position) const {
    // Out-of-range positions and quadrants without a panel or list give an empty list.
    if (position < 0 || position >= 4 || !panel(position)) return {};
    const RowColumn& column = rowColumns_[position];
    if (!column.wrapper) return {};
    // The list's entries, top to bottom (rows taken out wait there for
    // their deletion).
    QList<FourQuadrantTaskItem*> out;
    for (const auto& item : column.wrapper->list()->children)
        if (auto* row = qobject_cast<FourQuadrantTaskItem*>(item->child)) out.append(row);
    return out;
}

void FourQuadrantPage::toggleFanSize() {
    // fanSize_ alternates between 0 and kFanSize: from 0 it becomes kFanSize, and from kFanSize it
    // becomes 0.
    fanSize_ = std::abs(kFanSize - fanSize_);
    if (dragLists_ && dragLists_->stack()) static_cast<BoardStack*>(dragLists_->stack())->relayout();
}

std::optional<int> FourQuadrantPage::navigatorId() const { return AppGetNavigation::idOf(this, kNavigatorId); }

void FourQuadrantPage::openSettings() {
    AppGetNavigation::to2([] { return new FourQuadrantSettingPage; }, navigatorId());
}

void FourQuadrantPage::openNewTask(std::optional<TaskLevel> level) {
    TaskDetailsOpener::open(std::nullopt, level, std::nullopt, navigatorId());
}

void FourQuadrantPage::moveByKeyboard(const Task& task, int step) {
    // Keyboard moves go through the same reorder as a drop, within one quadrant, with the page's
    // shown lists and levels.
    for (int position = 0; position < quadrantLists_.size(); ++position) {
        const EventList& list = quadrantLists_[position];
        const int i = int(list.indexOf(task.objectId()));
        if (i < 0) continue;
        const int to = i + step;
        // Only among the open events, which come first.
        if (task.isCompleted() || to < 0 || to >= list.size() || list.isCompleted(to)) return;
        const QString id = task.objectId();
        if (showStoreFailure(controller_.onItemReorder(i, position, to, position, quadrantLists_, quadrantLevels_),
                             this))
            return;
        // The rebuilt board may not have made the moved row yet.
        buildRows(position, to + 1);
        for (FourQuadrantTaskItem* row : rows(position))
            if (row->task().objectId() == id) row->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void FourQuadrantPage::onRowTapped(const Task& task) {
    // While a tomato task is being picked, a tap starts the tomato with this task and goes back
    // instead of opening its details.
    if (TomatoBridge::isSelectingTomatoTask()) {
        TomatoBridge::setSelectingTomatoTask(false);
        TomatoBridge::startTomato(task);
        AppGetNavigation::back2();
        return;
    }
    TaskDetailsOpener::open(task, std::nullopt, std::nullopt, navigatorId());
}

void FourQuadrantPage::onCheckPressed(const Task& task) {
    // A task done earlier is not toggled back; a toast tells when it was done.
    if (task.isCompleted() && task.isBeforeCompleted()) {
        ToastUtils::showToast(doneEarlierText(task), ToastUtils::kDefaultToastMs, this);
        return;
    }
    Task changed = task;
    changed.setCompleted(!task.isCompleted());
    // The board shows the stored state either way; a refused write is told.
    showStoreFailure(controller_.updateTask(changed), this);
}

void FourQuadrantPage::onTomatoAction(const Task& task) {
    // While a tomato is counting, a second one is not started and a toast says so.
    if (TomatoBridge::isCounting()) {
        ToastUtils::showToast(TranslationService::tr("tomato_clock_starting"), ToastUtils::kDefaultToastMs, this);
        return;
    }
    TomatoBridge::startTomato(task);
    AppGetNavigation::to2([] { return TomatoBridge::tomatoPage(); }, navigatorId());
}

// The delete goes to the recycle bin through the controller, and a refused write is reported.
void FourQuadrantPage::onDeleteAction(const Task& task) { showStoreFailure(controller_.deleteTask(task), this); }
