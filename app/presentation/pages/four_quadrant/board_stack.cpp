/*
 * Places the board's children by hand around the centre point that the MoveController holds. Four
 * panels tile the area, up to four square corner widgets sit against the point, and the button
 * goes where the controller says. Any controller change or resize lays everything out again, and
 * nothing is placed until setParts supplies the widgets.
 */
#include "presentation/pages/four_quadrant/board_stack.h"

#include <cmath>

#include "presentation/pages/four_quadrant/move_controller.h"

BoardStack::BoardStack(MoveController* move, std::function<qreal()> fanSize, QWidget* parent)
    : QWidget(parent), move_(move), fanSize_(std::move(fanSize)) {
    setObjectName(QStringLiteral("fourQuadrantStack"));
    // Each change of the centre point moves every part at once.
    connect(move_, &MoveController::changed, this, [this] { relayout(); });
}

void BoardStack::setParts(QList<QWidget*> panels, QList<QWidget*> fans, QWidget* button) {
    panels_.clear();
    fans_.clear();
    for (QWidget* w : panels) panels_.append(w);
    for (QWidget* w : fans) fans_.append(w);
    button_ = button;
    relayout();
}

void BoardStack::relayout() {
    const qreal cx = move_->centerX();
    const qreal cy = move_->centerY();
    const int w = width();
    const int h = height();
    // The centre is rounded to whole pixels, so adjacent panels share edges with no gaps.
    const int x = int(std::round(cx));
    const int y = int(std::round(cy));
    // The order is top-left, top-right, bottom-left, bottom-right: with w = 400, h = 300 and the
    // centre at (150, 100), the panels are 150x100, 250x100, 150x200 and 250x200.
    const QRect places[4] = {QRect(0, 0, x, y), QRect(x, 0, w - x, y), QRect(0, y, x, h - y),
                             QRect(x, y, w - x, h - y)};
    for (int i = 0; i < panels_.size() && i < 4; ++i)
        if (panels_[i]) panels_[i]->setGeometry(places[i]);
    const int s = int(fanSize_());
    for (int i = 0; i < fans_.size() && i < 4; ++i) {
        if (!fans_[i]) continue;
        // Even indices sit left of the point and indices 0 and 1 above it, so each square touches
        // the centre with its inner corner.
        const int left = i % 2 == 0 ? x - s : x;
        const int top = i < 2 ? y - s : y;
        fans_[i]->setGeometry(left, top, s, s);
        // A size of zero or less hides the corner widgets instead of giving them an empty
        // geometry.
        fans_[i]->setVisible(s > 0);
        // Raised so the corner widgets stay above the panels, and the button is raised above both
        // after them.
        fans_[i]->raise();
    }
    if (button_) {
        button_->move(int(std::round(move_->buttonLeft())), int(std::round(move_->buttonTop())));
        button_->raise();
    }
}

void BoardStack::resizeEvent(QResizeEvent*) {
    // Follows the window: the centre keeps its relative place.
    move_->setStackWidget(this);
    move_->resizeBoard(size());
    relayout();
}
