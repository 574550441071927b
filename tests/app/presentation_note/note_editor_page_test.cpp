#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "note_fixture.h"
#include "core/translations/locale_controller.h"
#include "core/translations/translation_service.h"
#include "presentation/app/wiring.h"
#include "presentation/pages/note/note_editor_page.h"
#include "presentation/pages/note/note_list_page.h"
#include "presentation/pages/note/note_page.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/loading_overlay.h"
#include "presentation/widgets/toast_utils.h"
#include "support/file_faults.h"

using namespace notetest;

class NoteEditorPageTest : public QObject {
    Q_OBJECT
    NoteFixture app_;

    // An editor of `note` on a navigator of its own in a shown window.
    struct Open {
        std::unique_ptr<QWidget> window;
        Navigator* nav = nullptr;
        QPointer<NoteEditorPage> editor;
    };
    static Open open(const Note& note) {
        Open o;
        o.window = std::make_unique<QWidget>();
        o.window->resize(800, 600);
        auto* layout = new QVBoxLayout(o.window.get());
        o.nav = new Navigator(std::nullopt, new QWidget);
        layout->addWidget(o.nav);
        o.editor = new NoteEditorPage(note);
        o.nav->push(o.editor);
        o.window->show();
        QCoreApplication::processEvents();
        return o;
    }
    void tick() { app_.clock->advance(NoteEditorPage::kAutosaveIntervalMs); }

private slots:
    void init() { app_.setUp(); }
    void cleanup() { app_.tearDown(); }

    // Ticks write only what changed; a tick with nothing new writes nothing.
    void autosaveWritesOnlyChanges() {
        const Note n = app_.put("Plan", doc("first line"));
        Open o = open(n);
        QVERIFY(o.editor->autosaveActive());
        const auto before = app_.notes().revision();
        tick();
        tick();
        QCOMPARE(app_.notes().revision(), before);

        NoteFixture::type(o.editor->editor(), QStringLiteral(" and more"));
        tick();
        QVERIFY(app_.notes().revision() != before);
        QCOMPARE(app_.stored(n.objectId())->content(), std::optional<QString>(doc("first line and more")));
        QCOMPARE(app_.stored(n.objectId())->updatedTime(), app_.clock->now());
        const auto afterWrite = app_.notes().revision();
        tick();
        QCOMPARE(app_.notes().revision(), afterWrite);
        // The time shown stays the one the page opened with.
        QCOMPARE(o.editor->updatedLabel()->text(), QStringLiteral("2026-03-28 14:25 Sat"));
    }

    // A disk that takes no write: the text is not taken for saved. The
    // failure is told, Done keeps the editor open, and the next autosave
    // after space is freed stores the text.
    void fullDiskKeepsTheTextUntilStored() {
        const Note n = app_.put("Plan", doc("first line"));
        Open o = open(n);
        NoteFixture::type(o.editor->editor(), QStringLiteral(" and more"));
        const qint64 size = QFileInfo(TarnvelManager::databasePath()).size();
        withFileSizeLimit(size, [&] {
            tick();
            QVERIFY(o.editor->saveFailed());
            QVERIFY(ToastUtils::toastOverlay());
            QCOMPARE(ToastUtils::toastOverlay()->message(), QStringLiteral("Save failed"));
            ToastUtils::dismiss();
            o.editor->done();
        });
        QVERIFY(o.editor);
        QCOMPARE(o.nav->top(), o.editor.data());
        QVERIFY(ToastUtils::toastOverlay());
        QCOMPARE(app_.stored(n.objectId())->content(), std::optional<QString>(doc("first line")));

        tick();
        QVERIFY(!o.editor->saveFailed());
        QCOMPARE(app_.stored(n.objectId())->content(), std::optional<QString>(doc("first line and more")));
        o.editor->done();
        QTRY_VERIFY(!o.editor);
    }

    // A body the user empties is stored as the empty document and stays so.
    void emptiedNoteStaysEmpty() {
        const Note n = app_.put("Shopping", doc("milk, eggs"));
        {
            Open o = open(n);
            NoteFixture::clearAll(o.editor->editor());
            QVERIFY(!o.editor->editor()->getDocContent());
            tick();
        }
        QCOMPARE(app_.stored(n.objectId())->content(), std::optional<QString>("[{\"insert\":\"\\n\"}]"));
        QCOMPARE(app_.stored(n.objectId())->title(), QStringLiteral("Shopping"));
        Open again = open(*app_.stored(n.objectId()));
        QVERIFY(!again.editor->editor()->getDocContent());
        tick();
        QCOMPARE(app_.stored(n.objectId())->title(), QStringLiteral("Shopping"));
        // A title changed later is kept even with the body empty.
        again.editor->titleField()->setText(QStringLiteral("Groceries"));
        tick();
        QCOMPARE(app_.stored(n.objectId())->title(), QStringLiteral("Groceries"));
    }

    // A new note whose body was never written is left as it was made,
    // whatever its title field says; an empty field saves "Default Title".
    void newNoteNeverWrittenIsNotSaved() {
        const auto made = NoteController::self().createNewNote();
        QVERIFY(made);
        const QString record = app_.records().first();
        {
            Open o = open(*made);
            o.editor->titleField()->setText(QStringLiteral("Renamed"));
            tick();
            o.editor->done();
        }
        QCOMPARE(app_.records(), QStringList{record});

        Open o = open(*made);
        o.editor->titleField()->clear();
        NoteFixture::type(o.editor->editor(), QStringLiteral("now it has text"));
        tick();
        QCOMPARE(app_.stored(made->objectId())->title(), QStringLiteral("Default Title"));
    }

    // A new note is opened to be written: the keys go into its text at once,
    // not into the list beside it. A note with text leaves the focus where
    // the user had it.
    void newNoteTakesTheKeyboard_data() {
        QTest::addColumn<bool>("fresh");
        QTest::newRow("new note") << true;
        QTest::newRow("note with text") << false;
    }
    void newNoteTakesTheKeyboard() {
        QFETCH(bool, fresh);
        const auto made = NoteController::self().createNewNote();
        QVERIFY(made);
        const Note note = fresh ? *made
                                : NoteFixture::put(QStringLiteral("Plans"),
                                                   QStringLiteral("[{\"insert\":\"Plans\\n\"}]"));
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* list = new QLineEdit(&window);
        auto* nav = new Navigator(std::nullopt, new QWidget);
        layout->addWidget(list);
        layout->addWidget(nav);
        window.show();
        QApplication::setActiveWindow(&window);
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        auto* editor = new NoteEditorPage(note);
        nav->push(editor);
        QTest::qWait(20);
        QCOMPARE(editor->editor()->textEdit()->hasFocus(), fresh);
        QCOMPARE(list->hasFocus(), !fresh);
    }

    // Stored content that is no document opens read-only and is never
    // written over, byte for byte; its title is the start of the raw text.
    void invalidContentIsLeftAlone() {
        const QString raw = QStringLiteral("{\"ops\": [broken] — a note from an older version");
        const Note n = app_.put(QString(), raw);
        const QStringList before = app_.records();
        {
            Open o = open(n);
            QVERIFY(o.editor->isReadOnly());
            QVERIFY(o.editor->titleField()->isReadOnly());
            QCOMPARE(o.editor->titleField()->text(), raw.left(30));
            NoteFixture::type(o.editor->editor(), QStringLiteral("x"));
            tick();
            o.editor->saveNote();
            o.editor->done();
        }
        QCoreApplication::processEvents();
        QCOMPARE(app_.records(), before);
    }

    // Deleting the open note leaves its editor open; it never writes again.
    void deletedNoteIsNotSavedAgain() {
        app_.put("Doomed", doc("text"));
        NotePage page;
        page.resize(1000, 700);
        page.show();
        QCoreApplication::processEvents();
        page.listPage()->openNote(0);
        auto* editor = qobject_cast<NoteEditorPage*>(page.detailNavigator()->top());
        QVERIFY(editor);
        NoteFixture::type(editor->editor(), QStringLiteral(" typed"));
        QVERIFY(NoteController::self().deleteNote(0).ok());
        QCOMPARE(page.detailNavigator()->top(), editor);
        QVERIFY(editor->isDeleted());
        NoteFixture::type(editor->editor(), QStringLiteral(" more"));
        tick();
        editor->saveNote();
        QVERIFY(app_.records().isEmpty());
    }

    // The title field is set when the page opens, not when the list is read
    // again, so what is being typed stays.
    void titleFieldIsSetOnce() {
        const Note n = app_.put("Old", doc("body"));
        Open o = open(n);
        o.editor->titleField()->setText(QStringLiteral("New tit"));
        NoteController::self().refreshList();
        NoteFixture::type(o.editor->editor(), QStringLiteral("!"));
        tick();
        QCOMPARE(o.editor->titleField()->text(), QStringLiteral("New tit"));
        QCOMPARE(app_.stored(n.objectId())->title(), QStringLiteral("New tit"));
    }

    // Whatever takes the editor off the screen writes what was typed, at once.
    void leavingWrites_data() {
        QTest::addColumn<QString>("how");
        // clang-format off
        QTest::newRow("another note opened") << "replaced";
        QTest::newRow("closed")              << "closed";
        QTest::newRow("hidden")              << "hidden";
        QTest::newRow("window minimised")    << "minimised";
        QTest::newRow("destroyed")           << "destroyed";
        // clang-format on
    }
    void leavingWrites() {
        QFETCH(QString, how);
        const Note n = app_.put("Diary", doc("Monday"));
        Open o = open(n);
        NoteFixture::type(o.editor->editor(), QStringLiteral(" rain"));
        if (how == "replaced") o.nav->replaceTop(new QWidget);
        if (how == "closed") o.nav->pop();
        if (how == "hidden") o.nav->hide();
        if (how == "minimised") o.window->setWindowState(Qt::WindowMinimized);
        if (how == "destroyed") delete o.editor.data();
        QCOMPARE(app_.stored(n.objectId())->content(), std::optional<QString>(doc("Monday rain")));
    }

    // The creation and update times, with the weekday in the language shown;
    // the editor's texts follow a switch of language while the note is open.
    void textsInTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("other");
        QTest::newRow("English, then Chinese") << "en"
                                               << "zh";
        QTest::newRow("Chinese, then English") << "zh"
                                               << "en";
    }
    void textsInTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, other);
        // The dates twice, the first heading and the title's placeholder.
        const QHash<QString, QStringList> expected{
            {"en", {"2026-03-28 14:25 Sat", "2026-03-28 14:25 Sat", "Normal", "Default Title"}},
            {"zh",
             {QString::fromUtf8("2026-03-28 14:25 周六"), QString::fromUtf8("2026-03-28 14:25 周六"),
              QString::fromUtf8("正文"), QString::fromUtf8("无标题")}}};
        auto texts = [](const Open& o) {
            auto* heading = o.editor->editor()->findChild<QComboBox*>(QStringLiteral("quill_heading"));
            auto* title = o.editor->findChild<QLineEdit*>(QStringLiteral("noteTitleField"));
            return QStringList{o.editor->createdLabel()->text(), o.editor->updatedLabel()->text(),
                               heading ? heading->itemText(0) : QString(),
                               title ? title->placeholderText() : QString()};
        };
        TranslationService::setLanguage(language);
        Wiring::locale();
        QVERIFY(LocaleController::self().setLocale(language));
        Open o = open(app_.put("x", doc("y")));
        QCOMPARE(texts(o), expected[language]);
        // Switched while another page is shown, as the personal page does.
        o.window->hide();
        QVERIFY(LocaleController::self().setLocale(other));
        o.window->show();
        QCoreApplication::processEvents();
        QCOMPARE(texts(o), expected[other]);
        // Its heading box shows the names whole, as one opened in that
        // language does.
        auto headingWidth = [](const Open& o) {
            return o.editor->editor()->findChild<QComboBox*>(QStringLiteral("quill_heading"))->width();
        };
        const Open fresh = open(app_.put("z", doc("w")));
        QVERIFY2(headingWidth(o) >= headingWidth(fresh),
                 qPrintable(QStringLiteral("%1 < %2").arg(headingWidth(o)).arg(headingWidth(fresh))));
    }

    // Quitting writes the open note before the event loop ends.
    void quitWrites() {
        const Note n = app_.put("Last", doc("words"));
        Open o = open(n);
        NoteFixture::type(o.editor->editor(), QStringLiteral(" before quitting"));
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        QCOMPARE(app_.stored(n.objectId())->content(), std::optional<QString>(doc("words before quitting")));
    }
};

QTEST_MAIN(NoteEditorPageTest)
#include "note_editor_page_test.moc"
