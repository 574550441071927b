#include <QDir>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/get/get.h"
#include "core/theme/theme_controller.h"
#include "me_fixture.h"
#include "presentation/pages/personalized_background/personalized_background_controller.h"
#include "presentation/pages/personalized_background/personalized_background_page.h"
#include "presentation/widgets/login_message_bar.h"
#include "presentation/widgets/personalized_background_container.h"
#include "presentation/widgets/picture_picker.h"
#include "support/temp_home.h"

using namespace mefixture;
using Controller = PersonalizedBackgroundController;

// The background skin: the built-in pictures, the user's own copied into
// the background folder, the choice and the mask in the profile.
class PersonalizedBackgroundTest : public QObject {
    Q_OBJECT
    testsupport::TempHome home_{false};
    testsupport::AppFixture app_;
    QTemporaryDir outside_;

    // A small picture of one colour at `path`; true when written.
    static bool writePicture(const QString& path, QColor colour) {
        QImage image(12, 8, QImage::Format_RGB32);
        image.fill(colour);
        QDir().mkpath(QFileInfo(path).absolutePath());
        return image.save(path, "PNG");
    }
    static QColor colourOf(const QString& path) { return QImage(path).pixelColor(0, 0); }
    static QStringList storedCustomImages() { return StorageController::self().profile()->settingConfig.customImages; }
    static QStringList folderFiles() { return QDir(Controller::folder()).entryList(QDir::Files, QDir::Name); }

private Q_SLOTS:
    void init() {
        setUp(app_);
        QDir(Controller::folder()).removeRecursively();
    }
    void cleanup() {
        tearDown(app_);
    }

    void freshProfileShowsTheBuiltInPictures() {
        Window w(new PersonalizedBackgroundPage);
        auto* page = qobject_cast<PersonalizedBackgroundPage*>(w.navigator->top());
        QCOMPARE(page->items().size(), 6);
        QCOMPARE(page->controller()->images(), Controller::defaultImages());
        QStringList titles;
        for (int i = 0; i < 6; ++i) titles << page->controller()->imageTitle(i);
        QCOMPARE(titles,
                 QStringList({"Default", "Color", "Elegant", "Late Spring", "Modern Beauty", "Classical Beauty"}));
        QCOMPARE(page->controller()->imageTitle(6), QString());
        for (PersonalizedBackgroundItem* item : page->items()) {
            // Every built-in picture ships with the application.
            QVERIFY2(item->pictureReadable(), qPrintable(item->path()));
            QCOMPARE(item->showsDoneMark(), item->path() == QLatin1String("lib/assets/images/0.jpg"));
            QVERIFY(!item->closeButton());
        }
        QCOMPARE(page->slider()->value(), 50);
        QCOMPARE(page->sliderLabel()->text(), QStringLiteral("50%"));
    }

    // In the dark theme a built-in picture brings its mask; a custom one and
    // the light theme leave the mask alone.
    // clang-format off
    void selectingSetsTheMaskInTheDarkTheme_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("mask");
        QTest::newRow("default dark") << 0 << true << 100;
        QTest::newRow("color dark") << 1 << true << 90;
        QTest::newRow("late spring dark") << 3 << true << 90;
        QTest::newRow("classical dark") << 5 << true << 80;
        QTest::newRow("modern light") << 4 << false << 35;
        QTest::newRow("custom dark") << 6 << true << 35;
    }
    // clang-format on
    void selectingSetsTheMaskInTheDarkTheme() {
        QFETCH(int, position);
        QFETCH(bool, dark);
        QFETCH(int, mask);
        Controller& c = Controller::registerNew();
        c.updateMaskScale(35);
        QVERIFY(writePicture(outside_.filePath("own.png"), Qt::red));
        QCOMPARE(c.addPicked(outside_.filePath("own.png")), Controller::AddOutcome::Added);
        c.selectImageAt(position, dark);
        const auto profile = StorageController::self().profile();
        QCOMPARE(profile->settingConfig.personalizedBackgroundName, c.images().at(position));
        QCOMPARE(profile->settingConfig.personalizedBackgroundMaskScale, mask);
        QCOMPARE(c.maskScale(), mask);
    }

    // Two pictures of the same name from different folders keep a copy each;
    // the same picture picked again is not listed twice.
    void sameFileNameTwiceKeepsBothPictures() {
        Controller& c = Controller::registerNew();
        const QString first = outside_.filePath("a/photo.jpg");
        const QString second = outside_.filePath("b/photo.jpg");
        QVERIFY(writePicture(first, Qt::red));
        QVERIFY(writePicture(second, Qt::blue));
        QCOMPARE(c.addPicked(first), Controller::AddOutcome::Added);
        QCOMPARE(c.addPicked(second), Controller::AddOutcome::Added);
        QCOMPARE(folderFiles(), QStringList({"photo-1.jpg", "photo.jpg"}));
        const QStringList custom = c.images().mid(Controller::kBuiltInCount);
        QCOMPARE(custom.size(), 2);
        QVERIFY(custom.at(0) != custom.at(1));
        QCOMPARE(colourOf(custom.at(0)), QColor(Qt::red));
        QCOMPARE(colourOf(custom.at(1)), QColor(Qt::blue));
        QCOMPARE(storedCustomImages(), custom);
        // The picked files are left as they were.
        QCOMPARE(colourOf(first), QColor(Qt::red));
        QCOMPARE(colourOf(second), QColor(Qt::blue));
        // Deleting one leaves the other's file.
        QCOMPARE(c.deleteImage(Controller::kBuiltInCount), Controller::DeleteOutcome::Deleted);
        QCOMPARE(folderFiles(), QStringList({"photo-1.jpg"}));
        QCOMPARE(colourOf(c.images().last()), QColor(Qt::blue));
    }

    // A copy picked from inside the folder is listed as it is: never copied
    // onto itself, never listed twice, its file intact.
    void pickFromInsideTheFolder() {
        Controller& c = Controller::registerNew();
        QVERIFY(writePicture(outside_.filePath("sky.png"), Qt::cyan));
        QCOMPARE(c.addPicked(outside_.filePath("sky.png")), Controller::AddOutcome::Added);
        const QString copy = c.images().last();
        QVERIFY(Controller::isInFolder(copy));
        QCOMPARE(c.addPicked(copy), Controller::AddOutcome::Listed);
        // Through another spelling of the same path as well.
        QCOMPARE(c.addPicked(Controller::folder() + QStringLiteral("/./sky.png")), Controller::AddOutcome::Listed);
        QCOMPARE(c.images().size(), Controller::kBuiltInCount + 1);
        QCOMPARE(folderFiles(), QStringList({"sky.png"}));
        QCOMPARE(colourOf(copy), QColor(Qt::cyan));

        // A file put into the folder by hand is listed without a copy.
        const QString byHand = QDir(Controller::folder()).filePath(QStringLiteral("hand.png"));
        QVERIFY(writePicture(byHand, Qt::yellow));
        QCOMPARE(c.addPicked(byHand), Controller::AddOutcome::Added);
        QCOMPARE(c.images().last(), byHand);
        QCOMPARE(folderFiles(), QStringList({"hand.png", "sky.png"}));
    }

    // Only copies inside the folder are deleted; an entry pointing anywhere
    // else goes from the list and its file stays. Built-in pictures stay.
    void deleteOutsideTheFolderKeepsTheFile() {
        const QString mine = outside_.filePath("holiday.png");
        QVERIFY(writePicture(mine, Qt::green));
        auto profile = StorageController::self().profile();
        profile->settingConfig.customImages = {mine, QDir(Controller::folder()).filePath(QStringLiteral("../x.png"))};
        StorageController::self().setProfile(profile);
        // Beside the folder, named through it.
        QVERIFY(writePicture(QDir::cleanPath(Controller::folder() + QStringLiteral("/../x.png")), Qt::gray));

        Controller& c = Controller::registerNew();
        QCOMPARE(c.images().size(), Controller::kBuiltInCount + 2);
        QCOMPARE(c.deleteImage(0), Controller::DeleteOutcome::Refused);
        QCOMPARE(c.deleteImage(99), Controller::DeleteOutcome::Refused);
        QCOMPARE(c.deleteImage(Controller::kBuiltInCount), Controller::DeleteOutcome::KeptFile);
        QVERIFY(QFileInfo::exists(mine));
        QCOMPARE(c.deleteImage(Controller::kBuiltInCount), Controller::DeleteOutcome::KeptFile);
        QVERIFY(QFileInfo::exists(QDir::cleanPath(Controller::folder() + QStringLiteral("/../x.png"))));
        QCOMPARE(c.images(), Controller::defaultImages());
        QVERIFY(storedCustomImages().isEmpty());
        // A listed copy whose file is gone is removed all the same.
        QVERIFY(writePicture(outside_.filePath("gone.png"), Qt::red));
        QCOMPARE(c.addPicked(outside_.filePath("gone.png")), Controller::AddOutcome::Added);
        QVERIFY(QFile::remove(c.images().last()));
        QCOMPARE(c.deleteImage(Controller::kBuiltInCount), Controller::DeleteOutcome::Deleted);
        QVERIFY(storedCustomImages().isEmpty());
    }

    // A pick must decode as a picture by its content: anything else is
    // refused with a toast and changes nothing.
    // clang-format off
    void unreadablePicksAreRefused_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::newRow("text named .jpg") << QByteArray("these are my notes, not a picture\n") << "notes.jpg";
        QTest::newRow("empty file") << QByteArray() << "empty.png";
        QTest::newRow("cut-off png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "cut.png";
    }
    // clang-format on
    void unreadablePicksAreRefused() {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        signIn(user({{"email", "ann@example.com"}, {"sessionToken", "r:s"}}), LoginType::email);
        const QString path = outside_.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        int asked = 0;
        Get::putInstance(std::make_unique<PicturePicker>(PicturePicker{[&](QWidget*) {
            ++asked;
            return path;
        }}));
        Window w(new PersonalizedBackgroundPage);
        auto* page = qobject_cast<PersonalizedBackgroundPage*>(w.navigator->top());
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QCOMPARE(asked, 1);
        QCOMPARE(toast(), QStringLiteral("This file is not a picture that can be opened"));
        QCOMPARE(page->items().size(), Controller::kBuiltInCount);
        QVERIFY(folderFiles().isEmpty());
        QVERIFY(storedCustomImages().isEmpty());
    }

    // Signed out, the add button asks to sign in and never opens the picker;
    // signed in, the pick shows as a tile that can be deleted.
    void addNeedsASignedInUser() {
        int asked = 0;
        const QString picked = outside_.filePath("mine.png");
        QVERIFY(writePicture(picked, Qt::magenta));
        Get::putInstance(std::make_unique<PicturePicker>(PicturePicker{[&](QWidget*) {
            ++asked;
            return picked;
        }}));
        Window w(new PersonalizedBackgroundPage);
        auto* page = qobject_cast<PersonalizedBackgroundPage*>(w.navigator->top());
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QCOMPARE(asked, 0);
        QVERIFY(w.window.findChild<LoginMessageBar*>());

        signIn(user({{"email", "ann@example.com"}, {"sessionToken", "r:s"}}), LoginType::email);
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QCOMPARE(asked, 1);
        QTRY_COMPARE(page->items().size(), Controller::kBuiltInCount + 1);
        PersonalizedBackgroundItem* tile = page->items().last();
        QVERIFY(tile->closeButton());
        QVERIFY(!tile->showsDoneMark());

        // Chosen, it shows the done mark and no way to delete it.
        QTest::mouseClick(tile, Qt::LeftButton);
        QTRY_VERIFY(page->items().last()->showsDoneMark());
        QVERIFY(!page->items().last()->closeButton());
        QCOMPARE(PersonalizedBackgroundContainer::currentSettings().pictureName, page->controller()->images().last());

        // Another choice brings the close button back; it deletes the copy.
        QTest::mouseClick(page->items().first(), Qt::LeftButton);
        QTRY_VERIFY(page->items().last()->closeButton());
        QTest::mouseClick(page->items().last()->closeButton(), Qt::LeftButton);
        QTRY_COMPARE(page->items().size(), Controller::kBuiltInCount);
        QVERIFY(folderFiles().isEmpty());
    }

    // The mask follows the slider at once and is stored when it is let go.
    void sliderPreviewsAndStoresTheMask() {
        // The default picture in the light theme has no mask at all.
        PersonalizedBackgroundController::registerNew().selectImage(QStringLiteral("lib/assets/images/1.jpg"));
        Window w(new PersonalizedBackgroundPage);
        auto* page = qobject_cast<PersonalizedBackgroundPage*>(w.navigator->top());
        QSlider* slider = page->slider();
        slider->setSliderDown(true);
        slider->setValue(72);  // snaps to a step of five
        QCOMPARE(slider->value(), 70);
        QCOMPARE(page->sliderLabel()->text(), QStringLiteral("70%"));
        QVERIFY(page->container()->currentLayers().mask);
        QVERIFY(qAbs(page->container()->currentLayers().maskColor.alphaF() - 0.7f) < 0.01f);
        QCOMPARE(StorageController::self().profile()->settingConfig.personalizedBackgroundMaskScale, 50);
        slider->setSliderDown(false);
        QCOMPARE(StorageController::self().profile()->settingConfig.personalizedBackgroundMaskScale, 70);
        // A new page starts from the stored value.
        Window again(new PersonalizedBackgroundPage);
        QCOMPARE(qobject_cast<PersonalizedBackgroundPage*>(again.navigator->top())->slider()->value(), 70);
    }
};

QTEST_MAIN(PersonalizedBackgroundTest)
#include "personalized_background_test.moc"
