/*
 * Reaches the focus timer through whatever Timer the Get registry holds, and each call still works
 * without one: picking and counting read false, setting the flag is dropped, starting only logs
 * and the page is a placeholder. The counting, start and page callbacks are each checked before
 * being called.
 */
#include "presentation/widgets/task/tomato_bridge.h"

#include "core/get/get.h"
#include "core/log/log.h"
#include "presentation/routes/placeholder_page.h"

namespace {

TomatoBridge::Timer* timer() { return Get::find<TomatoBridge::Timer>(); }

}  // namespace

bool TomatoBridge::isSelectingTomatoTask() {
    const Timer* t = timer();
    return t && t->selecting;
}

void TomatoBridge::setSelectingTomatoTask(bool selecting) {
    if (Timer* t = timer()) t->selecting = selecting;
}

bool TomatoBridge::isCounting() {
    const Timer* t = timer();
    return t && t->counting && t->counting();
}

void TomatoBridge::startTomato(const Task& task) {
    if (Timer* t = timer(); t && t->start)
        t->start(task);
    else
        Log::i(QStringLiteral("No focus timer to start for %1").arg(task.objectId()));
}

QWidget* TomatoBridge::tomatoPage() {
    if (Timer* t = timer(); t && t->page) return t->page();
    return new PlaceholderPage(QStringLiteral("tomato_clock"));
}
