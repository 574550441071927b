#pragma once
// The notes screens over a temporary database and settings folder, on a
// fixed clock (Saturday, 28 March 2026, 14:25), signed out.

#include <QApplication>
#include <QTextCursor>
#include <QTextEdit>
#include <boost/json.hpp>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/translations/translation_service.h"
#include "data/manager/note_manager.h"
#include "data/models/current_user.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/app/wiring.h"
#include "presentation/pages/note/note_controller.h"
#include "presentation/widgets/my_quill/my_quill_editor.h"
#include "support/app_fixture.h"
#include "support/temp_home.h"

namespace notetest {

inline const QDateTime kNow(QDate(2026, 3, 28), QTime(14, 25, 0));

inline QString doc(const QString& text) { return QStringLiteral("[{\"insert\":\"%1\\n\"}]").arg(text); }

class NoteFixture : public testsupport::AppFixture {
public:
    void setUp() {
        setUpRecords(kNow, {TarnvelManager::kNoteStore});
        Wiring::notes();
    }

    static docdb::Store notes() { return TarnvelManager::store(TarnvelManager::kNoteStore); }
    // Every stored record, as its JSON text.
    static QStringList records() {
        QStringList out;
        for (const auto& r : notes().find()) out << QString::fromStdString(boost::json::serialize(r.value));
        return out;
    }
    // The note stored under `id`.
    static std::optional<Note> stored(const QString& id) {
        for (const Note& n : NoteManager::instance().readFromLocal())
            if (n.objectId() == id) return n;
        return std::nullopt;
    }
    // A note written straight into the store.
    static Note put(const QString& title, const std::optional<QString>& content, qint64 createdOffsetMs = 0) {
        Note n = Note::init(title, {.content = content, .createdTime = kNow.addMSecs(createdOffsetMs)});
        notes().add(NoteManager::convertParseObjectToTarnvel(n));
        return n;
    }

    // Types `text` at the end of the editor's document, as keys would.
    // Shows the notes view at the desktop size the tests use, laid out.
    static void show(QWidget& page) {
        page.resize(1000, 700);
        page.show();
        QCoreApplication::processEvents();
    }
    static void type(MyQuillEditor* editor, const QString& text) {
        QTextCursor c = editor->textEdit()->textCursor();
        c.movePosition(QTextCursor::End);
        editor->textEdit()->setTextCursor(c);
        editor->textEdit()->insertPlainText(text);
    }
    static void clearAll(MyQuillEditor* editor) {
        QTextCursor c = editor->textEdit()->textCursor();
        c.select(QTextCursor::Document);
        c.removeSelectedText();
        editor->textEdit()->setTextCursor(c);
    }

private:
    testsupport::TempHome home_{false};
};

}  // namespace notetest
