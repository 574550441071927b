/*
 * Checks the enum helpers of app_enums.h for each listed enum: enumValues gives the values in
 * declaration order with the expected names, and toName/fromName and toIndex/fromIndex undo each
 * other. Out-of-range indexes and empty, unknown or differently written names give an empty
 * result. fromName also runs at compile time on a std::string_view.
 */
#include <QTest>

#include "core/constants/app_enums.h"

namespace {

// Every value's name in order, joined by blanks.
template <class E>
QString namesOf() {
    QStringList out;
    for (E e : enumValues<E>()) out << toName(e);
    return out.join(' ');
}

// Name and index conversions of every value give the value back.
template <class E>
bool roundTrips() {
    for (E e : enumValues<E>()) {
        if (fromName<E>(toName(e)) != e) return false;
        if (fromIndex<E>(toIndex(e)) != e) return false;
    }
    // Indexes run from 0 to enumCount-1, so -1 and enumCount are the first values outside on each
    // side; an empty name and an unknown one must also find nothing.
    return !fromIndex<E>(-1) && !fromIndex<E>(enumCount<E>()) && !fromName<E>(QString()) &&
           !fromName<E>(QStringLiteral("no such value"));
}

}  // namespace

class AppEnumsTest : public QObject {
    Q_OBJECT
private slots:
    void namesInDeclarationOrder_data() {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("roundTrips");
// The names and the round-trip result are computed while the rows are built, because an enum type
// cannot itself be a data column; the row is named after the enum.
#define ROW(E, text) QTest::newRow(#E) << namesOf<E>() << QString(text) << roundTrips<E>()
        ROW(TaskLevel, "IMP_UGT IMP_NO_UGT UGT_NO_IMP NO_IMP_NO_UGT");
        ROW(TaskReminder,
            "NONE START_TIME BEFORE_MIN5 BEFORE_MIN10 BEFORE_MIN15 BEFORE_MIN30 BEFORE_HOUR1 BEFORE_HOUR2 "
            "BEFORE_DAY1 BEFORE_DAY2 BEFORE_WEEK1");
        ROW(ShowDoneTasks, "NORMAL HIDE_DONE_TASKS");
        ROW(ShowTimeScope, "ALL BEFORE TODAY AFTER");
        ROW(ShowOrder, "NO_ORDER START_TIME_ASE ADD_TIME_DESC UPDATE_TIME_DESC");
        ROW(ShowRepeat, "ALL NEVER DAY WEEK MONTH YEAR");
        ROW(ShowStyle, "SIMPLE COMPLEX");
        // Names are compared exactly as declared, whatever their case, so lower and mixed case
        // names appear as written.
        ROW(QuadrantDirection, "leftTop rightTop leftBottom rightBottom");
        ROW(QuadrantTitleStyle, "SIMPLE CENTER TOP BOTTOM");
        ROW(QuadrantFunctionStyle, "DEFAULT FLOAT SIMPLE");
        ROW(FeatureOption, "Tomato FourQuadrant TaskList Calendar MyDay Notebook");
        ROW(ScheduleWeekly, "NONE MON TUE WED THU FRI SAT SUN");
        ROW(TomatoState, "INIT START PAUSE CANCEL FINISH");
        ROW(TomatoType, "INIT WORKING RESTING");
        ROW(TomatoMode, "NORMAL STRICT");
        ROW(LoginType, "none email wechat apple");
        ROW(SelfEvaluationType, "emtpy smile sad");
        ROW(SettingItemType, "NORMAL SWITCH SELECTABLE CUSTOM");
        ROW(SettingLayoutType, "LIST GRID");
        ROW(NotificationRepeat, "none daily weekly");
#undef ROW
    }
    void namesInDeclarationOrder() {
        QFETCH(QString, names);
        QFETCH(QString, expected);
        QFETCH(bool, roundTrips);
        QCOMPARE(names, expected);
        QVERIFY(roundTrips);
    }

    void namesMatchExactly() {
        QCOMPARE(fromName<TaskLevel>("IMP_UGT"), TaskLevel::IMP_UGT);
        // Matching is exact: a different case, a leading blank or a non-ASCII letter is not
        // forgiven.
        QVERIFY(!fromName<TaskLevel>("imp_ugt"));
        QVERIFY(!fromName<TaskLevel>(" IMP_UGT"));
        QVERIFY(!fromName<LoginType>(QString::fromUtf8("nöne")));
        // An index is the declaration position counted from zero: apple is the fourth LoginType,
        // and SUN the eighth ScheduleWeekly, after NONE.
        QCOMPARE(toIndex(LoginType::apple), 3);
        QCOMPARE(fromIndex<ScheduleWeekly>(7), ScheduleWeekly::SUN);
        // As a static_assert this proves that fromName can be evaluated at compile time for a
        // std::string_view.
        static_assert(fromName<ShowOrder>(std::string_view("ADD_TIME_DESC")) == ShowOrder::ADD_TIME_DESC);
    }
};

QTEST_GUILESS_MAIN(AppEnumsTest)
#include "app_enums_test.moc"
