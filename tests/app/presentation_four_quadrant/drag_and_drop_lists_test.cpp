/*
 * Drives DragAndDropLists through a small Board of QLabel entries. indexes() calls the drop
 * handlers directly and checks the four numbers they report. The other tests press, move and
 * release the mouse and advance the manual clock that init() installs, so the long press that
 * starts a drag depends only on clock_->advance. Each drop is reported to the second callback as
 * old index, old list, new index, new list, and Board keeps these in drops; an empty drops means
 * nothing was reported. The mouse tests wait for the window to be exposed before sending events,
 * so mapped positions are real.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

#include "presentation/widgets/drag_list/drag_and_drop_item_target.h"
#include "presentation/widgets/drag_list/drag_and_drop_item_wrapper.h"
#include "presentation/widgets/drag_list/drag_and_drop_list_wrapper.h"
#include "presentation/widgets/drag_list/drag_and_drop_lists.h"
#include "presentation/widgets/drag_list/drag_ghost.h"
#include "timebase/clock.h"

namespace {

using Drop = QList<int>;

// Lists side by side; sizes[i] entries in list i, each 40 high, named
// "<list>.<index>". Entries named in `fixed` cannot be dragged.
struct Board {
    // Entry count per list, left to right; a list of size 0 still gets a wrapper and an end area.
    QList<int> sizes;
    // Texts "<list>.<index>" of the entries that are built with canDrag false.
    QStringList fixed;
    // Each report of the drop callback in arrival order; tests compare it whole, so an extra
    // report fails them.
    QList<Drop> drops;
    std::unique_ptr<DragAndDropLists> view;

    void build() {
        view = std::make_unique<DragAndDropLists>(
            [this](const DragAndDropBuilderParameters& p) {
                FourQuadrantObject built;
                auto* stack = new QWidget;
                auto* row = new QHBoxLayout(stack);
                row->setContentsMargins(0, 0, 0, 0);
                for (int l = 0; l < sizes.size(); ++l) {
                    auto list = std::make_shared<DragAndDropList>();
                    for (int i = 0; i < sizes[l]; ++i) {
                        auto item = std::make_shared<DragAndDropItem>();
                        auto* label = new QLabel(QStringLiteral("%1.%2").arg(l).arg(i));
                        // Every entry has the same fixed height, so centreOf lands inside a single
                        // entry.
                        label->setFixedHeight(40);
                        item->child = label;
                        item->canDrag = !fixed.contains(label->text());
                        list->children << item;
                    }
                    built.lists << list;
                    // Each list is shown through a wrapper given the builder parameters p; the
                    // wrappers sit side by side in one row without margins.
                    row->addWidget(new DragAndDropListWrapper(list, p));
                }
                built.stack = stack;
                return built;
            },
            [this](int a, int b, int c, int d) {
                drops << Drop{a, b, c, d};
            });
        view->resize(600, 400);
        view->show();
    }

    QWidget* entry(int list, int index) const { return view->lists()[list]->children[index]->child; }
    DragAndDropItemWrapper* wrapper(int list, int index) const {
        // The label's parent is its DragAndDropItemWrapper, which tracks hover; qobject_cast gives
        // null if the parent is another type.
        return qobject_cast<DragAndDropItemWrapper*>(entry(list, index)->parentWidget());
    }
    DragAndDropItemTarget* endArea(int list) const {
        // End areas are not reachable from the entries, so they are found by their list; null if
        // no target has that list.
        for (auto* t : view->findChildren<DragAndDropItemTarget*>())
            if (t->list() == view->lists()[list]) return t;
        return nullptr;
    }
    // Centre of w in view coordinates, the frame used by mouse events sent to view.
    QPoint centreOf(QWidget* w) const { return w->mapTo(view.get(), w->rect().center()); }
};

}  // namespace

class DragAndDropListsTest : public QObject {
    Q_OBJECT
    std::shared_ptr<timebase::ManualClock> clock_;

private slots:
    void init() {
        // A manual clock from a fixed start; the long-press timing in the tests moves only through
        // clock_->advance.
        clock_ = std::make_shared<timebase::ManualClock>(1000000);
        timebase::Clock::setInstance(clock_);
    }
    // Clears the global clock so that no later test keeps this one.
    void cleanup() { timebase::Clock::setInstance(nullptr); }

    // The indexes reported for a drop of (list, index) on an entry or, with
    // target index -1, on a list's end area.
    void indexes_data() {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<QList<int>>("from");
        QTest::addColumn<QList<int>>("onto");
        QTest::addColumn<QList<int>>("reported");
        using L = QList<int>;
        // Dropping onto the entry just below is reported as its own place, the same as onto
        // itself.
        QTest::newRow("onto the entry below") << L{4} << L{0, 1} << L{0, 2} << L{1, 0, 1, 0};
        QTest::newRow("onto itself") << L{4} << L{0, 1} << L{0, 1} << L{1, 0, 1, 0};
        QTest::newRow("upward") << L{4} << L{0, 3} << L{0, 0} << L{3, 0, 0, 0};
        // Moving down within a list reports one less than the target index, since taking the entry
        // out shifts the later ones up: 0 onto 4 of five gives 3.
        QTest::newRow("downward") << L{5} << L{0, 0} << L{0, 4} << L{0, 0, 3, 0};
        // Into another list the target index stands as it is; the moved entry takes that place.
        QTest::newRow("third onto the first of another") << L{3, 2} << L{0, 2} << L{1, 0} << L{2, 0, 0, 1};
        QTest::newRow("onto another list's later entry") << L{3, 2} << L{0, 0} << L{1, 1} << L{0, 0, 1, 1};
        // On an end area the new index is the count of entries left there without the moved one:
        // own list of four gives 3, an empty list 0, another list of three 3.
        QTest::newRow("own end area of four") << L{4} << L{0, 1} << L{0, -1} << L{1, 0, 3, 0};
        QTest::newRow("end area of an empty list") << L{2, 0} << L{0, 1} << L{1, -1} << L{1, 0, 0, 1};
        QTest::newRow("end area of another list") << L{2, 3} << L{0, 0} << L{1, -1} << L{0, 0, 3, 1};
    }

    void indexes() {
        QFETCH(QList<int>, sizes);
        QFETCH(QList<int>, from);
        QFETCH(QList<int>, onto);
        QFETCH(QList<int>, reported);
        Board b;
        b.sizes = sizes;
        b.build();
        // The handlers take entry and list objects, not indexes.
        const auto dropped = b.view->lists()[from[0]]->children[from[1]];
        // A target index below zero stands for the list's end area.
        if (onto[1] < 0)
            b.view->onItemDropOnLastTarget(dropped, b.view->lists()[onto[0]]);
        else
            b.view->onItemReordered(dropped, b.view->lists()[onto[0]]->children[onto[1]]);
        QCOMPARE(b.drops, QList<Drop>{reported});
    }

    // A long press picks the entry up; moving carries its image over the
    // target, which shows the ghost; the release reports once.
    void fullDragWithTheMouse() {
        Board b;
        b.sizes = {3, 2};
        b.build();
        QVERIFY(QTest::qWaitForWindowExposed(b.view.get()));
        QWidget* source = b.entry(0, 2);
        QTest::mousePress(source, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!b.view->isDragging());
        // Long-press threshold: at 499 ms nothing has started, at 500 ms the drag begins.
        clock_->advance(499);
        QVERIFY(!b.view->isDragging());
        clock_->advance(1);
        QVERIFY(b.view->isDragging());
        QVERIFY(b.view->dragImage());
        QCOMPARE(b.view->dragImage()->width(), source->width());
        // The entry's own place is empty while it is carried.
        QVERIFY(!source->isVisible());

        QWidget* target = b.entry(1, 0);
        const QPoint over = b.centreOf(target);
        // Moves go to the view, which tracks the drag, not to the source entry.
        QTest::mouseMove(b.view.get(), over);
        QCOMPARE(b.view->hoveredTarget(), b.wrapper(1, 0));
        QVERIFY(b.wrapper(1, 0)->isHovered());
        // The image keeps the offset at which the entry was grabbed.
        QCOMPARE(b.view->dragImage()->pos(), over - QPoint(10, 10));
        QTest::mouseRelease(b.view.get(), Qt::LeftButton, {}, over);
        // Entry 2 of list 0 dropped on entry 0 of list 1.
        QCOMPARE(b.drops, (QList<Drop>{{2, 0, 0, 1}}));
        // After the release the hover ends and the hidden source is shown again.
        QVERIFY(!b.view->isDragging());
        QVERIFY(!b.wrapper(1, 0)->isHovered());
        QVERIFY(source->isVisible());
    }

    void dropOnAnEndAreaWithTheMouse() {
        Board b;
        b.sizes = {2, 0};
        b.build();
        QVERIFY(QTest::qWaitForWindowExposed(b.view.get()));
        QTest::mousePress(b.entry(0, 0), Qt::LeftButton, {}, QPoint(5, 5));
        clock_->advance(500);
        // A point inside the end area of the empty list 1, in view coordinates.
        const QPoint end = b.endArea(1)->mapTo(b.view.get(), QPoint(20, 20));
        QTest::mouseMove(b.view.get(), end);
        QVERIFY(b.endArea(1)->isHovered());
        QTest::mouseRelease(b.view.get(), Qt::LeftButton, {}, end);
        // Reported as index 0 of list 1, the count of entries there.
        QCOMPARE(b.drops, (QList<Drop>{{0, 0, 0, 1}}));
    }

    // Shorter than the long press, or moved first: no drag, no report.
    void shortPressOrEarlyMoveStartsNoDrag_data() {
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<bool>("movedFirst");
        QTest::newRow("released at 499 ms") << 499 << false;
        QTest::newRow("moved away before the long press") << 200 << true;
    }

    void shortPressOrEarlyMoveStartsNoDrag() {
        QFETCH(int, heldMs);
        QFETCH(bool, movedFirst);
        Board b;
        b.sizes = {2, 2};
        b.build();
        QVERIFY(QTest::qWaitForWindowExposed(b.view.get()));
        QTest::mousePress(b.entry(0, 0), Qt::LeftButton, {}, QPoint(5, 5));
        // Either hold 499 ms and then release, or move to another entry at 200 ms; both run the
        // clock to 1000 ms in all, past the 500 ms long press.
        clock_->advance(heldMs);
        const QPoint over = b.centreOf(b.entry(1, 1));
        if (movedFirst) QTest::mouseMove(b.view.get(), over);
        clock_->advance(1000 - heldMs);
        if (!movedFirst) {
            QTest::mouseRelease(b.entry(0, 0), Qt::LeftButton, {}, QPoint(5, 5));
            clock_->advance(1000);
        }
        QVERIFY(!b.view->isDragging());
        // A release over another entry must still report nothing.
        QTest::mouseRelease(b.view.get(), Qt::LeftButton, {}, over);
        QVERIFY(b.drops.isEmpty());
    }

    // An entry that cannot be dragged never moves, yet takes drops before it
    // and gives its place to the ghost while hovered.
    void fixedEntries() {
        Board b;
        b.sizes = {2, 2};
        b.fixed = {"1.0", "0.1"};
        b.build();
        QVERIFY(QTest::qWaitForWindowExposed(b.view.get()));
        QTest::mousePress(b.entry(0, 1), Qt::LeftButton, {}, QPoint(5, 5));
        // Entry 0.1 is fixed: held past the long press, it starts no drag.
        clock_->advance(600);
        QVERIFY(!b.view->isDragging());
        QTest::mouseRelease(b.entry(0, 1), Qt::LeftButton, {}, QPoint(5, 5));

        QTest::mousePress(b.entry(0, 0), Qt::LeftButton, {}, QPoint(5, 5));
        clock_->advance(500);
        QWidget* fixed = b.entry(1, 0);
        const QPoint over = b.centreOf(fixed);
        QTest::mouseMove(b.view.get(), over);
        QVERIFY(b.wrapper(1, 0)->isHovered());
        // The fixed 1.0 hides while hovered, its place taken by the ghost, and reappears after the
        // drop.
        QVERIFY(!fixed->isVisible());
        QTest::mouseRelease(b.view.get(), Qt::LeftButton, {}, over);
        // A drop before a fixed entry is reported like any other.
        QCOMPARE(b.drops, (QList<Drop>{{0, 0, 0, 1}}));
        QVERIFY(fixed->isVisible());
    }

    // New entry objects while the drag is under way: the drop is ignored.
    void rebuildDuringADragIgnoresTheDrop() {
        Board b;
        b.sizes = {2, 2};
        b.build();
        QVERIFY(QTest::qWaitForWindowExposed(b.view.get()));
        QTest::mousePress(b.entry(0, 0), Qt::LeftButton, {}, QPoint(5, 5));
        clock_->advance(500);
        QVERIFY(b.view->isDragging());
        // rebuild() replaces the entries mid-drag; sendPostedEvents runs pending deferred
        // deletions and activate() lays out the new entries, so the move and release hit new
        // widgets.
        b.view->rebuild();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        b.view->stack()->layout()->activate();
        const QPoint over = b.centreOf(b.entry(1, 1));
        QTest::mouseMove(b.view.get(), over);
        QTest::mouseRelease(b.view.get(), Qt::LeftButton, {}, over);
        // The carried entry is no longer on the board, so the release reports nothing and still
        // ends the drag.
        QVERIFY(b.drops.isEmpty());
        QVERIFY(!b.view->isDragging());
    }

    void escapeCancels() {
        Board b;
        b.sizes = {2, 2};
        b.build();
        QVERIFY(QTest::qWaitForWindowExposed(b.view.get()));
        QTest::mousePress(b.entry(0, 0), Qt::LeftButton, {}, QPoint(5, 5));
        clock_->advance(500);
        // Escape during the drag ends it and shows the entry again; the later release reports
        // nothing.
        QTest::keyClick(b.view.get(), Qt::Key_Escape);
        QVERIFY(!b.view->isDragging());
        QVERIFY(b.entry(0, 0)->isVisible());
        QTest::mouseRelease(b.view.get(), Qt::LeftButton, {}, b.centreOf(b.entry(1, 0)));
        QVERIFY(b.drops.isEmpty());
    }
};

QTEST_MAIN(DragAndDropListsTest)
#include "drag_and_drop_lists_test.moc"
