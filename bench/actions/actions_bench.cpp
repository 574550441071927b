// The single actions of the real pages, offscreen, on generated homes of
// 10,000 and 100,000 events (5,000 focus periods, 365 daily summaries, 500
// notes): a tick and an untick on the board, a drag to the top of another
// quadrant, a save of a changed and of a new event in the editor, a delete
// from the board, a restore from the recycle bin, a keystroke and a submit
// in the search, a keystroke and a save in the note editor.
//
// An action's time runs from the call a click or key would make to the
// window being settled (see support/offscreen_run.h). The home lies in
// memory (/dev/shm), where the database's fdatasync returns at once, so the
// figures are the main thread's work; what a sync costs on this machine's
// disk is measured beside them (actions_disk_sync), once per commit. The
// reference, from the same run: a keystroke into a bare line edit in the
// same window.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextEdit>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "presentation/pages/four_quadrant/four_quadrant_controller.h"
#include "presentation/pages/four_quadrant/four_quadrant_page.h"
#include "presentation/pages/main_tab/main_tab_controller.h"
#include "presentation/pages/me/me_page.h"
#include "presentation/pages/note/note_editor_page.h"
#include "presentation/pages/note/note_list_page.h"
#include "presentation/pages/recycle_bin/recycle_bin_page.h"
#include "presentation/pages/task_details/task_details_page.h"
#include "presentation/pages/task_search/task_search_page.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/widgets/my_quill/my_quill_editor.h"
#include "hostabi/local_zone.h"
#include "support/generated_home.h"
#include "support/offscreen_run.h"

using benchsupport::figure;
using benchsupport::median;

namespace {

// Times of each action.
constexpr int kRepeats = 5;

void typeKey(QWidget* target, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Whether the action `name` is measured: MORVIK_BENCH_ACTIONS_ONLY, a list
// of the groups tick, drag, editor, bin, search and note, narrows a run
// (for a profile by hand).
bool wanted(const char* name) {
    const QString only = qEnvironmentVariable("MORVIK_BENCH_ACTIONS_ONLY");
    return only.isEmpty() || only.split(',').contains(QLatin1String(name));
}

// The figure of `name`: the median of the actions' times.
void report(const std::string& name, const std::vector<double>& times) {
    if (!times.empty()) figure(name, median(times));
}

// The board's shown event with that id, or nothing.
std::optional<Task> shown(const FourQuadrantPage& board, const QString& id) {
    for (const EventList& list : board.quadrantLists())
        if (const qsizetype at = list.indexOf(id); at >= 0) return list[at];
    return std::nullopt;
}

// The first events of the quadrant at `position` that do not repeat and
// are open, at most `count`.
QStringList plainOpenEvents(const FourQuadrantPage& board, int position, int count) {
    QStringList ids;
    const EventList& list = board.quadrantLists().value(position);
    for (qsizetype i = 0; i < list.size() && ids.size() < count; ++i)
        if (!list.isCompleted(i) && list[i].repeatRule().isEmpty()) ids << list.objectId(i);
    return ids;
}

// The editor in view: closed ones may wait for their deletion.
TaskDetailsPage* shownEditor(QWidget& window) {
    for (auto* editor : window.findChildren<TaskDetailsPage*>())
        if (editor->isVisible()) return editor;
    return nullptr;
}

int runChild(int argc, char** argv) {
    // As the host does before anything else.
    hostabi::pinLocalZone();
    QApplication app(argc, argv);
    benchsupport::OffscreenRun run(app);
    if (!run.start()) {
        std::fprintf(stderr, "actions_bench: the start-up failed\n");
        return 1;
    }
    auto& tabs = MainTabController::self();
    run.timed([&] { tabs.jumpToTab(MainTabController::kBoard); });
    auto* board = run.window().findChild<FourQuadrantPage*>();
    if (!board) {
        std::fprintf(stderr, "actions_bench: no board\n");
        return 1;
    }

    {
        auto* field = new QLineEdit(&run.window());
        field->setGeometry(10, 10, 300, 30);
        field->show();
        field->setFocus();
        run.timed([] {});
        std::vector<double> v;
        for (int i = 0; i < 10; ++i) v.push_back(run.timed([&] { typeKey(field, Qt::Key_A, QStringLiteral("a")); }));
        report("reference", v);
        delete field;
    }

    const QStringList ids = plainOpenEvents(*board, 0, 1 + kRepeats);
    if (ids.size() < 1 + kRepeats) {
        std::fprintf(stderr, "actions_bench: too few open events on the board\n");
        return 1;
    }

    // Tick and untick one event.
    if (wanted("tick")) {
        std::vector<double> ticks, unticks;
        for (int i = 0; i < kRepeats; ++i) {
            for (auto* times : {&ticks, &unticks}) {
                const auto task = shown(*board, ids[0]);
                if (!task) break;
                times->push_back(run.timed([&] { board->onCheckPressed(*task); }));
            }
        }
        report("tick", ticks);
        report("untick", unticks);
    }

    // The top event of one quadrant dropped on top of the next, and back.
    if (wanted("drag")) {
        std::vector<double> v;
        for (int i = 0; i < kRepeats + 1; ++i) {
            const int from = i % 2, to = 1 - from;
            v.push_back(run.timed([&] {
                if (!FourQuadrantController::self().onItemReorder(0, from, 0, to, board->quadrantLists(),
                                                                  board->quadrantLevels()))
                    qFatal("the drag was not stored");
            }));
        }
        report("drag", v);
    }

    // A changed name saved in the editor, which then closes.
    if (wanted("editor")) {
        std::vector<double> v;
        for (int i = 0; i < kRepeats; ++i) {
            const auto task = shown(*board, ids[0]);
            if (!task) break;
            run.timed([&] { board->onRowTapped(*task); });
            auto* editor = shownEditor(run.window());
            if (!editor) break;
            editor->nameEdit()->setPlainText(task->name() + QStringLiteral(" again"));
            v.push_back(run.timed([&] { editor->done(); }));
        }
        report("editor_save", v);
        // A new event, named and saved.
        v.clear();
        for (int i = 0; i < kRepeats; ++i) {
            run.timed([&] { board->openNewTask(TaskLevel::IMP_UGT); });
            auto* editor = shownEditor(run.window());
            if (!editor || !editor->isNew()) break;
            editor->nameEdit()->setPlainText(QStringLiteral("A new event %1").arg(i));
            v.push_back(run.timed([&] { editor->done(); }));
        }
        report("editor_create", v);
    }

    // Deleted from the board, then restored from the recycle bin.
    if (wanted("bin")) {
        std::vector<double> v;
        for (int i = 1; i <= kRepeats; ++i) {
            const auto task = shown(*board, ids[i]);
            if (!task) break;
            v.push_back(run.timed([&] { board->onDeleteAction(*task); }));
        }
        report("delete", v);
        run.timed([&] { tabs.jumpToTab(MainTabController::kMe); });
        run.timed([] { AppGetNavigation::to2([] { return new RecycleBinPage; }, MePage::kNavigatorId); });
        auto* bin = run.window().findChild<RecycleBinPage*>();
        v.clear();
        for (int i = 1; bin && i <= kRepeats; ++i) {
            const qsizetype at = bin->shownEvents().indexOf(ids[i]);
            if (at < 0) break;
            const Task task = bin->shownEvents()[at];
            v.push_back(run.timed([&] { bin->restore(task); }));
        }
        report("restore", v);
        run.timed([] { AppGetNavigation::back2(); });
    }

    // Typing into the search, then submitting it.
    if (wanted("search")) {
        run.timed([&] { tabs.jumpToTab(MainTabController::kBoard); });
        run.timed([] { AppGetNavigation::to2([] { return new TaskSearchPage; }, TaskSearchPage::kBoardNavigatorId); });
        auto* search = run.window().findChild<TaskSearchPage*>();
        if (search) {
            search->field()->setFocus();
            std::vector<double> v;
            for (const QChar c : QStringLiteral("number 12"))
                v.push_back(run.timed([&] { typeKey(search->field(), Qt::Key(c.toUpper().unicode()), QString(c)); }));
            report("search_keystroke", v);
            figure("search_submit", run.timed([&] { typeKey(search->field(), Qt::Key_Return, QStringLiteral("\r")); }));
            run.timed([] { AppGetNavigation::back2(); });
        }
    }

    // Typing into a note, then its save.
    if (wanted("note")) {
        run.timed([&] { tabs.jumpToTab(MainTabController::kNote); });
        auto* notes = run.window().findChild<NoteListPage*>();
        if (notes) run.timed([&] { notes->openNote(0); });
        auto* note = run.window().findChild<NoteEditorPage*>();
        if (note) {
            QWidget* text = note->editor()->textEdit();
            text->setFocus();
            std::vector<double> v;
            for (int i = 0; i < 2 * kRepeats; ++i)
                v.push_back(run.timed([&] { typeKey(text, Qt::Key_A, QStringLiteral("a")); }));
            report("note_keystroke", v);
            v.clear();
            for (int i = 0; i < kRepeats; ++i) {
                typeKey(text, Qt::Key_B, QStringLiteral("b"));
                v.push_back(run.timed([&] { note->saveNote(); }));
            }
            report("note_save", v);
        }
    }
    return 0;
}

// The time of one small append and its fdatasync in the temporary folder
// (on disk), in ms: what every commit adds to the figures above.
double diskSync() {
    QTemporaryFile file;
    if (!file.open()) return 0;
    const int fd = file.handle();
    const std::string line(1024, 'x');
    std::vector<double> v;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        if (::write(fd, line.data(), line.size()) != ssize_t(line.size()) || ::fdatasync(fd) != 0) return 0;
        v.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(v);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--child") return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    // MORVIK_BENCH_ACTIONS_SIZES (default "10000,100000") and
    // MORVIK_BENCH_ACTIONS_RUNS (default 3) narrow a run by hand.
    QList<int> sizes{10'000, 100'000};
    if (qEnvironmentVariableIsSet("MORVIK_BENCH_ACTIONS_SIZES")) {
        sizes.clear();
        for (const QString& s : qEnvironmentVariable("MORVIK_BENCH_ACTIONS_SIZES").split(','))
            if (s.toInt() > 0) sizes << s.toInt();
    }
    const int runs = qEnvironmentVariableIsSet("MORVIK_BENCH_ACTIONS_RUNS")
                         ? std::max(1, qEnvironmentVariableIntValue("MORVIK_BENCH_ACTIONS_RUNS"))
                         : 3;
    std::printf("bench actions_disk_sync: ours %.2f ms\n", diskSync());
    for (int events : sizes) {
        const std::string size = std::to_string(events / 1000) + "k";
        std::map<std::string, std::vector<double>> all;
        for (int r = 0; r < runs; ++r) {
            // A fresh home each run, in memory: a run changes its records.
            QTemporaryDir home(QDir(QStringLiteral("/dev/shm")).exists()
                                   ? QStringLiteral("/dev/shm/morvik-actions-XXXXXX")
                                   : QDir::temp().filePath(QStringLiteral("morvik-actions-XXXXXX")));
            benchsupport::makeHome(home.path(), benchsupport::standardMix(events));
            std::map<std::string, double> figures;
            if (!benchsupport::runChild(home.path(), figures)) {
                std::printf("bench actions_%s: the program gave no figures\n", size.c_str());
                break;
            }
            for (const auto& [name, value] : figures) all[name].push_back(value);
        }
        const double reference = median(all["reference"]);
        for (const auto& [name, values] : all) {
            if (name == "reference") continue;
            const double ours = median(values);
            std::printf("bench actions_%s_%s: ours %.1f ms, reference %.1f ms, ratio %.1f\n", name.c_str(),
                        size.c_str(), ours, reference, reference > 0 ? ours / reference : 0.0);
        }
        std::fflush(stdout);
    }
    return 0;
}
