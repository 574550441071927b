#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "presentation/widgets/chip_flow_layout.h"
#include "presentation/widgets/lazy_row_list.h"
#include "presentation/widgets/swipe_action_row.h"

namespace {

// A row face that takes taps and keys of its own, as list rows do.
class Face : public QWidget {
public:
    int taps = 0;
    int keys = 0;
    Face() {
        setFixedHeight(60);
        setFocusPolicy(Qt::StrongFocus);
        auto* l = new QVBoxLayout(this);
        label = new QLabel(QStringLiteral("Water the plants"), this);
        l->addWidget(label);
    }
    QLabel* label;

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent*) override { ++taps; }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return)
            ++keys;
        else
            QWidget::keyPressEvent(e);
    }
};

struct Fixture {
    QWidget window;
    Face* face = new Face;
    SwipeActionRow* row = new SwipeActionRow(face, &window);
    QStringList ran;
    Fixture(bool start = true, bool end = true) {
        if (start)
            row->setAction(SwipeActionRow::Side::Start,
                           {"restore_from_trash", "Restore", "", Qt::darkGreen, [this] { ran << "start"; }});
        if (end) row->setAction(SwipeActionRow::Side::End, {"delete", "", "Delete", Qt::red, [this] { ran << "end"; }});
        window.resize(400, 60);
        row->setGeometry(0, 0, 400, 60);
        window.show();
    }
    // A drag of the face by `dx` from the row's middle; each point is taken
    // where the row is, as the face moves under the pointer.
    void drag(int dx) {
        const QPoint from(200, 30);
        QLabel* at = face->label;
        const auto local = [&](QPoint p) { return at->mapFromGlobal(row->mapToGlobal(p)); };
        QTest::mousePress(at, Qt::LeftButton, {}, local(from));
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) QTest::mouseMove(at, local(from + QPoint(dx * i / steps, 2)));
        QTest::mouseRelease(at, Qt::LeftButton, {}, local(from + QPoint(dx, 2)));
    }
};

}  // namespace

class SwipeActionRowTest : public QObject {
    Q_OBJECT
private slots:
    // The three ways to an action run it once and leave the row closed.
    // clang-format off
    void equivalentWays_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("ran");
        QTest::newRow("drag to the end, press the pane") << "drag-end" << "end";
        QTest::newRow("drag to the start, press the pane") << "drag-start" << "start";
        QTest::newRow("menu, end entry") << "menu-end" << "end";
        QTest::newRow("menu, start entry") << "menu-start" << "start";
        QTest::newRow("Delete key") << "key" << "end";
    }
    // clang-format on
    void equivalentWays() {
        QFETCH(QString, way);
        QFETCH(QString, ran);
        Fixture f;
        if (way.startsWith("drag")) {
            const bool end = way == "drag-end";
            f.drag(end ? -170 : 170);
            QCOMPARE(f.row->openSide(), end ? SwipeActionRow::Side::End : SwipeActionRow::Side::Start);
            QPushButton* pane = f.row->paneButton(end ? SwipeActionRow::Side::End : SwipeActionRow::Side::Start);
            QVERIFY(pane->isVisible());
            QCOMPARE(pane->width(), 200);
            QCOMPARE(f.face->taps, 0);  // a swipe is no tap
            pane->click();
        } else if (way.startsWith("menu")) {
            QMenu* menu = f.row->showContextMenu(f.row->mapToGlobal(QPoint(10, 10)));
            QVERIFY(menu);
            QStringList texts;
            for (QAction* a : menu->actions()) texts << a->text();
            QCOMPARE(texts, (QStringList{"Restore", "Delete"}));
            menu->actions()[way == "menu-end" ? 1 : 0]->trigger();
        } else {
            f.face->setFocus();
            QTest::keyClick(f.face, Qt::Key_Delete);
            QTest::keyClick(f.face, Qt::Key_Return);
            QCOMPARE(f.face->keys, 1);  // the face keeps its own keys
        }
        QCOMPARE(f.ran, QStringList{ran});
        QCOMPARE(f.row->offset(), 0);
    }

    // A short drag snaps back, a click on an open row only closes it, and a
    // side without an action cannot be uncovered.
    void snapAndClose() {
        Fixture f(false, true);
        f.drag(60);
        QCOMPARE(f.row->offset(), 0);
        f.drag(-60);
        QCOMPARE(f.row->offset(), 0);
        QCOMPARE(f.face->taps, 0);
        f.drag(-150);
        QCOMPARE(f.row->openSide(), SwipeActionRow::Side::End);
        // On the part of the face still in view.
        QTest::mouseClick(f.face->label, Qt::LeftButton, {}, f.face->label->mapFrom(f.face, QPoint(300, 30)));
        QCOMPARE(f.row->offset(), 0);
        QCOMPARE(f.face->taps, 0);
        QTest::mouseClick(f.face->label, Qt::LeftButton);
        QCOMPARE(f.face->taps, 1);
        f.row->open(SwipeActionRow::Side::Start);
        QCOMPARE(f.row->offset(), 0);
        f.row->open(SwipeActionRow::Side::End);
        QTest::keyClick(f.face, Qt::Key_Escape);
        QCOMPARE(f.row->offset(), 0);
        QVERIFY(f.ran.isEmpty());
        // Without actions there is no menu and Delete does nothing.
        Fixture bare(false, false);
        QVERIFY(!bare.row->showContextMenu(QPoint()));
        QTest::keyClick(bare.face, Qt::Key_Delete);
        QVERIFY(bare.ran.isEmpty());
    }

    // An action that deletes its own row is safe.
    void actionDeletesItsRow() {
        QWidget window;
        auto* row = new SwipeActionRow(new Face, &window);
        row->setAction(SwipeActionRow::Side::End, {"delete", "", "Delete", Qt::red, [row] { delete row; }});
        row->resize(300, 60);
        QPointer<SwipeActionRow> alive(row);
        row->trigger(SwipeActionRow::Side::End);
        QVERIFY(!alive);
    }

    // Chips wrap like words; an over-long chip takes a line of its own.
    // clang-format off
    void chipFlow_data() {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("lineWidth");
        QTest::addColumn<QList<int>>("lines");
        using L = QList<int>;
        QTest::newRow("all on one line") << L{50, 50, 50} << 200 << L{0, 0, 0};
        QTest::newRow("exactly full") << L{96, 96} << 200 << L{0, 0};
        QTest::newRow("one over") << L{96, 97} << 200 << L{0, 1};
        QTest::newRow("wraps twice") << L{120, 120, 120} << 200 << L{0, 1, 2};
        QTest::newRow("a wide chip alone") << L{30, 400, 30} << 200 << L{0, 1, 2};
        QTest::newRow("small ones fill up") << L{90, 90, 40, 40, 40} << 200 << L{0, 0, 1, 1, 1};
    }
    // clang-format on
    void chipFlow() {
        QFETCH(QList<int>, widths);
        QFETCH(int, lineWidth);
        QFETCH(QList<int>, lines);
        QWidget box;
        auto* flow = new ChipFlowLayout(&box, 8, 6);
        QList<QWidget*> chips;
        struct Chip : QWidget {
            int w;
            explicit Chip(int width) : w(width) { setFixedHeight(30); }
            QSize sizeHint() const override { return {w, 30}; }
        };
        for (int w : widths) {
            auto* chip = new Chip(w);
            flow->addWidget(chip);
            chips << chip;
        }
        QCOMPARE(flow->linesFor(lineWidth), lines);
        const int lineCount = lines.isEmpty() ? 0 : lines.last() + 1;
        QCOMPARE(flow->heightForWidth(lineWidth), lineCount * 30 + (lineCount - 1) * 6);
        flow->setGeometry(QRect(0, 0, lineWidth, flow->heightForWidth(lineWidth)));
        for (int i = 0; i < chips.size(); ++i) {
            QCOMPARE(chips[i]->y(), lines[i] * 36);
            QVERIFY(chips[i]->geometry().right() < lineWidth);
        }
    }

    // Only the rows in view are built; scrolling builds the next ones and
    // drops those that left.
    void lazyRows() {
        LazyRowList list(50);
        list.resize(300, 200);
        list.show();
        int built = 0;
        list.setRows(10000, [&](int i) {
            ++built;
            auto* w = new QLabel(QString::number(i));
            return w;
        });
        QVERIFY(built < 20);
        QVERIFY(list.rowWidget(0));
        QVERIFY(!list.rowWidget(100));
        QWidget* far = list.ensureVisible(5000);
        QVERIFY(far);
        QCOMPARE(static_cast<QLabel*>(far)->text(), QStringLiteral("5000"));
        QVERIFY(!list.rowWidget(0));
        QVERIFY(list.builtRows().size() < 20);
        QCOMPARE(far->y() + far->height() <= list.viewport()->height(), true);
    }

    // Named rows: a new list keeps the built rows whose names it still
    // lists, each at its new place, builds only the rows new in view and
    // drops the rest.
    void namedRowsAreKeptAcrossReplacements() {
        LazyRowList list(50);
        list.resize(300, 200);
        list.show();
        QStringList names;
        for (int i = 0; i < 40; ++i) names << QStringLiteral("e%1").arg(i);
        QStringList builtNames;
        const auto build = [&](int i) {
            builtNames << names[i];
            return new QLabel(names[i]);
        };
        const auto nameOf = [&](int i) { return names[i]; };
        list.setRows(int(names.size()), build, nameOf);
        const QList<QWidget*> before = list.builtRows();
        QVERIFY(before.size() > 3);
        QPointer<QWidget> gone(list.rowWidget(1));

        names.removeAt(1);
        names.prepend(QStringLiteral("new"));
        builtNames.clear();
        list.setRows(int(names.size()), build, nameOf);
        QCOMPARE(builtNames, QStringList{QStringLiteral("new")});
        QCOMPARE(list.rowWidget(0) != nullptr, true);
        QCOMPARE(static_cast<QLabel*>(list.rowWidget(0))->text(), QStringLiteral("new"));
        // e0 moved from 0 to 1, e2 stays at 2.
        QCOMPARE(list.rowWidget(1), before[0]);
        QCOMPARE(list.rowWidget(2), before[2]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!gone);
        for (int i = 0; i < list.count(); ++i)
            if (QWidget* w = list.rowWidget(i)) QCOMPARE(static_cast<QLabel*>(w)->text(), names[i]);

        // Unnamed again: every row is built anew.
        builtNames.clear();
        list.setRows(int(names.size()), build);
        QCOMPARE(builtNames.size(), list.builtRows().size());
    }
};

QTEST_MAIN(SwipeActionRowTest)
#include "swipe_action_row_test.moc"
