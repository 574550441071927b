#pragma once
// The process-wide state of the application around one test. setUp() notes
// what a test may change (the language and the default locale), gives the
// test a folder of its own and, when asked, a manual clock; tearDown() drops
// every registered controller, the managers and their synchronisation, the
// notifications, the backend client, the database, the signed-in user, the
// navigation and board hooks and the clock, puts back what setUp() noted and
// the built-in configuration.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>

#include "timebase/clock.h"

class StorageController;

namespace testsupport {

class AppFixture {
public:
    // The test's own folder (settings, pending notifications), new for each test.
    std::unique_ptr<QTemporaryDir> dir;
    // The manual clock setUp() installed, if it was given a time.
    std::shared_ptr<timebase::ManualClock> clock;

    // With a valid `now`, the clock stands at `now` until the test moves it.
    void setUp(const QDateTime& now = QDateTime());
    void tearDown();

    // setUp(now), then the records as start-up leaves them for a screen: the
    // built-in configuration, a registry holding only the settings (in the
    // test's folder) and the record managers over the open database, whose
    // `emptied` stores are cleared; nobody signed in; English. The database
    // lies under the test program's home (a testsupport::TempHome).
    void setUpRecords(const QDateTime& now, std::initializer_list<const char*> emptied);

    // A settings store in the test's folder, registered for Get.
    StorageController& openSettings();
    // Notifications planned into the test's folder and shown nowhere.
    void startNotifications();

private:
    QString language_;
    QLocale locale_;
};

}  // namespace testsupport
