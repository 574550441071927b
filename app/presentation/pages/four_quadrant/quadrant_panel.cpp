/*
 * Draws one quadrant's background in its level's colour at the panel alpha, holds the list that
 * setList places at the top of its layout, and lays an optional tip label over the whole panel.
 * The tip has no place in the layout: resizeEvent sizes it by hand and raises it above the list.
 * It lets mouse events through, so the list beneath still takes clicks and drops. setBottomRoom
 * works on whatever scrolling views the panel holds, so it has an effect only once the list is
 * set.
 */
#include "presentation/pages/four_quadrant/quadrant_panel.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/theme/app_colors.h"
#include "core/theme/app_style.h"
#include "core/utils/app_utils.h"
#include "core/utils/band_painter.h"
#include "presentation/widgets/view_palette.h"

QuadrantPanel::QuadrantPanel(int position, TaskLevel level, bool empty, QWidget* parent)
    : QWidget(parent), level_(level) {
    setObjectName(QStringLiteral("quadrantPanel%1").arg(position));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (empty) {
        // The tip is made only for a panel built empty; otherwise tip_ stays null, and resizeEvent
        // checks for that.
        tip_ = new QLabel(AppUtils::tipsWhenTaskIsEmpty(toIndex(level)), this);
        tip_->setObjectName(QStringLiteral("quadrantTip"));
        tip_->setAlignment(Qt::AlignCenter);
        tip_->setWordWrap(true);
        tip_->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette pal = tip_->palette();
        QColor c = ViewPalette::onSurface(this);
        c.setAlphaF(0.55);
        pal.setColor(QPalette::WindowText, c);
        tip_->setPalette(pal);
    }
}

// Index 0 puts the list ahead of anything else in the layout; the tip is never in the layout, so
// nothing competes with it.
void QuadrantPanel::setList(QWidget* list) { static_cast<QVBoxLayout*>(layout())->insertWidget(0, list); }

void QuadrantPanel::setBottomRoom(int room) {
    for (QAbstractScrollArea* area : findChildren<QAbstractScrollArea*>()) {
        // A scroll area with content gets the margin on that content; a view without it, or one of
        // another kind, gets the margin on itself.
        if (auto* scroll = qobject_cast<QScrollArea*>(area); scroll && scroll->widget()) {
            QMargins m = scroll->widget()->contentsMargins();
            m.setBottom(room);
            scroll->widget()->setContentsMargins(m);
        } else {
            QMargins m = area->contentsMargins();
            m.setBottom(room);
            area->setContentsMargins(m);
        }
    }
}

void QuadrantPanel::resizeEvent(QResizeEvent*) {
    if (tip_) {
        // Sized on every resize and kept 16 pixels in from each side, because no layout does it.
        tip_->setGeometry(rect().adjusted(16, 0, -16, 0));
        // Raised each time so the list, inserted later, never covers the tip.
        tip_->raise();
    }
}

void QuadrantPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor c = AppStyle::getBackgroundColor(level_);
    c.setAlpha(AppColors::kPanelAlpha);
    // A see-through fill blends row by row: in bands, one row a span.
    BandPainter::paint(
        &p, rect(), [&] { p.fillRect(rect(), c); }, 64);
}
