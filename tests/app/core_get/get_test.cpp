#include <QTest>

#include "core/get/get.h"

namespace {
QStringList events;
struct A {
    A() { events << "A built"; }
    ~A() { events << "A gone"; }
    int value = 1;
};
struct B {
    B() { events << "B built"; }
    ~B() { events << "B gone"; }
};
}  // namespace

class GetTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Get::reset();
        events.clear();
    }

    void buildsLazilyOnceAndInLookupOrder() {
        Get::put<A>([] { return std::make_unique<A>(); });
        Get::put<B>([] { return std::make_unique<B>(); });
        QVERIFY(events.isEmpty());
        QVERIFY(Get::find<B>());
        A* a = Get::find<A>();
        QCOMPARE(Get::find<A>(), a);
        QCOMPARE(events, QStringList({"B built", "A built"}));
        QCOMPARE(Get::buildOrder().size(), size_t(2));
        Get::reset();
        // Torn down newest first.
        QCOMPARE(events, QStringList({"B built", "A built", "A gone", "B gone"}));
    }

    void unregisteredIsNull() {
        QVERIFY(!Get::find<A>());
        QVERIFY(!Get::isRegistered<A>());
    }

    void replacingBuilderDropsInstance() {
        Get::put<A>([] { return std::make_unique<A>(); });
        Get::find<A>()->value = 5;
        Get::put<A>([] { return std::make_unique<A>(); });
        QVERIFY(!Get::isBuilt<A>());
        QCOMPARE(Get::find<A>()->value, 1);
    }
};

QTEST_GUILESS_MAIN(GetTest)
#include "get_test.moc"
