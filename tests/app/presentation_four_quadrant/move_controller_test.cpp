/*
 * Table-driven Qt tests check how MoveController keeps a floating point inside a board, held 65
 * from each edge where the board is big enough, and how it drives a function bar's vertical
 * offset. Each test builds a fresh controller and sizes the board with updateCenter or resizeBoard
 * before any move. It then compares the centre, button position, board size or bar offset after
 * each call.
 */
#include <QSignalSpy>
#include <QTest>

#include "presentation/pages/four_quadrant/move_controller.h"

// The board's geometry on a measured board of 400 x 300 unless a case says
// otherwise.
class MoveControllerTest : public QObject {
    Q_OBJECT

private slots:
    // clang-format off
    void move_data() {
        QTest::addColumn<QSizeF>("board");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<QPointF>("center");
        // Sizing the board puts the start at its middle, (200, 150), so this delta lands at (230,
        // 130) with no clamping.
        QTest::newRow("inside") << QSizeF(400, 300) << QPointF(30, -20) << QPointF(230, 130);
        QTest::newRow("far past the left and top") << QSizeF(400, 300) << QPointF(-5000, -5000) << QPointF(65, 65);
        // The far limits are the size minus 65: 400 - 65 = 335 and 300 - 65 = 235.
        QTest::newRow("far past the right and bottom")
            << QSizeF(400, 300) << QPointF(5000, 5000) << QPointF(335, 235);
        QTest::newRow("exactly at the margin") << QSizeF(400, 300) << QPointF(-135, -85) << QPointF(65, 65);
        // Narrower than both margins: the far margin wins.
        QTest::newRow("narrow board") << QSizeF(100, 300) << QPointF(-40, 0) << QPointF(35, 150);
        // Narrower than one margin: the point stays on the board.
        QTest::newRow("tiny board") << QSizeF(40, 50) << QPointF(10, 10) << QPointF(0, 0);
    }
    // clang-format on

    void move() {
        QFETCH(QSizeF, board);
        QFETCH(QPointF, delta);
        QFETCH(QPointF, center);
        MoveController m;
        m.updateCenter(board);
        // The spy is created after updateCenter so no signal from sizing is counted, and each move
        // must emit exactly once.
        QSignalSpy changed(&m, &MoveController::changed);
        m.move(delta);
        QCOMPARE(m.center(), center);
        // The button's top-left corner sits 20 left of and 20 above the centre.
        QCOMPARE(m.buttonLeft(), center.x() - 20);
        QCOMPARE(m.buttonTop(), center.y() - 20);
        QCOMPARE(changed.count(), 1);
    }

    // clang-format off
    void moveToEdge_data() {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QPointF>("center");
        // A corner needs both a vertical and a horizontal flag, and lands on the clamped limits,
        // e.g. (65, 235) for bottom left.
        QTest::newRow("bottom left") << int(Qt::AlignBottom | Qt::AlignLeft) << QPointF(65, 235);
        QTest::newRow("bottom right") << int(Qt::AlignBottom | Qt::AlignRight) << QPointF(335, 235);
        QTest::newRow("top left") << int(Qt::AlignTop | Qt::AlignLeft) << QPointF(65, 65);
        QTest::newRow("top right") << int(Qt::AlignTop | Qt::AlignRight) << QPointF(335, 65);
        QTest::newRow("centre changes nothing") << int(Qt::AlignCenter) << QPointF(200, 150);
        QTest::newRow("a side changes nothing") << int(Qt::AlignLeft) << QPointF(200, 150);
    }
    // clang-format on

    void moveToEdge() {
        QFETCH(int, alignment);
        QFETCH(QPointF, center);
        MoveController m;
        m.updateCenter(QSizeF(400, 300));
        m.moveToEdge(Qt::Alignment(alignment));
        QCOMPARE(m.center(), center);
    }

    // The bar's offset: each step from the given start.
    // clang-format off
    void functionBar_data() {
        // Each token is told apart by its first character, and a "u" token carries its drag
        // distance after it, so "u-20" drags up by 20.
        QTest::addColumn<QString>("steps");  // u<dy> drag update, e end, t tap
        QTest::addColumn<QList<qreal>>("offsets");
        QTest::newRow("tap hides, tap shows") << "t t" << QList<qreal>{-70, 0};
        // Offsets run from 0 (shown) to -70 (hidden), so a drag totalling 120 stops at -70.
        QTest::newRow("dragging down lowers, never below -70") << "u20 u100" << QList<qreal>{-20, -70};
        QTest::newRow("dragging up never above 0") << "u-50" << QList<qreal>{0};
        // On release the bar snaps: -30 or higher returns to 0, and anything lower goes to -70.
        QTest::newRow("released at -30 shows") << "u30 e" << QList<qreal>{-30, 0};
        QTest::newRow("released at -31 hides") << "u31 e" << QList<qreal>{-31, -70};
        QTest::newRow("a tap halfway does nothing") << "u40 t" << QList<qreal>{-40, -40};
        // From hidden, dragging up by 20 gives -50, which is below -30, so the release hides the
        // bar again.
        QTest::newRow("up from hidden") << "t u-20 e" << QList<qreal>{-70, -50, -70};
    }
    // clang-format on

    void functionBar() {
        QFETCH(QString, steps);
        QFETCH(QList<qreal>, offsets);
        MoveController m;
        QCOMPARE(m.functionViewBottom(), 0.0);
        const QStringList list = steps.split(' ');
        for (int i = 0; i < list.size(); ++i) {
            const QString s = list[i];
            if (s.startsWith('u')) m.moveVertical4FunctionViewUpdate(s.mid(1).toDouble());
            if (s == "e") m.moveVertical4FunctionViewEnd();
            if (s == "t") m.moveVertical4FunctionViewTap();
            // The expected list is indexed by step, so each row needs one offset per token.
            QCOMPARE(m.functionViewBottom(), offsets[i]);
        }
    }

    // A resized board keeps the point's relative place, inside the margins.
    // clang-format off
    void resize_data() {
        QTest::addColumn<QPointF>("before");  // on 400 x 300
        QTest::addColumn<QSizeF>("after");
        QTest::addColumn<QPointF>("center");
        QTest::newRow("centre stays centred") << QPointF(200, 150) << QSizeF(800, 600) << QPointF(400, 300);
        QTest::newRow("relative place") << QPointF(100, 75) << QSizeF(800, 600) << QPointF(200, 150);
        // Scaling gives 335 / 400 * 200 = 167.5 and 235 / 300 * 150 = 117.5, both past the new
        // limits 200 - 65 = 135 and 150 - 65 = 85.
        QTest::newRow("shrunk: back inside the margins")
            << QPointF(335, 235) << QSizeF(200, 150) << QPointF(135, 85);
        // Scaling 65 / 400 * 100 gives 16.25, under the 65 margin, while the far limit is 100 - 65
        // = 35, and the far limit decides.
        QTest::newRow("shrunk below both margins") << QPointF(65, 65) << QSizeF(100, 100) << QPointF(35, 35);
    }
    // clang-format on

    void resize() {
        QFETCH(QPointF, before);
        QFETCH(QSizeF, after);
        QFETCH(QPointF, center);
        MoveController m;
        m.resizeBoard(QSizeF(400, 300));
        QCOMPARE(m.center(), QPointF(200, 150));
        // Moving by the difference from the current centre puts the point exactly at before, as
        // the next check confirms.
        m.move(before - m.center());
        QCOMPARE(m.center(), before);
        m.resizeBoard(after);
        QCOMPARE(m.boardSize(), after);
        QCOMPARE(m.center(), center);
    }

    // Measuring a view that has no size yet leaves the centre alone.
    void measuresOnlyALaidOutView() {
        MoveController m;
        const QPointF start = m.center();
        QWidget view;
        m.setStackWidget(&view);
        // A zero-size view must not pull the centre to (0, 0).
        view.resize(0, 0);
        m.updateCenterPoint();
        QCOMPARE(m.center(), start);
        view.resize(500, 420);
        m.updateCenterPoint();
        QCOMPARE(m.center(), QPointF(250, 210));
        QCOMPARE(m.boardSize(), QSizeF(500, 420));
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this source file.
QTEST_MAIN(MoveControllerTest)
#include "move_controller_test.moc"
