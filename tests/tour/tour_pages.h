#pragma once
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace tour {

// One page of the tour: `build` fills the 1024 x 750 canvas (a window that
// is shown afterwards) with the page, in the language and theme already
// applied.
struct Page {
    QString name;
    std::function<void(QWidget* canvas)> build;
};

// Every page of the tour, in order.
const std::vector<Page>& pages();

// Called before each shot: shared state the builders use (the background
// picture and so on).
void prepare(bool dark);

}  // namespace tour
