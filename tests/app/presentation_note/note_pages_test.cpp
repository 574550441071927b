/*
 * Tests for the notes list, the split view, the settings page and the note routes, on
 * NoteFixture's temporary store and fixed clock. Every slot runs between init's setUp and
 * cleanup's tearDown. The slots drive real widgets with synthetic mouse events and QTest clicks,
 * then check both NoteController's in-memory list and the records NoteFixture reads back from the
 * store. A disk that refuses writes is made with withFileSizeLimit, capped at the database file's
 * present size.
 */
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>

#include "note_fixture.h"
#include "data/providers/storage_controller.h"
#include "presentation/pages/note/note_editor_page.h"
#include "presentation/pages/note/note_list_page.h"
#include "presentation/pages/note/note_page.h"
#include "presentation/pages/note/note_setting_page.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/app_pages.h"
#include "presentation/routes/navigator.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/lazy_row_list.h"
#include "presentation/widgets/loading_overlay.h"
#include "presentation/widgets/setting_list_item_widget.h"
#include "presentation/widgets/swipe_action_row.h"
#include "presentation/widgets/toast_utils.h"
#include "support/file_faults.h"

using namespace notetest;

namespace {

// Sends a mouse event synchronously, so its effect is visible when this returns. The local point
// is fixed at 2 px in and half the widget's height, and the global y is fixed at 300, so only
// globalX changes between calls. Press and move hold the left button; release holds none, though
// Qt::LeftButton stays the event's button.
void sendMouse(QWidget* to, QEvent::Type type, double globalX) {
    const QPointF local(2, to->height() / 2.0);
    const QPointF global(globalX, 300);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, local, global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

}  // namespace

// Each slot reaches the controller through the NoteController singleton, the same one the pages
// under test use.
class NotePagesTest : public QObject {
    Q_OBJECT
    NoteFixture app_;

    NoteController& controller() { return NoteController::self(); }

private slots:
    void init() { app_.setUp(); }
    void cleanup() { app_.tearDown(); }

    // Each drag update adds its own movement; one that would leave 200..500
    // is dropped and the next starts from where the pointer is.
    void splitHandleWidth_data() {
        // Each update moves by the difference from the pointer's previous offset, not from the
        // press. For "one past is dropped": 250 + 249 = 499 is kept, then +2 would make 501, so it
        // is dropped and 499 stays.
        QTest::addColumn<QList<int>>("moves");  // pointer offsets from the press, one per update
        QTest::addColumn<int>("width");
        // clang-format off
        QTest::newRow("within")               << QList<int>{50} << 300;
        QTest::newRow("up to the bound")      << QList<int>{250} << 500;
        QTest::newRow("one past is dropped")  << QList<int>{249, 251} << 499;
        // 250 + 300 = 550 is out of range, so the width stays at its starting 250.
        QTest::newRow("far past is dropped")  << QList<int>{300} << 250;
        QTest::newRow("down to the bound")    << QList<int>{-50} << 200;
        // -60 would give 190 and is dropped, but the pointer is now at -60, so -40 adds +20: 250 +
        // 20 = 270.
        QTest::newRow("below, then back")     << QList<int>{-60, -40} << 270;
        // The steps are +10, +10, +10 and -35 (from 30 to -5): 260, 270, 280, then 245.
        QTest::newRow("several steps")        << QList<int>{10, 20, 30, -5} << 245;
        // clang-format on
    }
    // At the 1000x700 size from NoteFixture::show the list starts 250 wide. The release is sent at
    // the last move's position, so it adds no step of its own. The controller's width, the list's
    // maximum width and the handle's fixed width are then checked together.
    void splitHandleWidth() {
        QFETCH(QList<int>, moves);
        QFETCH(int, width);
        NotePage page;
        NoteFixture::show(page);
        QCOMPARE(page.listPage()->width(), 250);
        const double x0 = 400;
        sendMouse(page.handle(), QEvent::MouseButtonPress, x0);
        for (int m : moves) sendMouse(page.handle(), QEvent::MouseMove, x0 + m);
        sendMouse(page.handle(), QEvent::MouseButtonRelease, x0 + moves.last());
        QCOMPARE(controller().splitLeftSideWidth(), double(width));
        QCOMPARE(page.listPage()->maximumWidth(), width);
        QCOMPARE(page.handle()->width(), NoteSplitHandle::kWidth);
    }

    // A value outside 200..500 is not clamped to the nearest bound; the kept width is 250 in both
    // out-of-range rows.
    void splitWidthSetter_data() {
        QTest::addColumn<double>("asked");
        QTest::addColumn<double>("kept");
        // clang-format off
        QTest::newRow("below")   << 199.9 << 250.0;
        QTest::newRow("lowest")  << 200.0 << 200.0;
        QTest::newRow("highest") << 500.0 << 500.0;
        QTest::newRow("above")   << 501.0 << 250.0;
        // clang-format on
    }
    void splitWidthSetter() {
        QFETCH(double, asked);
        QFETCH(double, kept);
        controller().setSplitLeftSideWidth(asked);
        QCOMPARE(controller().splitLeftSideWidth(), kept);
    }

    // The title a note lists with: its own, else the start of its text, cut
    // at 30 code units and never inside a surrogate pair.
    void titles_data() {
        // With no title of its own a note lists the start of its document's text, which keeps the
        // document's final newline when the text is short.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");
        const QString ten = QStringLiteral("0123456789");
        const QString thirty = ten + ten + ten;
        const QString emoji = QString::fromUtf8("😀");
        // clang-format off
        QTest::newRow("its own title")      << "Mine" << doc("text") << "Mine";
        // Empty content gives an empty title.
        QTest::newRow("empty content")      << "" << "" << "";
        // 10 characters plus the newline from doc make 11 code units, under the cut, so the
        // newline stays.
        QTest::newRow("10 characters")      << "" << doc(ten) << ten + "\n";
        // Exactly 30 characters fill the cut, so the trailing newline is dropped.
        QTest::newRow("30 characters")      << "" << doc(thirty) << thirty;
        QTest::newRow("45 characters")      << "" << doc(thirty + ten + "abcde") << thirty;
        // The emoji is two UTF-16 code units at positions 29 and 30; keeping 30 units would split
        // the pair, so the cut falls back to 29.
        QTest::newRow("emoji across the cut") << "" << doc(QString(29, 'a') + emoji + "bcd") << QString(29, 'a');
        // 28 letters plus the two-unit emoji make exactly 30 units, so the emoji is kept whole.
        QTest::newRow("emoji before the cut") << "" << doc(QString(28, 'a') + emoji + "bcd")
                                              << QString(28, 'a') + emoji;
        QTest::newRow("emoji in a short text") << "" << doc(ten + emoji) << ten + emoji + "\n";
        // An embedded object in the document lists as one object replacement character, followed
        // by the text after it.
        QTest::newRow("a stamp")            << "" << "[{\"insert\":{\"timeStamp\":\"2026-03-28 14:25:00 Saturday\"}},"
                                                     "{\"insert\":\" met Ann\\n\"}]"
                                            << QString(QChar::ObjectReplacementCharacter) + " met Ann\n";
        // Content that does not parse as a document is cut from its raw text, at 30 code units.
        QTest::newRow("not a document")     << "" << "plain words that are no JSON document at all"
                                            << "plain words that are no JSON d";
        // clang-format on
    }
    // The controller's title and the title the list tile shows must agree for every row.
    void titles() {
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, expected);
        app_.put(title, content);
        controller().refreshList();
        QCOMPARE(controller().noteTitle(0), expected);
        NoteListPage list;
        list.resize(300, 500);
        list.show();
        QCoreApplication::processEvents();
        QVERIFY(list.tile(0));
        QCOMPARE(list.tile(0)->title(), expected);
    }

    // A new note is stored at once and listed first; the highlight keeps its
    // position, and so does it when the highlighted note is deleted.
    void addAndDeleteKeepTheHighlight() {
        // The negative offsets make "older" created before "newer".
        app_.put("older", doc("a"), -2000);
        app_.put("newer", doc("b"), -1000);
        controller().refreshList();
        controller().setSelectedTileIndex(1);

        // The new note goes in at the front of the list, so the highlighted position 1 now points
        // at a different note; the index itself is kept, not the note.
        const auto added = controller().createNewNote();
        QVERIFY(added);
        QVERIFY(added->hasLocalId());
        QCOMPARE(controller().noteList().size(), 3);
        QCOMPARE(controller().noteList().first().objectId(), added->objectId());
        QCOMPARE(controller().noteTitle(0), QStringLiteral("Default Title"));
        QCOMPARE(controller().selectedTileIndex(), 1);
        QVERIFY(app_.stored(added->objectId()));

        // noteDeleted carries the deleted note's objectId as its first argument.
        QSignalSpy deleted(&controller(), &NoteController::noteDeleted);
        const QString newer = controller().noteList().at(1).objectId();
        // Deleting the row at the highlighted position leaves the highlight at 1, which is now
        // "older".
        QVERIFY(controller().deleteNote(1).ok());
        QCOMPARE(deleted.size(), 1);
        QCOMPARE(deleted.first().first().toString(), newer);
        QVERIFY(!app_.stored(newer));
        QCOMPARE(controller().noteList().size(), 2);
        QCOMPARE(controller().selectedTileIndex(), 1);
        QCOMPARE(controller().noteList().at(1).title(), QStringLiteral("older"));
    }

    // The list follows a note to the id the server gave it, and deletes it
    // by that id.
    void listFollowsTheServerId() {
        // The server's answer is acted out by hand: the record's objectId is rewritten in the
        // store, then NoteManager is told of the new id.
        const auto added = controller().createNewNote();
        QVERIFY(added);
        const QString local = added->objectId();
        // What the create's answer does to the store.
        app_.notes().update(
            docdb::Finder{docdb::Filter::equals("objectId", boost::json::value(local.toStdString())), {}, 0, 0},
            boost::json::object{{"objectId", "srvNote1"}});
        NoteManager::noteIdReplaced(local, QStringLiteral("srvNote1"));
        QCOMPARE(controller().noteList().first().objectId(), QStringLiteral("srvNote1"));
        // The old local id still finds row 0 after the swap.
        QCOMPARE(controller().indexOf(local), 0);
        // Deleting row 0 removes the record that is now stored under the server id, leaving the
        // store empty.
        QVERIFY(controller().deleteNote(0).ok());
        QVERIFY(app_.records().isEmpty());
    }

    // The list panel opens each page beside itself, replacing the one shown;
    // the list alone opens it over itself on its own navigator.
    void pagesOpenWhereTheListIs() {
        // NotePage registers its detail navigator under kNoteDetailId, which starts holding one
        // page.
        app_.put("first", doc("one"));
        NotePage page;
        NoteFixture::show(page);
        Navigator* detail = page.detailNavigator();
        QCOMPARE(AppGetNavigation::navigator(AppGetNavigation::kNoteDetailId), detail);
        QCOMPARE(detail->depth(), 1);

        QVERIFY(page.listPage()->tile(0));
        QTest::mouseClick(page.listPage()->tile(0), Qt::LeftButton);
        auto* editor = qobject_cast<NoteEditorPage*>(detail->top());
        QVERIFY(editor);
        QCOMPARE(editor->note().title(), QStringLiteral("first"));
        QCOMPARE(controller().selectedTileIndex(), 0);
        QVERIFY(page.listPage()->tile(0)->isSelected());

        // Settings replace the editor in the detail side rather than stack on it, so the depth
        // stays 1.
        QTest::mouseClick(page.listPage()->settingsButton(), Qt::LeftButton);
        QVERIFY(qobject_cast<NoteSettingPage*>(detail->top()));
        QCOMPARE(detail->depth(), 1);

        // The add button stores the new note before its editor opens, so the store holds two
        // records.
        QTest::mouseClick(page.listPage()->addButton(), Qt::LeftButton);
        auto* fresh = qobject_cast<NoteEditorPage*>(detail->top());
        QVERIFY(fresh);
        QCOMPARE(fresh->note().objectId(), controller().noteList().first().objectId());
        QCOMPARE(detail->depth(), 1);
        QCOMPARE(app_.records().size(), 2);

        // Done in the detail side: saved, and the side is empty again.
        QTest::mouseClick(fresh->doneButton(), Qt::LeftButton);
        QVERIFY(!qobject_cast<NoteEditorPage*>(detail->top()));

        // Without the split view the list is the navigator's root page; opening a note pushes over
        // it, to depth 2, with a back button, and Done pops back to 1.
        Navigator alone(std::nullopt, new NoteListPage);
        alone.resize(400, 700);
        alone.show();
        QCoreApplication::processEvents();
        auto* list = qobject_cast<NoteListPage*>(alone.top());
        list->openNote(0);
        QCOMPARE(alone.depth(), 2);
        auto* pushed = qobject_cast<NoteEditorPage*>(alone.top());
        QVERIFY(pushed);
        QVERIFY(pushed->titleBar()->backButton()->isVisible());
        QTest::mouseClick(pushed->doneButton(), Qt::LeftButton);
        QCOMPARE(alone.depth(), 1);
    }

    // A tap on the row of the note being written, before any autosave,
    // keeps its editor and what was typed in it.
    void tapOnTheOpenNoteKeepsTheText() {
        // The tile is clicked twice; the second click must leave the open editor, and the text
        // typed into it, in place.
        const Note n = app_.put("first", doc("one"));
        NotePage page;
        NoteFixture::show(page);
        Navigator* detail = page.detailNavigator();
        QTest::mouseClick(page.listPage()->tile(0), Qt::LeftButton);
        auto* editor = qobject_cast<NoteEditorPage*>(detail->top());
        QVERIFY(editor);
        NoteFixture::type(editor->editor(), QStringLiteral(" two"));
        QTest::mouseClick(page.listPage()->tile(0), Qt::LeftButton);
        auto* shown = qobject_cast<NoteEditorPage*>(detail->top());
        QVERIFY(shown);
        NoteFixture::type(shown->editor(), QStringLiteral(" three"));
        // Done stores the text from both editors' typing, so nothing typed before the second click
        // was lost.
        QTest::mouseClick(shown->doneButton(), Qt::LeftButton);
        QCOMPARE(app_.stored(n.objectId())->content(), std::optional<QString>(doc("one two three")));
    }

    // Swiping a row open and pressing its action, or its menu's Delete,
    // deletes the note at once.
    void swipeAndMenuDelete() {
        // "one" is created a second earlier, and row 0, the one deleted first, turns out to be
        // "two".
        app_.put("one", doc("1"), -1000);
        app_.put("two", doc("2"));
        NoteListPage list;
        list.resize(300, 500);
        list.show();
        QCoreApplication::processEvents();
        SwipeActionRow* row = list.row(0);
        QVERIFY(row);
        row->open(SwipeActionRow::Side::End);
        QTest::mouseClick(row->paneButton(SwipeActionRow::Side::End), Qt::LeftButton);
        QCOMPARE(controller().noteList().size(), 1);
        QCOMPARE(controller().noteList().first().title(), QStringLiteral("one"));

        // The context menu holds exactly one action, Delete, and triggering it deletes without a
        // confirmation step.
        QMenu* menu = list.row(0)->showContextMenu(list.mapToGlobal(QPoint(10, 10)));
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Delete"));
        menu->actions().first()->trigger();
        QVERIFY(controller().noteList().isEmpty());
        QVERIFY(app_.records().isEmpty());
    }

    // A new note or a deletion the disk refuses is told: no editor opens and
    // the note stays listed and stored. With room again the same step works.
    void refusedAddAndDeleteAreTold_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("new note") << "add";
        QTest::newRow("delete") << "delete";
    }
    // The same act lambda runs twice: first under the file-size cap, where the write must fail,
    // then with room again, where it must succeed.
    void refusedAddAndDeleteAreTold() {
        QFETCH(QString, action);
        const Note n = app_.put("first", doc("one"));
        NotePage page;
        NoteFixture::show(page);
        Navigator* detail = page.detailNavigator();
        QSignalSpy deleted(&controller(), &NoteController::noteDeleted);
        const auto act = [&] {
            if (action == "add") {
                QTest::mouseClick(page.listPage()->addButton(), Qt::LeftButton);
            } else {
                SwipeActionRow* row = page.listPage()->row(0);
                QVERIFY(row);
                row->open(SwipeActionRow::Side::End);
                QTest::mouseClick(row->paneButton(SwipeActionRow::Side::End), Qt::LeftButton);
            }
        };
        // The cap equals the database file's present size, so a write that needs more room fails.
        withFileSizeLimit(QFileInfo(TarnvelManager::databasePath()).size(), act);
        QVERIFY(ToastUtils::toastOverlay());
        QCOMPARE(ToastUtils::toastOverlay()->message(), QStringLiteral("Save failed"));
        QVERIFY(!qobject_cast<NoteEditorPage*>(detail->top()));
        QCOMPARE(controller().noteList().size(), 1);
        QCOMPARE(controller().noteList().first().objectId(), n.objectId());
        QVERIFY(page.listPage()->row(0));
        QVERIFY(!page.listPage()->row(1));
        QCOMPARE(app_.records().size(), 1);
        QCOMPARE(deleted.size(), 0);
        // The toast is dismissed here so that the retry below can show no new toast appeared.
        ToastUtils::toastOverlay()->dismiss();

        act();
        QVERIFY(!ToastUtils::toastOverlay());
        if (action == "add") {
            auto* fresh = qobject_cast<NoteEditorPage*>(detail->top());
            QVERIFY(fresh);
            QCOMPARE(controller().noteList().size(), 2);
            QCOMPARE(fresh->note().objectId(), controller().noteList().first().objectId());
            QCOMPARE(app_.records().size(), 2);
        } else {
            QVERIFY(controller().noteList().isEmpty());
            QVERIFY(app_.records().isEmpty());
            QCOMPARE(deleted.size(), 1);
        }
    }

    // The switch stores the flag; an editor built afterwards wraps its
    // toolbar, and the page reads the stored value back.
    void multiRowsSwitch() {
        // The page lists one switch, the multi-row toolbar flag, which starts off.
        NoteSettingPage settings;
        QCOMPARE(settings.rows().size(), 1);
        QCOMPARE(settings.rows().first()->item().id, NoteSettingPage::kMultiRowsDisplay);
        QVERIFY(!settings.rows().first()->item().onOff);
        // The switch writes the flag into the stored profile's note config and redraws its row as
        // on.
        settings.onSwitch(NoteSettingPage::kMultiRowsDisplay, true);
        QVERIFY(StorageController::self().profile()->noteConfig->multiRowsDisplay);
        QVERIFY(settings.rows().first()->item().onOff);
        // An editor built after the switch reads the stored flag and wraps its toolbar.
        MyQuillEditor editor(doc("x"));
        QVERIFY(editor.multiRowsDisplay());
    }

    // The routes build the notes view and the list alone.
    void routes() {
        // The controller's registration is removed first, so the check that follows shows the
        // /note_page route registers it again.
        Get::remove<NoteController>();
        std::unique_ptr<QWidget> page(AppPages::find(QStringLiteral("/note_page"))());
        QVERIFY(qobject_cast<NotePage*>(page.get()));
        QVERIFY(Get::isRegistered<NoteController>());
        // The /NoteListPage route builds the list page by itself, without the split view around
        // it.
        std::unique_ptr<QWidget> list(AppPages::find(QStringLiteral("/NoteListPage"))());
        QVERIFY(qobject_cast<NoteListPage*>(list.get()));
    }
};

// QTEST_MAIN builds the QApplication these widget tests need and runs every private slot.
QTEST_MAIN(NotePagesTest)
#include "note_pages_test.moc"
