/*
 * Table-driven tests for BoardOrder::drop, which picks new sort indices when an event is dropped
 * into a quadrant's ordered list. Each row gives the quadrant's other open events, the drop
 * position, the moved event's place and whether it came from the same quadrant. Each row also
 * lists the expected changes. drop reads the places through a callback, and its result is compared
 * as a list of row and index pairs.
 */
#include <QTest>
#include <climits>

#include "domain/board_order.h"

using BoardOrder::NewIndex;
using BoardOrder::Place;

// These declarations let the types be used as table columns and read back by QFETCH.
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(QList<Place>)
Q_DECLARE_METATYPE(QList<NewIndex>)

namespace QTest {
// "row:index" pairs, the moved event's row as -1.
template <>
char* toString(const QList<NewIndex>& changes) {
    QStringList out;
    for (const NewIndex& c : changes) out << QStringLiteral("%1:%2").arg(c.row).arg(c.sortIndex);
    // QTest frees the returned string with delete[], so the text is copied with qstrdup.
    return qstrdup(qPrintable(out.join(QLatin1Char(' '))));
}
}  // namespace QTest

namespace {
constexpr qsizetype kMoved = NewIndex::kMoved;
}  // namespace

class BoardOrderTest : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void drop_data() {
        QTest::addColumn<QList<Place>>("open");      // the quadrant's open events, in order, without the moved one
        QTest::addColumn<qsizetype>("insertAt");
        QTest::addColumn<Place>("moved");
        QTest::addColumn<bool>("sameQuadrant");
        QTest::addColumn<QList<NewIndex>>("expected");
        const QList<Place> spaced{{false, 1024}, {false, 2048}, {false, 3072}};
        QTest::newRow("room between two: the moved one alone")
            << spaced << qsizetype(1) << Place{false, 5000} << true << QList<NewIndex>{{kMoved, 1536}};
        QTest::newRow("already between: nothing")
            << spaced << qsizetype(1) << Place{false, 1500} << true << QList<NewIndex>{};
        QTest::newRow("from another quadrant: its index is not kept")
            << spaced << qsizetype(1) << Place{false, 1500} << false << QList<NewIndex>{{kMoved, 1536}};
        QTest::newRow("first place: below the first")
            << spaced << qsizetype(0) << Place{false, 5000} << true << QList<NewIndex>{{kMoved, 511}};
        QTest::newRow("last place: a step after the last")
            << spaced << qsizetype(3) << Place{false, 0} << true << QList<NewIndex>{{kMoved, 4096}};
        QTest::newRow("empty quadrant: 0")
            << QList<Place>{} << qsizetype(0) << Place{false, 7} << false << QList<NewIndex>{{kMoved, 0}};
        // 1024 and 1025 leave no gap, so the list is respaced a step apart. Row 0 keeps 1024 and
        // is not listed, the moved event gets 2048, and rows 1 and 2 become 3072 and 4096.
        QTest::newRow("no room: renumbered, only changed ones listed")
            << QList<Place>{{false, 1024}, {false, 1025}, {false, 3072}} << qsizetype(1) << Place{false, 9} << true
            << QList<NewIndex>{{kMoved, 2048}, {1, 3072}, {2, 4096}};
        // One step past INT_MAX - 10 would overflow, so the lone row is renumbered to one step and
        // the moved event goes a step after it.
        QTest::newRow("no room after the end of the ints")
            << QList<Place>{{false, INT_MAX - 10}} << qsizetype(1) << Place{false, 0} << false
            << QList<NewIndex>{{kMoved, 2 * BoardOrder::kStep}, {0, BoardOrder::kStep}};
        // Pinned events come first whatever their index: an open event
        // dropped among them lands after them, a pinned one before the rest.
        const QList<Place> pinned{{true, 4000}, {true, 5000}, {false, 100}, {false, 200}};
        // The drop lands after the pinned events, below the first open event at 100.
        QTest::newRow("unpinned dropped among the pinned")
            << pinned << qsizetype(0) << Place{false, 900} << true << QList<NewIndex>{{kMoved, 49}};
        // 6024 is one step after the last pinned event at 5000.
        QTest::newRow("pinned dropped among the others")
            << pinned << qsizetype(4) << Place{true, 1} << true << QList<NewIndex>{{kMoved, 6024}};
    }
    // clang-format on
    void drop() {
        QFETCH(QList<Place>, open);
        QFETCH(qsizetype, insertAt);
        QFETCH(Place, moved);
        QFETCH(bool, sameQuadrant);
        QFETCH(QList<NewIndex>, expected);
        // drop reads places through this accessor by position instead of taking the list.
        const auto placeAt = [&](qsizetype at) { return open.at(at); };
        QCOMPARE(BoardOrder::drop(open.size(), placeAt, insertAt, moved, sameQuadrant), expected);
    }
};

QTEST_GUILESS_MAIN(BoardOrderTest)
#include "board_order_test.moc"
