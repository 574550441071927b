#include "presentation/widgets/task/tomato_bridge.h"

#include "core/log/log.h"
#include "presentation/routes/placeholder_page.h"

namespace {

struct Hooks {
    bool selecting = false;
    std::function<bool()> counting;
    std::function<void(const Task&)> start;
    std::function<QWidget*()> page;
};

Hooks& hooks() {
    static Hooks h;
    return h;
}

}  // namespace

bool TomatoBridge::isSelectingTomatoTask() { return hooks().selecting; }
void TomatoBridge::setSelectingTomatoTask(bool selecting) { hooks().selecting = selecting; }

bool TomatoBridge::isCounting() { return hooks().counting ? hooks().counting() : false; }
void TomatoBridge::setIsCounting(std::function<bool()> counting) { hooks().counting = std::move(counting); }

void TomatoBridge::startTomato(const Task& task) {
    if (hooks().start)
        hooks().start(task);
    else
        Log::i(QStringLiteral("No focus timer to start for %1").arg(task.objectId()));
}
void TomatoBridge::setStartTomato(std::function<void(const Task&)> start) { hooks().start = std::move(start); }

QWidget* TomatoBridge::tomatoPage() {
    if (hooks().page) return hooks().page();
    return new PlaceholderPage(QStringLiteral("tomato_clock"));
}
void TomatoBridge::setTomatoPage(std::function<QWidget*()> build) { hooks().page = std::move(build); }

void TomatoBridge::reset() { hooks() = Hooks(); }
