#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidgetAction>

#include "board_fixture.h"
#include "presentation/app/wiring.h"
#include "presentation/widgets/toast_utils.h"
#include "domain/user_controller.h"
#include "presentation/pages/four_quadrant/four_quadrant_function_widget.h"
#include "presentation/pages/four_quadrant/four_quadrant_page.h"
#include "presentation/pages/four_quadrant/four_quadrant_setting_page.h"
#include "presentation/pages/four_quadrant/four_quadrant_task_item.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/common_web_page.h"
#include "presentation/routes/placeholder_page.h"
#include "presentation/widgets/circle_button.h"
#include "presentation/widgets/drag_list/drag_and_drop_list_wrapper.h"
#include "presentation/widgets/loading_overlay.h"
#include "presentation/widgets/select_icon_button.h"
#include "presentation/widgets/view_palette.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_applier.h"
#include "core/theme/theme_controller.h"
#include "core/get/get.h"
#include <QScopeGuard>
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/window_caption_bar.h"
#include "support/file_faults.h"
#include "support/memory_theme.h"
#include <QVBoxLayout>

using boardtest::BoardFixture;

namespace {

struct Opened {
    std::optional<Task> task;
    std::optional<TaskLevel> level;
};

QStringList names(const QList<FourQuadrantTaskItem*>& rows) {
    QStringList out;
    for (auto* r : rows) out << r->task().name();
    return out;
}

void setConfig(const std::function<void(QuadrantConfig&)>& change) {
    auto profile = StorageController::self().profile();
    change(profile->quadrantConfig);
    StorageController::self().setProfile(profile);
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// How many rows each quadrant had when its panel was first painted.
struct RowsAtFirstPaint : QObject {
    explicit RowsAtFirstPaint(FourQuadrantPage* page) : page_(page) {
        for (int p = 0; p < 4; ++p) page->panel(p)->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        for (int p = 0; p < 4; ++p)
            if (e->type() == QEvent::Paint && o == page_->panel(p) && counts[p] < 0)
                counts[p] = int(page_->rows(p).size());
        return false;
    }
    int counts[4] = {-1, -1, -1, -1};

private:
    FourQuadrantPage* page_;
};

}  // namespace

class FourQuadrantPageTest : public QObject {
    Q_OBJECT
    BoardFixture f_;
    QList<Opened> opened_;
    std::unique_ptr<Navigator> nav_;
    FourQuadrantPage* page_ = nullptr;

    // The board on its navigator, 800 x 600.
    FourQuadrantPage* show() {
        page_ = new FourQuadrantPage(false);
        nav_ = std::make_unique<Navigator>(FourQuadrantPage::kNavigatorId, page_);
        nav_->resize(800, 600);
        nav_->show();
        if (!QTest::qWaitForWindowExposed(nav_.get())) return nullptr;
        settle();
        return page_;
    }

    // Scrolls a quadrant's list to its end, as a user reaching for the rows
    // below does; the rows left for later are made then.
    void scrollDown(int position) {
        QScrollBar* bar = page_->panel(position)->findChild<QScrollArea*>()->verticalScrollBar();
        bar->setValue(bar->maximum());
        settle();
    }

private slots:
    void init() {
        f_.setUp();
        opened_.clear();
        Get::putInstance(std::make_unique<TaskDetailsOpener::Editor>(TaskDetailsOpener::Editor{
            [this](std::optional<Task> t, std::optional<TaskLevel> l, std::optional<QDateTime>) -> QWidget* {
                opened_ << Opened{t, l};
                return new PlaceholderPage(QStringLiteral("task_details"));
            }}));
        setConfig([](QuadrantConfig& c) {
            c.quadrantDirection = QuadrantDirection::leftTop;
            c.titleStyle = QuadrantTitleStyle::SIMPLE;
        });
    }
    void cleanup() {
        ToastUtils::dismiss();
        nav_.reset();
        page_ = nullptr;
        f_.tearDown();
    }

    // The direction puts each level in its place and turns the axis.
    // clang-format off
    void directions_data() {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QStringList>("positions");  // event names at positions 0..3
        QTest::addColumn<qreal>("angle");
        QTest::newRow("leftTop") << 0 << QStringList{"IU", "INU", "NIU", "NINU"} << 0.0;
        QTest::newRow("rightTop") << 1 << QStringList{"INU", "IU", "NINU", "NIU"} << M_PI / 2;
        QTest::newRow("leftBottom") << 2 << QStringList{"NIU", "NINU", "IU", "INU"} << 3 * M_PI / 2;
        QTest::newRow("rightBottom") << 3 << QStringList{"NINU", "NIU", "INU", "IU"} << M_PI;
    }
    // clang-format on

    void directions() {
        QFETCH(int, direction);
        QFETCH(QStringList, positions);
        QFETCH(qreal, angle);
        setConfig([&](QuadrantConfig& c) { c.quadrantDirection = *fromIndex<QuadrantDirection>(direction); });
        f_.add("IU:0:0,INU:1:0,NIU:2:0,NINU:3:0");
        QVERIFY(show());
        QCOMPARE(page_->axisAngle(), angle);
        for (int p = 0; p < 4; ++p) QCOMPARE(names(page_->rows(p)), QStringList{positions[p]});
        // Panels meet at the centre point: 0 top left ... 3 bottom right.
        MoveController* m = f_.board().moveController();
        const QPoint c(int(m->centerX()), int(m->centerY()));
        QCOMPARE(page_->panel(0)->geometry().bottomRight() + QPoint(1, 1), c);
        QCOMPARE(page_->panel(3)->geometry().topLeft(), c);
        QCOMPARE(page_->panel(1)->geometry().bottomLeft() + QPoint(0, 1), c);
        QCOMPARE(page_->panel(2)->geometry().topRight() + QPoint(1, 0), c);
    }

    // What each title style shows and what its parts do.
    // clang-format off
    void titleStyles_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("fans");
        QTest::addColumn<int>("stripHeight");  // 0 for none
        QTest::newRow("SIMPLE") << 0 << false << 0;
        QTest::newRow("CENTER") << 1 << true << 0;
        QTest::newRow("TOP") << 2 << false << 30;
        QTest::newRow("BOTTOM") << 3 << false << 50;
    }
    // clang-format on

    void titleStyles() {
        QFETCH(int, style);
        QFETCH(bool, fans);
        QFETCH(int, stripHeight);
        setConfig([&](QuadrantConfig& c) { c.titleStyle = *fromIndex<QuadrantTitleStyle>(style); });
        f_.add("A:1:0");
        QVERIFY(show());
        for (int p = 0; p < 4; ++p) {
            QCOMPARE(page_->fanTitle(p) != nullptr, fans);
            QWidget* strip = page_->titleStrip(p);
            QCOMPARE(strip ? strip->height() : 0, stripHeight);
        }
        if (stripHeight) {
            QWidget* strip = page_->titleStrip(1);
            QWidget* title = strip->findChild<QWidget*>(QStringLiteral("stripTitle"));
            QVERIFY(title);
            QCOMPARE(title->accessibleName(), QStringLiteral("Imp. NOT Ugt.(Plan)"));
            // The footer acts as a whole; the header only through its icon.
            QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(5, 5));
            QCOMPARE(opened_.size(), stripHeight == 50 ? 1 : 0);
            QCOMPARE(nav_->depth(), 1 + int(opened_.size()));
            while (nav_->depth() > 1) nav_->pop();
            QTest::mouseClick(strip->findChild<QWidget*>(QStringLiteral("stripAdd")), Qt::LeftButton);
            QCOMPARE(opened_.size(), stripHeight == 50 ? 2 : 1);
            QVERIFY(!opened_.last().task);
            QCOMPARE(opened_.last().level, std::optional<TaskLevel>(TaskLevel::IMP_NO_UGT));
            QCOMPARE(nav_->depth(), 2);
            nav_->pop();
            settle();
        }
        if (fans) {
            // Tapping the top-left title gives that quadrant nearly the board.
            MoveController* m = f_.board().moveController();
            QWidget* fan = page_->fanTitle(0);
            QCOMPARE(fan->size(), QSize(65, 65));
            QTest::mouseClick(fan, Qt::LeftButton, {}, QPoint(30, 30));
            QCOMPARE(m->center(), QPointF(m->boardSize().width() - 65, m->boardSize().height() - 65));
            // The centre button hides and shows the titles.
            QTest::mouseClick(page_->centerButton(), Qt::LeftButton);
            QCOMPARE(page_->fanSize(), 0.0);
            QVERIFY(!fan->isVisible());
            QTest::mouseClick(page_->centerButton(), Qt::LeftButton);
            QCOMPARE(page_->fanSize(), 65.0);
            QVERIFY(fan->isVisible());
        }
    }

    // The centre handle never covers a strip's title or its add button,
    // wherever the user drags the centre.
    // clang-format off
    void stripsKeepClearOfTheHandle_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QPointF>("drag");  // moves of the centre point
        for (int style : {2, 3})
            for (const QPointF& d : {QPointF(0, 0), QPointF(-300, 0), QPointF(300, 0), QPointF(0, -400), QPointF(0, 400),
                                     QPointF(-137, 91)})
                QTest::addRow("%s %g,%g", style == 2 ? "TOP" : "BOTTOM", d.x(), d.y()) << style << d;
    }
    // clang-format on
    void stripsKeepClearOfTheHandle() {
        QFETCH(int, style);
        QFETCH(QPointF, drag);
        setConfig([&](QuadrantConfig& c) { c.titleStyle = *fromIndex<QuadrantTitleStyle>(style); });
        QVERIFY(show());
        f_.board().moveController()->move(drag);
        settle();
        QWidget* handle = page_->centerButton();
        QWidget* stack = page_->dragLists()->stack();
        const QRect handleRect(handle->mapTo(stack, QPoint()), handle->size());
        for (int p = 0; p < 4; ++p) {
            QWidget* strip = page_->titleStrip(p);
            QVERIFY(strip);
            for (QWidget* part : {strip->findChild<QWidget*>(QStringLiteral("stripTitle")),
                                  strip->findChild<QWidget*>(QStringLiteral("stripAdd"))}) {
                QVERIFY(part);
                const QRect partRect(part->mapTo(stack, QPoint()), part->size());
                QVERIFY2(!partRect.intersects(handleRect),
                         qPrintable(QStringLiteral("position %1: %2 at %3,%4 %5x%6 under the handle at %7,%8")
                                        .arg(p)
                                        .arg(part->objectName())
                                        .arg(partRect.x())
                                        .arg(partRect.y())
                                        .arg(partRect.width())
                                        .arg(partRect.height())
                                        .arg(handleRect.x())
                                        .arg(handleRect.y())));
            }
        }
    }

    // The last row of a full quadrant can be scrolled out from under the
    // floating bar.
    // clang-format off
    void theLastRowIsReachable_data() {
        QTest::addColumn<int>("functionStyle");
        QTest::newRow("DEFAULT") << 0;
        QTest::newRow("FLOAT") << 1;
        QTest::newRow("SIMPLE") << 2;
    }
    // clang-format on
    void theLastRowIsReachable() {
        QFETCH(int, functionStyle);
        setConfig([&](QuadrantConfig& c) {
            c.functionStyle = *fromIndex<QuadrantFunctionStyle>(functionStyle);
            c.titleStyle = QuadrantTitleStyle::TOP;
        });
        QStringList events;
        for (int i = 0; i < 20; ++i) events << QStringLiteral("E%1:3:%1").arg(i);
        f_.add(events.join(','));
        QVERIFY(show());
        QWidget* panel = page_->panel(3);
        auto* scroll = panel->findChild<QAbstractScrollArea*>();
        QVERIFY(scroll);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        settle();
        FourQuadrantTaskItem* last = page_->rows(3).last();
        QWidget* bar = page_->functionBar();
        const int rowBottom = last->mapTo(page_, QPoint(0, last->height())).y();
        const int visibleBottom = std::min(
            scroll->viewport()->mapTo(page_, QPoint(0, scroll->viewport()->height())).y(),
            bar->mapTo(page_, QPoint()).y());
        QVERIFY2(rowBottom <= visibleBottom, qPrintable(QStringLiteral("%1 > %2").arg(rowBottom).arg(visibleBottom)));
    }

    // A new theme rebuilds the board from its lists, whether or not a
    // profile is published after it: the rows made before it are gone (they
    // were not restyled first) and the new ones show the same events.
    void themeRebuildsTheBoard() {
        const auto restore = testsupport::useMemoryTheme();
        f_.add("A:0:0,B:0:1,X:3:0");
        QVERIFY(show());
        const QPointer<FourQuadrantTaskItem> before = page_->rows(0).value(0);
        QVERIFY(before);
        QSignalSpy applied(&ThemeController::self(), &ThemeController::themeApplied);
        ThemeController::self().setThemeMode(ThemeController::Mode::dark);
        QCOMPARE(applied.count(), 1);
        QVERIFY(!before);
        settle();
        QCOMPARE(names(page_->rows(0)), (QStringList{"A", "B"}));
        QCOMPARE(names(page_->rows(3)), QStringList{"X"});
        QVERIFY(page_->rows(0)[0]->isVisible());
        QVERIFY(page_->functionWidget() && page_->addButton());
    }

    // After a new theme the board makes only the rows it shows at once;
    // every event of a long quadrant is still reached, by scrolling to the
    // end of the list and by tabbing from row to row.
    // clang-format off
    void longQuadrantAfterTheme_data() {
        QTest::addColumn<bool>("byTab");
        QTest::newRow("scroll") << false;
        QTest::newRow("tab") << true;
    }
    // clang-format on
    void longQuadrantAfterTheme() {
        QFETCH(bool, byTab);
        const auto restore = testsupport::useMemoryTheme();
        QStringList events, expected;
        for (int i = 0; i < 40; ++i) {
            events << QStringLiteral("E%1:0:%1").arg(i);
            expected << QStringLiteral("E%1").arg(i);
        }
        f_.add(events.join(','));
        QVERIFY(show());
        nav_->activateWindow();
        ThemeController::self().setThemeMode(ThemeController::Mode::dark);
        settle();
        QVERIFY(!page_->rows(0).isEmpty());
        if (byTab) {
            page_->rows(0)[0]->setFocus(Qt::TabFocusReason);
            for (int i = 1; i < 40; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                auto* row = qobject_cast<FourQuadrantTaskItem*>(QApplication::focusWidget());
                QVERIFY2(row, qPrintable(QString::number(i)));
                QCOMPARE(row->task().name(), expected[i]);
            }
        } else {
            auto* wrapper = page_->panel(0)->findChild<DragAndDropListWrapper*>();
            QVERIFY(wrapper);
            QScrollBar* bar = wrapper->scrollArea()->verticalScrollBar();
            bar->setValue(bar->maximum());
            settle();
            QCOMPARE(names(page_->rows(0)), expected);
            // The scroll went on to the real end: the last row is in view.
            FourQuadrantTaskItem* last = page_->rows(0).last();
            QWidget* viewport = wrapper->scrollArea()->viewport();
            QVERIFY(last->mapTo(viewport, QPoint(0, last->height())).y() <= viewport->height());
        }
    }

    // A filter choice and its reset leave the search and settings icons
    // readable; the filters' captions are their whole titles.
    // clang-format off
    void toolsStayReadable_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        QTest::newRow("light, en") << false << "en";
        QTest::newRow("dark, zh") << true << "zh";
    }
    // clang-format on
    void toolsStayReadable() {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        TranslationService::setLanguage(language);
        // The application's own theme and style sheet, as the program runs.
        ThemeApplier::apply(AppTheme::build(QColor::fromRgba(AppColors::colorRed), dark));
        const auto restore = qScopeGuard([] {
            ThemeApplier::apply(AppTheme::light(QColor::fromRgba(AppColors::colorRed)));
            qApp->setStyleSheet(QString());
            qApp->setPalette(QPalette());
        });
        f_.add("A:0:0:tag=Work,B:0:0");
        QVERIFY(show());
        // The spread of lightness inside the circle: icon against fill.
        const auto spreadOf = [](QWidget* w) {
            const QImage image = w->grab().toImage();
            const QPointF centre(image.width() / 2.0, image.height() / 2.0);
            int lo = 255, hi = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    if (QLineF(centre, QPointF(x, y)).length() > image.width() * 0.3) continue;
                    const int l = QColor(image.pixel(x, y)).lightness();
                    lo = std::min(lo, l);
                    hi = std::max(hi, l);
                }
            return hi - lo;
        };
        for (int round = 0; round < 3; ++round) {
            FourQuadrantFunctionWidget* tools = page_->functionWidget();
            QVERIFY2(spreadOf(tools->searchButton()) > 100,
                     qPrintable(QString::number(spreadOf(tools->searchButton()))));
            QVERIFY2(spreadOf(tools->settingButton()) > 100,
                     qPrintable(QString::number(spreadOf(tools->settingButton()))));
            QCOMPARE(tools->searchButton()->accessibleName(), TranslationService::tr("search_hint"));
            QVERIFY(!tools->settingButton()->toolTip().isEmpty());
            // The filters show their whole titles, at a readable size.
            for (CircleButton* b :
                 {tools->doneButton(), tools->timeButton(), tools->repeatButton(), tools->tagButton()}) {
                QCOMPARE(b->accessibleName(), b->title());
                QString caption = b->caption();
                QString title = b->title();
                QCOMPARE(caption.replace('\n', ' ').remove(' '), title.remove(':').remove(QChar(0xFF1A)).remove(' '));
                QFont font = b->captionFont();
                QVERIFY2(QFontInfo(font).pixelSize() >= CircleButton::kWholeCaptionPixelSize, qPrintable(b->title()));
                const QRectF need = QFontMetricsF(font).boundingRect(QRectF(QPointF(), b->captionBox().size()),
                                                                     Qt::AlignCenter, b->caption());
                QVERIFY2(need.width() <= b->captionBox().width() + 0.5, qPrintable(b->title()));
            }
            if (round == 0) tools->tagMenu()->actions()[1]->trigger();  // a filter
            if (round == 1) tools->tagMenu()->actions()[0]->trigger();  // reset
            settle();
        }
    }

    // The drop-down choices: the first in the display-text colour, the
    // others in the theme colour, all as wide as the menu.
    void menuChoices() {
        QVERIFY(show());
        FourQuadrantFunctionWidget* tools = page_->functionWidget();
        const AppTheme theme = AppTheme::build(ViewPalette::primary(tools), ViewPalette::isDark(tools));
        for (QMenu* menu : {tools->timeMenu(), tools->repeatMenu(), tools->tagMenu()}) {
            const QList<QAction*> actions = menu->actions();
            QVERIFY(!actions.isEmpty());
            for (int i = 0; i < actions.size(); ++i) {
                auto* choice = static_cast<QWidgetAction*>(actions[i])->defaultWidget();
                QVERIFY(choice);
                QCOMPARE(choice->size(),
                         QSize(FourQuadrantFunctionWidget::kMenuWidth, FourQuadrantFunctionWidget::kMenuItemHeight));
                QCOMPARE(choice->property("choiceColor").value<QColor>(), i == 0 ? theme.displayText : theme.primary);
                QCOMPARE(choice->accessibleName(), actions[i]->text());
            }
        }
        // A click on a choice applies it and closes the menu.
        QMenu* menu = tools->timeMenu();
        QTest::mouseClick(tools->timeButton(), Qt::LeftButton);
        QTRY_VERIFY(menu->isVisible());
        QWidget* today = static_cast<QWidgetAction*>(menu->actions()[2])->defaultWidget();
        QTest::mouseClick(today, Qt::LeftButton, {}, today->rect().center());
        settle();
        QCOMPARE(f_.board().timeDDValue(), ShowTimeScope::TODAY);
        QCOMPARE(page_->functionWidget()->timeButton()->title(), QStringLiteral("Today"));
    }

    // What each function style shows and what the bar does.
    // clang-format off
    void functionStyles_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("tools");
        QTest::addColumn<bool>("floating");
        QTest::newRow("DEFAULT") << 0 << true << false;
        QTest::newRow("FLOAT") << 1 << true << true;
        QTest::newRow("SIMPLE") << 2 << false << true;
    }
    // clang-format on

    void functionStyles() {
        QFETCH(int, style);
        QFETCH(bool, tools);
        QFETCH(bool, floating);
        setConfig([&](QuadrantConfig& c) { c.functionStyle = *fromIndex<QuadrantFunctionStyle>(style); });
        QVERIFY(show());
        QWidget* bar = page_->functionBar();
        QVERIFY(bar && bar->isVisible());
        QCOMPARE(page_->functionWidget()->doneButton() != nullptr, tools);
        QCOMPARE(page_->functionWidget()->settingButton() != nullptr, tools);
        QVERIFY(page_->addButton()->isVisible());
        QTest::mouseClick(page_->addButton(), Qt::LeftButton);
        QCOMPARE(opened_.size(), 1);
        QVERIFY(!opened_[0].task && !opened_[0].level);
        nav_->pop();
        settle();

        QWidget* board = page_->dragLists();
        const QRect boardRect(board->mapTo(page_, QPoint()), board->size());
        const QRect barRect(bar->mapTo(page_, QPoint()), bar->size());
        QCOMPARE(barRect.bottom(), page_->height() - 1);
        // Floating: the board takes the whole height under the bar.
        QCOMPARE(boardRect.bottom() == page_->height() - 1, floating);
        MoveController* m = f_.board().moveController();
        QWidget* floatingBoard = bar->parentWidget();
        // What takes a click at a point of the page.
        const auto takerAt = [&](QPoint p) { return floatingBoard->childAt(p); };
        const QPoint bottomLeft(5, floatingBoard->height() - 5);
        // The minimal style's bar is only its buttons: the board beside them takes clicks.
        if (!tools) QVERIFY(!bar->isAncestorOf(takerAt(bottomLeft)) && takerAt(bottomLeft) != bar);
        if (tools && floating) QCOMPARE(takerAt(bottomLeft + QPoint(10, 0)), bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 4));
        QCOMPARE(m->functionViewBottom(), floating ? -70.0 : 0.0);
        if (floating) {
            // Slid down, a handle stays in view, and nothing else of the bar.
            QCOMPARE(bar->y(), floatingBoard->height() - FourQuadrantPage::kFunctionBarPeek);
            const QPoint handle(floatingBoard->width() / 2, floatingBoard->height() - 4);
            QVERIFY(takerAt(handle) == bar || bar->isAncestorOf(takerAt(handle)));
            QVERIFY(takerAt(bottomLeft) != bar);
            QTest::mouseClick(floatingBoard->window()->windowHandle(), Qt::LeftButton, {},
                              floatingBoard->mapTo(floatingBoard->window(), handle));
            QCOMPARE(m->functionViewBottom(), 0.0);
            QCOMPARE(bar->y() + bar->height(), floatingBoard->height());
        }
    }

    // Whatever the styles, the board's settings are one click away on it.
    // clang-format off
    void settingsOneClickAway_data() {
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("title");
        QTest::newRow("default, header") << 0 << 2;
        QTest::newRow("float, centre disc") << 1 << 1;
        QTest::newRow("minimal, minimal") << 2 << 0;
        QTest::newRow("minimal, footer") << 2 << 3;
    }
    // clang-format on
    void settingsOneClickAway() {
        QFETCH(int, function);
        QFETCH(int, title);
        setConfig([&](QuadrantConfig& c) {
            c.functionStyle = *fromIndex<QuadrantFunctionStyle>(function);
            c.titleStyle = *fromIndex<QuadrantTitleStyle>(title);
        });
        QVERIFY(show());
        QAbstractButton* settings = page_->barSettingsButton();
        if (!settings) settings = page_->functionWidget()->settingButton();
        QVERIFY(settings && settings->isVisible());
        QCOMPARE(bool(page_->barSettingsButton()), function == 2);
        QTest::mouseClick(settings, Qt::LeftButton);
        QVERIFY(qobject_cast<FourQuadrantSettingPage*>(nav_->top()));
    }

    // Shown as a screen of its own on another navigator (the personal
    // page's), the board opens everything there.
    void ownScreenOpensOnItsNavigator() {
        Get::putInstance(std::make_unique<TomatoBridge::Timer>(TomatoBridge::Timer{
            .counting = [] { return false; },
            .start = [](const Task&) {},
            .page = []() -> QWidget* { return new PlaceholderPage(QStringLiteral("tomato_clock")); }}));
        f_.add("A:0:0");
        auto* board = new FourQuadrantPage(true);
        nav_ = std::make_unique<Navigator>(99907, board);
        nav_->resize(800, 600);
        nav_->show();
        QVERIFY(QTest::qWaitForWindowExposed(nav_.get()));
        settle();
        QVERIFY(!AppGetNavigation::navigator(FourQuadrantPage::kNavigatorId));
        const QList<std::function<void()>> opens = {
            [&] { QTest::mouseClick(board->addButton(), Qt::LeftButton); },
            [&] { QTest::mouseClick(board->appBar()->findChild<QToolButton*>("fourQuadrantAppBarSettings"), Qt::LeftButton); },
            [&] { QTest::mouseClick(board->functionWidget()->settingButton(), Qt::LeftButton); },
            [&] { QTest::mouseClick(board->rows(0)[0], Qt::LeftButton, {}, QPoint(100, 25)); },
            [&] { board->onTomatoAction(board->rows(0)[0]->task()); },
        };
        for (int i = 0; i < opens.size(); ++i) {
            opens[i]();
            QVERIFY2(nav_->depth() == 2, qPrintable(QString::number(i)));
            nav_->pop();
            settle();
        }
        QCOMPARE(opened_.size(), 2);
    }

    // The board follows the window: panels and bar stay inside.
    void resizeKeepsTheBoardInside() {
        setConfig([](QuadrantConfig& c) { c.functionStyle = QuadrantFunctionStyle::FLOAT; });
        QVERIFY(show());
        MoveController* m = f_.board().moveController();
        m->moveToEdge(Qt::AlignBottom | Qt::AlignRight);
        nav_->resize(400, 300);
        settle();
        QWidget* stack = page_->dragLists()->stack();
        QCOMPARE(m->boardSize(), QSizeF(stack->size()));
        for (int p = 0; p < 4; ++p) QVERIFY(stack->rect().contains(page_->panel(p)->geometry()));
        QVERIFY(m->centerX() <= stack->width() - 65 && m->centerY() <= stack->height() - 65);
        QWidget* bar = page_->functionBar();
        QCOMPARE(bar->width(), bar->parentWidget()->width());
        QCOMPARE(bar->y() + bar->height(), bar->parentWidget()->height());
    }

    // A row shows the icons of its event and acts on taps and ticks.
    void rows() {
        f_.add("Plain:0:0,Noted:0:1:note:pinned");
        QVERIFY(show());
        const auto rows = page_->rows(0);
        QCOMPARE(names(rows), (QStringList{"Noted", "Plain"}));
        QCOMPARE(rows[0]->iconNames(), (QStringList{"pin_invoke", "subject"}));
        QCOMPARE(rows[1]->iconNames(), QStringList());
        QCOMPARE(rows[0]->nameLabel()->property("maxLines").toInt(), 1);
        QCOMPARE(rows[1]->nameLabel()->property("maxLines").toInt(), 2);

        QTest::mouseClick(rows[1], Qt::LeftButton, {}, QPoint(100, 25));
        QCOMPARE(opened_.size(), 1);
        QCOMPARE(opened_[0].task->name(), QStringLiteral("Plain"));
        QCOMPARE(nav_->depth(), 2);
        nav_->pop();
        settle();

        QSignalSpy reloads(&f_.board(), &FourQuadrantController::fourQuadrantMapChanged);
        QTest::mouseClick(rows[1]->checkButton(), Qt::LeftButton);
        QCOMPARE(reloads.count(), 1);
        QVERIFY(f_.byName("Plain")->isCompleted());
        settle();
        // Done rows go last and cannot be dragged, but tick back.
        const auto after = page_->rows(0);
        QCOMPARE(names(after), (QStringList{"Noted", "Plain"}));
        QVERIFY(after[1]->checkButton()->isSelected());
        QVERIFY(!page_->dragLists()->lists()[0]->children[1]->canDrag);
        QTest::mouseClick(after[1]->checkButton(), Qt::LeftButton);
        QVERIFY(!f_.byName("Plain")->isCompleted());
    }

    // Done on an earlier day: a toast, and nothing changes.
    // clang-format off
    void doneEarlierToast_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("en") << "en" << "2026-05-20 Done";
        QTest::newRow("zh") << "zh" << QString::fromUtf8("已于 2026-05-20 完成");
    }
    // clang-format on

    void doneEarlierToast() {
        QFETCH(QString, language);
        QFETCH(QString, text);
        TranslationService::setLanguage(language);
        f_.add("Old:2:0:before");
        QVERIFY(show());
        const auto rows = page_->rows(2);
        QCOMPARE(rows.size(), 1);
        const QDateTime stamp = *f_.byName("Old")->updatedTime();
        QTest::mouseClick(rows[0]->checkButton(), Qt::LeftButton);
        QVERIFY(ToastUtils::toastOverlay());
        QCOMPARE(ToastUtils::toastOverlay()->message(), text);
        QCOMPARE(*f_.byName("Old")->updatedTime(), stamp);
    }

    // The pick-task flag turns the next tap into starting the focus timer
    // and going back from the board opened to choose.
    void pickTaskFlag() {
        QList<QString> started;
        Get::putInstance(std::make_unique<TomatoBridge::Timer>(
            TomatoBridge::Timer{.start = [&](const Task& t) { started << t.name(); }}));
        f_.add("A:0:0");
        nav_ = std::make_unique<Navigator>(FourQuadrantPage::kNavigatorId, new QWidget);
        nav_->resize(800, 600);
        nav_->show();
        QVERIFY(QTest::qWaitForWindowExposed(nav_.get()));
        for (bool selecting : {true, false}) {
            AppGetNavigation::to2([] { return new FourQuadrantPage(true); }, FourQuadrantPage::kNavigatorId);
            auto* chooser = qobject_cast<FourQuadrantPage*>(nav_->top());
            QVERIFY(chooser && chooser->appBar());
            settle();
            TomatoBridge::setSelectingTomatoTask(selecting);
            QTest::mouseClick(chooser->rows(0)[0], Qt::LeftButton, {}, QPoint(100, 25));
            QVERIFY(!TomatoBridge::isSelectingTomatoTask());
            if (selecting) {
                QCOMPARE(started, QList<QString>{"A"});
                QCOMPARE(nav_->depth(), 1);
                QVERIFY(opened_.isEmpty());
            } else {
                QCOMPARE(started.size(), 1);
                QCOMPARE(opened_.size(), 1);
                QCOMPARE(nav_->depth(), 3);
            }
            settle();
        }
    }

    // Swiping uncovers the focus timer at the start and delete at the end.
    void swipeActions() {
        QList<QString> started;
        bool counting = true;
        Get::putInstance(std::make_unique<TomatoBridge::Timer>(TomatoBridge::Timer{
            .counting = [&] { return counting; }, .start = [&](const Task& t) { started << t.name(); }}));
        f_.add("A:0:0,B:0:1");
        QVERIFY(show());
        FourQuadrantTaskItem* row = page_->rows(0)[0];
        const int w = row->width();
        QTest::mousePress(row, Qt::LeftButton, {}, QPoint(60, 25));
        QTest::mouseMove(row, QPoint(60 + w / 3, 25));
        QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(60 + w / 3, 25));
        QCOMPARE(row->swipeOffset(), w / 2);
        QVERIFY(row->tomatoAction()->isVisible());
        QCOMPARE(row->tomatoAction()->width(), w / 2);

        QTest::mouseClick(row->tomatoAction(), Qt::LeftButton);
        QCOMPARE(ToastUtils::toastOverlay()->message(), QStringLiteral("You have started a tomato clock"));
        QVERIFY(started.isEmpty());
        QCOMPARE(row->swipeOffset(), 0);
        counting = false;
        row->openPane(1);
        QTest::mouseClick(row->tomatoAction(), Qt::LeftButton);
        QCOMPARE(started, QList<QString>{"A"});
        QCOMPARE(nav_->depth(), 2);
        nav_->pop();
        settle();

        FourQuadrantTaskItem* second = page_->rows(0)[1];
        QTest::mousePress(second, Qt::LeftButton, {}, QPoint(w - 20, 25));
        QTest::mouseMove(second, QPoint(w - 20 - w / 3, 25));
        QTest::mouseRelease(second, Qt::LeftButton, {}, QPoint(w - 20 - w / 3, 25));
        QCOMPARE(second->swipeOffset(), -(w / 2));
        QTest::mouseClick(second->deleteAction(), Qt::LeftButton);
        settle();
        QCOMPARE(names(page_->rows(0)), QStringList{"A"});
        TaskQueries q(TarnvelManager::store(TarnvelManager::kTaskStore));
        QCOMPARE(q.readFourQuadrantTasksFromLocal(TaskQueries::kDeleted, QuadrantConfig()).size(), 1);
    }

    // A long press and a drag with the mouse moves the event into another
    // quadrant: one reorder, one reload.
    void dragBetweenQuadrants() {
        f_.add("A:0:0,B:0:1,X:3:0");
        QVERIFY(show());
        QSignalSpy reloads(&f_.board(), &FourQuadrantController::fourQuadrantMapChanged);
        FourQuadrantTaskItem* x = page_->rows(3)[0];
        QTest::mousePress(x, Qt::LeftButton, {}, QPoint(100, 25));
        f_.clock->advance(500);
        QVERIFY(page_->dragLists()->isDragging());
        FourQuadrantTaskItem* b = page_->rows(0)[1];
        const QPoint over = b->mapTo(page_->dragLists(), QPoint(100, 25));
        QTest::mouseMove(page_->dragLists(), over);
        QTest::mouseRelease(page_->dragLists(), Qt::LeftButton, {}, over);
        QCOMPARE(reloads.count(), 1);
        QCOMPARE(f_.describe(TaskLevel::IMP_UGT), QStringLiteral("A1024 X2048 B3072"));
        settle();
        QCOMPARE(names(page_->rows(0)), (QStringList{"A", "X", "B"}));
        QVERIFY(page_->rows(3).isEmpty());
        QVERIFY(opened_.isEmpty());
    }

    // A change the disk refuses is told, and the board shows what is stored:
    // the dragged or moved event in its old place, the deleted one still there.
    void refusedChangesAreTold_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("drag") << "drag";
        QTest::newRow("keyboard move") << "move";
        QTest::newRow("delete") << "delete";
    }
    void refusedChangesAreTold() {
        QFETCH(QString, action);
        f_.add("A:0:0,B:0:1,X:3:0");
        QVERIFY(show());
        const auto act = [&] {
            if (action == "drag") {
                QTest::mousePress(page_->rows(3)[0], Qt::LeftButton, {}, QPoint(100, 25));
                f_.clock->advance(500);
                const QPoint over = page_->rows(0)[1]->mapTo(page_->dragLists(), QPoint(100, 25));
                QTest::mouseMove(page_->dragLists(), over);
                QTest::mouseRelease(page_->dragLists(), Qt::LeftButton, {}, over);
            } else {
                FourQuadrantTaskItem* b = page_->rows(0)[1];
                b->setFocus();
                if (action == "move")
                    QTest::keyClick(b, Qt::Key_Up, Qt::ControlModifier);
                else
                    QTest::keyClick(b, Qt::Key_Delete);
            }
        };
        withFileSizeLimit(QFileInfo(TarnvelManager::databasePath()).size(), act);
        settle();
        QVERIFY(ToastUtils::toastOverlay());
        QCOMPARE(ToastUtils::toastOverlay()->message(), QStringLiteral("Save failed"));
        QCOMPARE(f_.describe(TaskLevel::IMP_UGT), QStringLiteral("A0 B1"));
        QCOMPARE(f_.describe(TaskLevel::NO_IMP_NO_UGT), QStringLiteral("X0"));
        QCOMPARE(names(page_->rows(0)), (QStringList{"A", "B"}));
        QCOMPARE(names(page_->rows(3)), QStringList{"X"});

        // With room again the same change is stored.
        act();
        settle();
        QVERIFY(names(page_->rows(0)) != (QStringList{"A", "B"}));
    }

    // Ctrl+Up and Ctrl+Down move the focused open event; done events and
    // the ends stay put.
    void keyboardMove() {
        f_.add("A:0:0,B:0:1,C:0:2,D:0:3:done");
        QVERIFY(show());
        page_->rows(0)[2]->setFocus();
        QTest::keyClick(page_->rows(0)[2], Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(f_.describe(TaskLevel::IMP_UGT), QStringLiteral("A1024 C2048 B3072 D3"));
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(qobject_cast<FourQuadrantTaskItem*>(focused));
        QCOMPARE(static_cast<FourQuadrantTaskItem*>(focused)->task().name(), QStringLiteral("C"));
        QTest::keyClick(focused, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(f_.describe(TaskLevel::IMP_UGT), QStringLiteral("C511 A1024 B3072 D3"));
        QTest::keyClick(page_->rows(0)[2], Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(page_->rows(0)[3], Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(f_.describe(TaskLevel::IMP_UGT), QStringLiteral("C511 A1024 B3072 D3"));
    }

    // Space and Delete rebuild the quadrant; the focus stays on the board:
    // on the ticked row, on the row that took a deleted one's place, on the
    // list once the quadrant is empty. The window's caption buttons, next in
    // the window, take none of it.
    void focusStaysOnTheBoard() {
        f_.add("A:0:0,B:0:1");
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        page_ = new FourQuadrantPage(false);
        nav_ = std::make_unique<Navigator>(FourQuadrantPage::kNavigatorId, page_);
        column->addWidget(nav_.get());
        auto* caption = new WindowCaptionBar(&window, &window);
        column->addWidget(caption);
        window.resize(800, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        settle();
        const auto focusedRow = [] { return qobject_cast<FourQuadrantTaskItem*>(QApplication::focusWidget()); };
        page_->rows(0)[0]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        settle();
        QVERIFY(focusedRow());
        QCOMPARE(focusedRow()->task().name(), QStringLiteral("A"));
        QVERIFY(focusedRow()->task().isCompleted());
        // A sits below B now; deleting it leaves the focus on B.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        settle();
        QVERIFY(focusedRow());
        QCOMPARE(focusedRow()->task().name(), QStringLiteral("B"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        settle();
        QVERIFY(page_->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!caption->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(caption->minimizeButton()->focusPolicy(), Qt::NoFocus);
        QCOMPARE(caption->closeButton()->focusPolicy(), Qt::NoFocus);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(!window.isMinimized());
        (void)nav_.release();  // the window owns it
        page_ = nullptr;
    }

    // An empty quadrant shows its tip, the same one after every rebuild,
    // and still takes drops.
    void emptyQuadrantTip() {
        AppUtils::resetTips();
        f_.add("A:0:0");
        QVERIFY(show());
        auto tipOf = [this](int p) {
            auto* l = page_->panel(p)->findChild<QLabel*>(QStringLiteral("quadrantTip"));
            return l ? l->text() : QString();
        };
        QVERIFY(tipOf(0).isEmpty());
        const QString tip = tipOf(1);
        QVERIFY(!tip.isEmpty());
        f_.board().loadFourQuadrantList();
        settle();
        QCOMPARE(tipOf(1), tip);
        page_->dragLists()->onItemDropOnLastTarget(page_->dragLists()->lists()[0]->children[0],
                                                   page_->dragLists()->lists()[1]);
        QCOMPARE(f_.byName("A")->level(), TaskLevel::IMP_NO_UGT);
    }

    // A crowded quadrant builds its rows in batches: the last row builds the
    // next batch, and the rows keep the quadrant's order.
    void rowsInBatches() {
        QStringList events;
        const int batch = FourQuadrantPage::kRowBatch;
        for (int i = 0; i < batch + 10; ++i) events << QStringLiteral("E%1:0:%1").arg(i);
        f_.add(events.join(','));
        QVERIFY(show());
        scrollDown(0);
        QVERIFY(!page_->rowsPending());
        QCOMPARE(page_->rows(0).size(), batch);
        auto* more = page_->panel(0)->findChild<QToolButton*>(QStringLiteral("moreRows0"));
        QVERIFY(more);
        QVERIFY(more->text().endsWith(QStringLiteral(" 10")));
        QCOMPARE(page_->rows(0).first()->task().name(), page_->quadrantLists()[0].first().name());
        more->click();
        settle();
        scrollDown(0);
        QVERIFY(!page_->rowsPending());
        QCOMPARE(page_->rows(0).size(), batch + 10);
        QVERIFY(!page_->panel(0)->findChild<QToolButton*>(QStringLiteral("moreRows0")));
    }

    // A crowded board has the rows that fill each quadrant and few more,
    // and stays so between events, its scroll bars as long as all the rows
    // to show; a scroll makes the rest up to the batch at once, in order,
    // before the "more" entry and in the tab order, with the "more" count
    // right all along.
    void rowsAsTheListScrolls() {
        QStringList events;
        const int batch = FourQuadrantPage::kRowBatch;
        for (int i = 0; i < batch + 10; ++i) events << QStringLiteral("E%1:0:%1,F%1:3:%1").arg(i);
        f_.add(events.join(','));
        page_ = new FourQuadrantPage(false);
        RowsAtFirstPaint atPaint(page_);
        nav_ = std::make_unique<Navigator>(FourQuadrantPage::kNavigatorId, page_);
        nav_->resize(800, 600);
        nav_->show();
        QVERIFY(QTest::qWaitForWindowExposed(nav_.get()));
        QTRY_VERIFY(atPaint.counts[0] >= 0 && atPaint.counts[3] >= 0);
        for (int p : {0, 3}) {
            const int view = page_->panel(p)->findChild<QScrollArea*>()->viewport()->height();
            const int built = atPaint.counts[p];
            QVERIFY2(built * FourQuadrantTaskItem::kHeight >= view, qPrintable(QString::number(built)));
            QVERIFY2(built < batch / 2, qPrintable(QString::number(built)));
        }
        QVERIFY(page_->rowsPending());
        auto* more = page_->panel(0)->findChild<QToolButton*>(QStringLiteral("moreRows0"));
        QVERIFY(more && more->text().endsWith(QStringLiteral(" 10")));
        QTest::qWait(50);
        settle();
        for (int p : {0, 3}) {
            QCOMPARE(page_->rows(p).size(), atPaint.counts[p]);
            const QScrollBar* bar = page_->panel(p)->findChild<QScrollArea*>()->verticalScrollBar();
            QVERIFY2(bar->maximum() + bar->pageStep() >= batch * FourQuadrantTaskItem::kHeight,
                     qPrintable(QString::number(bar->maximum())));
        }

        for (int p : {0, 3}) page_->panel(p)->findChild<QScrollArea*>()->verticalScrollBar()->setValue(100);
        settle();
        QVERIFY(!page_->rowsPending());
        QVERIFY(more->text().endsWith(QStringLiteral(" 10")));
        for (int p : {0, 3}) {
            const auto rows = page_->rows(p);
            QCOMPARE(rows.size(), batch);
            const auto& children = page_->dragLists()->lists()[p]->children;
            QCOMPARE(children.size(), batch + 1);
            for (int i = 0; i < batch; ++i) {
                QCOMPARE(rows[i]->task().objectId(), page_->quadrantLists()[p][i].objectId());
                QCOMPARE(children[i]->child.data(), rows[i]);
                QVERIFY(rows[i]->isVisible());
            }
            QCOMPARE(children.last()->child->objectName(), QStringLiteral("moreRows%1").arg(p));
        }
        // Tab goes down the rows of a quadrant and then to its "more" entry.
        QList<QWidget*> order;
        const auto rows = page_->rows(0);
        for (QWidget* w = rows.first(); order.size() <= batch; w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus) order << w;
        QCOMPARE(order.mid(0, batch), (QList<QWidget*>(rows.begin(), rows.end())));
        QCOMPARE(order.last(), more);

        // A reload that changed nothing keeps every row; a rebuild starts
        // over from a screenful; a scroll finishes it.
        f_.board().loadFourQuadrantList();
        settle();
        QVERIFY(!page_->rowsPending());
        QCOMPARE(page_->rows(0), rows);
        setConfig([](QuadrantConfig& c) { c.titleStyle = QuadrantTitleStyle::TOP; });
        settle();
        QVERIFY(page_->rowsPending());
        page_->panel(3)->findChild<QScrollArea*>()->verticalScrollBar()->setValue(200);
        QCOMPARE(page_->rows(3).size(), batch);
    }

    // A drop and a Ctrl+Down on rows built after the first paint store the
    // order a board built at once would.
    void movesOnRowsBuiltLater() {
        QStringList events;
        const int batch = FourQuadrantPage::kRowBatch;
        QStringList expected;
        for (int i = 0; i < batch + 5; ++i) {
            events << QStringLiteral("E%1:0:%1").arg(i);
            expected << QStringLiteral("E%1").arg(i);
        }
        events << QStringLiteral("X:3:0");
        f_.add(events.join(','));
        QVERIFY(show());
        scrollDown(0);
        QVERIFY(!page_->rowsPending());
        const auto order = [this] {
            QStringList out;
            for (const Task& t : f_.quadrant(TaskLevel::IMP_UGT)) out << t.name();
            return out;
        };

        // X dropped onto row 40 goes before E40.
        auto* scroll = page_->panel(0)->findChild<QScrollArea*>();
        FourQuadrantTaskItem* target = page_->rows(0)[40];
        scroll->ensureWidgetVisible(target);
        FourQuadrantTaskItem* x = page_->rows(3)[0];
        QTest::mousePress(x, Qt::LeftButton, {}, QPoint(100, 25));
        f_.clock->advance(500);
        QVERIFY(page_->dragLists()->isDragging());
        const QPoint over = target->mapTo(page_->dragLists(), QPoint(100, 25));
        QTest::mouseMove(page_->dragLists(), over);
        QTest::mouseRelease(page_->dragLists(), Qt::LeftButton, {}, over);
        expected.insert(40, QStringLiteral("X"));
        QCOMPARE(order(), expected);
        settle();

        // Ctrl+Down on row 45 swaps it with the next; the focus follows it
        // though the rebuilt board had not made that row yet.
        scrollDown(0);
        QVERIFY(!page_->rowsPending());
        FourQuadrantTaskItem* row = page_->rows(0)[45];
        scroll = page_->panel(0)->findChild<QScrollArea*>();
        scroll->ensureWidgetVisible(row);
        row->setFocus();
        QTest::keyClick(row, Qt::Key_Down, Qt::ControlModifier);
        expected.swapItemsAt(45, 46);
        QCOMPARE(order(), expected);
        auto* focused = qobject_cast<FourQuadrantTaskItem*>(QApplication::focusWidget());
        QVERIFY(focused);
        QCOMPARE(focused->task().name(), expected[46]);
    }

    // A rebuild while rows are still to be made leaves one board: every
    // quadrant's rows once, in order, and nothing of the old board.
    // clang-format off
    void rebuildWhileRowsAreAdded_data() {
        QTest::addColumn<int>("cause");
        QTest::newRow("write") << 0;
        QTest::newRow("setting") << 1;
        QTest::newRow("more") << 2;
    }
    // clang-format on

    void rebuildWhileRowsAreAdded() {
        QFETCH(int, cause);
        QStringList events;
        const int batch = FourQuadrantPage::kRowBatch;
        for (int i = 0; i < batch + 10; ++i) events << QStringLiteral("E%1:0:%1,F%1:1:%1").arg(i);
        f_.add(events.join(','));
        QVERIFY(show());
        QVERIFY(page_->rowsPending());
        if (cause == 0) {
            Task t = *f_.byName(QStringLiteral("E3"));
            t.setName(QStringLiteral("E3 edited"));
            QVERIFY(TaskListManager::instance().updateTask(t));
        } else if (cause == 1) {
            setConfig([](QuadrantConfig& c) { c.titleStyle = QuadrantTitleStyle::TOP; });
        } else {
            page_->panel(0)->findChild<QToolButton*>(QStringLiteral("moreRows0"))->click();
        }
        settle();
        scrollDown(0);
        scrollDown(1);
        QVERIFY(!page_->rowsPending());
        const int expected[2] = {cause == 2 ? batch + 10 : batch, batch};
        for (int p : {0, 1}) {
            const auto rows = page_->rows(p);
            QCOMPARE(rows.size(), expected[p]);
            for (int i = 0; i < rows.size(); ++i)
                QCOMPARE(rows[i]->task().objectId(), page_->quadrantLists()[p][i].objectId());
            QCOMPARE(page_->dragLists()->lists()[p]->children.size(), expected[p] + (expected[p] < batch + 10));
        }
        QCOMPARE(page_->findChildren<FourQuadrantTaskItem*>().size(), expected[0] + expected[1]);
        if (cause == 0) QCOMPARE(page_->rows(0)[3]->task().name(), QStringLiteral("E3 edited"));
    }

    // An event edited after the board was built shows its new values, in a
    // shown row and in a row built later from the same list.
    void editedEventShowsItsNewValues() {
        QStringList events;
        const int batch = FourQuadrantPage::kRowBatch;
        for (int i = 0; i < batch + 5; ++i) events << QStringLiteral("E%1:0:%1").arg(i);
        f_.add(events.join(','));
        QVERIFY(show());
        const auto rename = [&](const QString& from, const QString& to) {
            Task t = *f_.byName(from);
            t.setName(to);
            t.setNote(QStringLiteral("changed"));
            QVERIFY(TaskListManager::instance().updateTask(t));
            settle();
        };
        rename(QStringLiteral("E1"), QStringLiteral("first edited"));
        QCOMPARE(page_->rows(0)[1]->task().name(), QStringLiteral("first edited"));
        QCOMPARE(page_->rows(0)[1]->task().note(), QStringLiteral("changed"));
        rename(QStringLiteral("E%1").arg(batch + 2), QStringLiteral("hidden edited"));
        page_->panel(0)->findChild<QToolButton*>(QStringLiteral("moreRows0"))->click();
        settle();
        scrollDown(0);
        QVERIFY(!page_->rowsPending());
        QCOMPARE(page_->rows(0)[batch + 2]->task().name(), QStringLiteral("hidden edited"));
        QCOMPARE(page_->rows(0)[1]->task().name(), QStringLiteral("first edited"));
    }

    // A tick, a save or a delete far down a quadrant leaves the board where
    // it was: the quadrant keeps its scroll position and the rows of the
    // events that did not change, while the rows follow the stored order.
    void changesKeepTheBoardInPlace() {
        QStringList events;
        for (int i = 0; i < 30; ++i) events << QStringLiteral("E%1:0:%1").arg(i, 2, 10, QChar('0'));
        f_.add(events.join(',') + ",Other:1:0");
        QVERIFY(show());
        page_->finishRows();
        settle();
        QScrollBar* bar = page_->panel(0)->findChild<QScrollArea*>()->verticalScrollBar();
        bar->setValue(bar->maximum());
        const int scrolled = bar->value();
        QVERIFY(scrolled > 0);
        const auto before = page_->rows(0);
        const auto shownNames = [&] { return names(page_->rows(0)); };
        const auto storedNames = [&] {
            QStringList out;
            for (const Task& t : f_.quadrant(TaskLevel::IMP_UGT)) out << t.name();
            return out;
        };

        page_->onCheckPressed(before[25]->task());
        settle();
        // The done event goes after the open ones.
        auto after = page_->rows(0);
        QCOMPARE(shownNames(), storedNames());
        QCOMPARE(after[29]->task().name(), QStringLiteral("E25"));
        QVERIFY(after[29]->checkButton()->isSelected());
        QCOMPARE(after[24], before[24]);
        QCOMPARE(after[25], before[26]);
        QCOMPARE(bar->value(), scrolled);

        // A save that moves the event: the tie on the order index goes to
        // the newest update.
        Task moved = *f_.byName(QStringLiteral("E28"));
        moved.setSortIndex(3);
        moved.setName(QStringLiteral("E28 moved"));
        QVERIFY(TaskListManager::instance().updateTask(moved));
        settle();
        QCOMPARE(shownNames(), storedNames());
        QCOMPARE(page_->rows(0)[3]->task().name(), QStringLiteral("E28 moved"));
        QCOMPARE(page_->rows(0)[28], before[29]);
        QCOMPARE(bar->value(), scrolled);

        page_->onDeleteAction(*f_.byName(QStringLiteral("E27")));
        settle();
        QCOMPARE(shownNames(), storedNames());
        QCOMPARE(page_->rows(0).size(), 29);
        QVERIFY(!shownNames().contains(QStringLiteral("E27")));
        QCOMPARE(page_->rows(1).size(), 1);
        QVERIFY(bar->value() > 0);

        // An emptied quadrant shows its tip: the board is built again.
        page_->onDeleteAction(*f_.byName(QStringLiteral("Other")));
        settle();
        page_->finishRows();
        QVERIFY(page_->rows(1).isEmpty());
        QCOMPARE(shownNames(), storedNames());
    }

    // The tools change the board's filters; the tag choice is not saved.
    void tools() {
        f_.add("A:0:0:tag=Work,B:0:0");
        QVERIFY(show());
        FourQuadrantFunctionWidget* tools = page_->functionWidget();
        QCOMPARE(tools->tagButton()->title(), QStringLiteral("Group: All"));
        QCOMPARE(tools->tagMenu()->actions().size(), 5);
        tools->tagMenu()->actions()[1]->trigger();
        settle();
        QCOMPARE(names(page_->rows(0)), QStringList{"B"});
        QCOMPARE(page_->functionWidget()->tagButton()->title(), QStringLiteral("Group: None"));
        QVERIFY(page_->functionWidget()->tagButton()->color().has_value());

        page_->functionWidget()->timeMenu()->actions()[2]->trigger();
        settle();
        QCOMPARE(StorageController::self().profile()->quadrantConfig.showTimeScope, ShowTimeScope::TODAY);
        // Saving the profile returned the tag filter to all.
        QCOMPARE(f_.board().tagDDValue(), QStringLiteral("Group: All"));
        QCOMPARE(page_->functionWidget()->timeButton()->title(), QStringLiteral("Today"));
        QCOMPARE(page_->functionWidget()->repeatMenu()->actions().size(), 6);
        QCOMPARE(FourQuadrantFunctionWidget::menuOffset(4), 264);
        QCOMPARE(FourQuadrantFunctionWidget::menuOffset(6), 364);

        QTest::mouseClick(page_->functionWidget()->doneButton(), Qt::LeftButton);
        settle();
        QVERIFY(StorageController::self().profile()->quadrantConfig.hideDoneTasks);
        QCOMPARE(page_->functionWidget()->doneButton()->title(), QStringLiteral("Hide Done"));

        QTest::mouseClick(page_->functionWidget()->settingButton(), Qt::LeftButton);
        QVERIFY(qobject_cast<FourQuadrantSettingPage*>(nav_->top()));
    }

    // Signed in with no tags, only the two fixed choices are offered.
    void tagChoicesFollowTheUser() {
        Wiring::user();
        QVERIFY(show());
        QCOMPARE(page_->functionWidget()->tagMenu()->actions().size(), 5);
        User user;
        user.setObjectId(QStringLiteral("u1"));
        UserController::self().setUser(user);
        settle();
        QStringList titles;
        for (QAction* a : page_->functionWidget()->tagMenu()->actions()) titles << a->text();
        QCOMPARE(titles, (QStringList{"Group: All", "Group: None"}));
    }

    // Every item of the settings page changes the profile and the board at
    // once, without leaving the page.
    // clang-format off
    void settingItems_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("titleStyle");
        QTest::addColumn<int>("functionStyle");
        QTest::newRow("20400") << 20400 << 0 << 0;
        QTest::newRow("20401") << 20401 << 1 << 0;
        QTest::newRow("20402") << 20402 << 2 << 0;
        QTest::newRow("20403") << 20403 << 3 << 0;
        QTest::newRow("20500") << 20500 << 0 << 0;
        QTest::newRow("20501") << 20501 << 0 << 1;
        QTest::newRow("20502") << 20502 << 0 << 2;
    }
    // clang-format on

    void settingItems() {
        QFETCH(int, id);
        QFETCH(int, titleStyle);
        QFETCH(int, functionStyle);
        QVERIFY(show());
        AppGetNavigation::to2([] { return new FourQuadrantSettingPage; }, FourQuadrantPage::kNavigatorId);
        auto* settings = qobject_cast<FourQuadrantSettingPage*>(nav_->top());
        QVERIFY(settings);
        QStringList ids;
        for (auto* r : settings->rows()) ids << QString::number(r->item().id);
        QCOMPARE(ids.join(' '), QStringLiteral("20600 20300 20400 20401 20402 20403 20500 20501 20502"));
        SettingListItemWidget* row = nullptr;
        for (auto* r : settings->rows())
            if (r->item().id == id) row = r;
        QTest::mouseClick(row, Qt::LeftButton);
        settle();
        const QuadrantConfig c = StorageController::self().profile()->quadrantConfig;
        QCOMPARE(toIndex(c.titleStyle), titleStyle);
        QCOMPARE(toIndex(c.functionStyle), functionStyle);
        QCOMPARE(nav_->top(), settings);
        // The ticks follow the profile.
        for (auto* r : settings->rows())
            if (r->item().id == id) QVERIFY(r->item().onOff);
        // The minimal style moves the tools onto the settings page.
        const bool simple = functionStyle == 2;
        QCOMPARE(settings->tools() != nullptr, simple);
        if (simple) {
            QVERIFY(settings->tools()->doneButton());
            QVERIFY(!settings->tools()->settingButton());
        }
        QCOMPARE(page_->functionWidget()->doneButton() != nullptr, !simple);
        QCOMPARE(page_->fanTitle(0) != nullptr, titleStyle == 1);
    }

    void settingDirectionsAndTutorial() {
        QVERIFY(show());
        AppGetNavigation::to2([] { return new FourQuadrantSettingPage; }, FourQuadrantPage::kNavigatorId);
        auto* settings = qobject_cast<FourQuadrantSettingPage*>(nav_->top());
        QCOMPARE(settings->directionButtons().size(), 4);
        QTest::mouseClick(settings->directionButtons()[3], Qt::LeftButton);
        settle();
        QCOMPARE(StorageController::self().profile()->quadrantConfig.quadrantDirection, QuadrantDirection::rightBottom);
        QCOMPARE(page_->quadrantLevels()[3], TaskLevel::IMP_UGT);
        QCOMPARE(page_->axisAngle(), M_PI);
        QVERIFY(settings->directionButtons()[3]->isChecked());
        QVERIFY(!settings->directionButtons()[0]->isChecked());

        // The tutorial opens on the board's navigator.
        for (auto* r : settings->rows())
            if (r->item().id == FourQuadrantSettingPage::kTutorial) QTest::mouseClick(r, Qt::LeftButton);
        auto* web = qobject_cast<CommonWebPage*>(nav_->top());
        QVERIFY(web);
        QCOMPARE(web->title(), QStringLiteral("Quadrant Tutorial"));
        // No web site configured: our own help page for the board.
        QVERIFY(web->url().isEmpty());
        QCOMPARE(web->document(), QStringLiteral("four_quadrant_help"));
        QVERIFY(web->documentText().contains("Important and urgent"));
    }
};

QTEST_MAIN(FourQuadrantPageTest)
#include "four_quadrant_page_test.moc"
