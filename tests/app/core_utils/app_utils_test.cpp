/*
 * Table-driven checks of AppUtils' text helpers, FileUtils' path helpers and the default tag list,
 * plus the per-key memory of empty-task tips. QStandardPaths test mode is switched on once before
 * any test, so docPath and the files written under it stay out of the user's real folders. The tip
 * test calls resetTips first, so picks made earlier in the process cannot carry over.
 */
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include "core/constants/app_constants.h"
#include "core/translations/translation_service.h"
#include "core/utils/app_utils.h"
#include "core/utils/file_utils.h"

class AppUtilsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // tipsWhenTaskIsEmpty picks one of the ten empty_task_tip_N translations and then keeps that
    // pick for its key; twenty repeats must all return the first one.
    void tipStaysForItsKey() {
        AppUtils::resetTips();
        QStringList candidates;
        for (int i = 1; i <= 10; ++i) candidates << TranslationService::tr(QString("empty_task_tip_%1").arg(i));
        const QString first = AppUtils::tipsWhenTaskIsEmpty(2);
        QVERIFY(candidates.contains(first));
        for (int i = 0; i < 20; ++i) QCOMPARE(AppUtils::tipsWhenTaskIsEmpty(2), first);
        // Other keys choose on their own: over many keys more than one tip
        // turns up, and each keeps its own.
        QSet<QString> seen;
        QHash<int, QString> chosen;
        // Sixty fresh keys against ten candidates should not all land on one tip; each key's pick
        // is then checked to stay fixed.
        for (int key = 100; key < 160; ++key) {
            chosen[key] = AppUtils::tipsWhenTaskIsEmpty(key);
            QVERIFY(candidates.contains(chosen[key]));
            seen.insert(chosen[key]);
        }
        QVERIFY(seen.size() > 1);
        for (int key = 100; key < 160; ++key) QCOMPARE(AppUtils::tipsWhenTaskIsEmpty(key), chosen[key]);
        // Picking for sixty other keys must not have disturbed key 2's tip.
        QCOMPARE(AppUtils::tipsWhenTaskIsEmpty(2), first);
    }

    // clang-format off
    void isNumeric_data() {
        // Surrounding blanks, a leading dot and an exponent are accepted, while a trailing colon,
        // a lone sign and "inf" are rejected.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::newRow("integer") << "42" << true;
        QTest::newRow("negative decimal") << "-3.5" << true;
        QTest::newRow("leading dot") << ".5" << true;
        QTest::newRow("exponent") << "1e3" << true;
        QTest::newRow("surrounding blanks") << " 7 " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("word") << "abc" << false;
        QTest::newRow("two dots") << "1.2.3" << false;
        QTest::newRow("with colon") << "12:" << false;
        QTest::newRow("lone sign") << "-" << false;
        QTest::newRow("infinity") << "inf" << false;
    }
    // clang-format on
    void isNumeric() {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QCOMPARE(AppUtils::isNumeric(text), numeric);
    }

    // clang-format off
    void isEnglish_data() {
        // Only ASCII letters, digits, blanks including tab, and underscore pass; empty text,
        // punctuation, accented letters and CJK characters all fail.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("english");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letters digits blanks") << "Read 2 books" << true;
        QTest::newRow("underscore and tab") << "a_b\tc" << true;
        QTest::newRow("chinese") << "读书" << false;
        QTest::newRow("mixed") << "read 读书" << false;
        QTest::newRow("punctuation") << "hello!" << false;
        QTest::newRow("accented") << "café" << false;
    }
    // clang-format on
    void isEnglish() {
        QFETCH(QString, text);
        QFETCH(bool, english);
        QCOMPARE(AppUtils::isEnglish(text), english);
    }

    // clang-format off
    void fileNameFromPath_data() {
        // A trailing slash is ignored, so "/a/b/" gives "b", while "/" alone gives the empty name.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("absolute") << "/a/b/pic.jpg" << "pic.jpg";
        QTest::newRow("relative") << "background_images/x.png" << "x.png";
        QTest::newRow("bare") << "x.png" << "x.png";
        QTest::newRow("trailing slash") << "/a/b/" << "b";
        QTest::newRow("root") << "/" << "";
    }
    // clang-format on
    void fileNameFromPath() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(FileUtils::fileNameFromPath(path), name);
    }

    void docPathFiles() {
        const QString doc = FileUtils::docPath();
        QCOMPARE(doc, QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
        QVERIFY(QFileInfo(doc).isDir());
        QVERIFY(QDir(doc).mkpath("background_images"));
        const QString path = doc + "/background_images/a.jpg";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();

        // readFromFileName resolves a name relative to docPath and returns the absolute path only
        // for an existing file; a missing file, a directory or the empty name give nullopt.
        QCOMPARE(FileUtils::readFromFileName("background_images/a.jpg"), std::optional<QString>(path));
        QCOMPARE(FileUtils::readFromFileName("background_images/none.jpg"), std::nullopt);
        QCOMPARE(FileUtils::readFromFileName("background_images"), std::nullopt);
        QCOMPARE(FileUtils::readFromFileName(""), std::nullopt);

        QVERIFY(FileUtils::deleteFromFilePath(path));
        QVERIFY(!QFileInfo::exists(path));
        // Deleting a file that is already gone still reports success, while a directory is refused
        // and left in place.
        QVERIFY(FileUtils::deleteFromFilePath(path));  // already gone
        QVERIFY(!FileUtils::deleteFromFilePath(doc + "/background_images"));
        QVERIFY(QFileInfo(doc + "/background_images").isDir());
    }

    void defaultTagsInOrder() {
        QCOMPARE(AppConstants::defaultTags(),
                 (QStringList{TranslationService::tr("study"), TranslationService::tr("work"),
                              TranslationService::tr("live")}));
    }
};

// No GUI application object is needed for these helpers.
QTEST_GUILESS_MAIN(AppUtilsTest)
#include "app_utils_test.moc"
