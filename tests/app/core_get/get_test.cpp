/*
 * Tests the Get registry. put registers a per-type builder without running it, and the first find
 * or require builds and keeps the object. reset destroys built objects newest first and forgets
 * registrations; a second put drops a built instance, putIfAbsent keeps an existing entry, and
 * alias resolves an interface through a registered implementation. The file-scope events list
 * records construction and destruction so the tests can check order. main also serves as a child
 * process that calls require on an unregistered type, which the parent expects to stop the
 * program.
 */
#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include "core/get/get.h"

namespace {
// Shared record of builds and teardowns, in the order they happen; init clears it along with the
// registry.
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
struct Shape {
    virtual ~Shape() = default;
    virtual int sides() const = 0;
};
struct Square : Shape {
    Square() { events << "Square built"; }
    int sides() const override { return 4; }
};

// Looks both others up while it goes.
struct C {
    // Runs during reset, so it records which of the others can still be found at that moment.
    ~C() {
        events << QStringLiteral("C gone, A %1, B %2")
                      .arg(Get::find<A>() ? "there" : "absent", Get::find<B>() ? "there" : "absent");
    }
};

// Environment variable that turns this executable into the child of requiringTheUnregisteredStops.
constexpr char kLookUpMissing[] = "GET_TEST_LOOK_UP_MISSING";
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
        // B is looked up first, so it is built first even though it was registered second.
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

    // A look-up of what nobody registered stops the program, naming the type.
    void requiringTheUnregisteredStops() {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kLookUpMissing), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        // Runs this same test binary again; main sees the variable and never reaches the tests.
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(10000));
        // Either a crash or a non-zero exit code counts as stopping.
        QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
        const QString said = QString::fromUtf8(child.readAllStandardError());
        QVERIFY2(said.contains(QLatin1String("A is looked up but was never registered")), qPrintable(said));
    }

    void putIfAbsentKeepsWhatIsThere() {
        Get::put<A>([] { return std::make_unique<A>(); });
        Get::find<A>()->value = 7;
        // A is already registered, so putIfAbsent leaves it and the value 7 survives; B is not, so
        // the call below registers it and find can build it.
        Get::putIfAbsent<A>();
        QCOMPARE(Get::require<A>().value, 7);
        Get::putIfAbsent<B>();
        QVERIFY(Get::find<B>());
    }

    // An interface finds the registered implementation, built once at the
    // first look-up of either; nothing while the implementation is missing.
    void aliasFindsTheImplementation() {
        Get::alias<Shape, Square>();
        // The alias alone yields nothing while Square has no registration.
        QVERIFY(!Get::find<Shape>());
        Get::put<Square>();
        QVERIFY(events.isEmpty());
        QCOMPARE(Get::require<Shape>().sides(), 4);
        QCOMPARE(Get::find<Shape>(), static_cast<Shape*>(Get::find<Square>()));
        QCOMPARE(events, QStringList{"Square built"});
    }

    void replacingBuilderDropsInstance() {
        Get::put<A>([] { return std::make_unique<A>(); });
        Get::find<A>()->value = 5;
        Get::put<A>([] { return std::make_unique<A>(); });
        // The new builder discards the built A, so the next find builds a fresh one whose value is
        // back to 1.
        QVERIFY(!Get::isBuilt<A>());
        QCOMPARE(Get::find<A>()->value, 1);
    }

    // Newest first: an object that goes finds the ones built before it, and
    // one registered but not built (or already gone) is not built for it.
    void resetDropsNewestFirstAndBuildsNothing() {
        Get::put<A>();
        Get::put<B>();
        Get::put<C>([] { return std::make_unique<C>(); });
        Get::find<A>();
        Get::find<C>();
        events.clear();
        Get::reset();
        // C was built last and goes first; A is still there for it, while B was never built and is
        // not built during reset, so B also leaves no teardown event.
        QCOMPARE(events, QStringList({"C gone, A there, B absent", "A gone"}));
        // reset forgets registrations as well as instances.
        QVERIFY(!Get::isRegistered<B>());
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kLookUpMissing)) {
        // Child mode: no QCoreApplication and no tests; require is expected to stop the process
        // before the return.
        Get::require<A>();
        return 0;
    }
    QCoreApplication app(argc, argv);
    GetTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "get_test.moc"
