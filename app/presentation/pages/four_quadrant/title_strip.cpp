/*
 * Builds a quadrant's header or footer strip: a fitted title that lets clicks through, and an add
 * button that calls onAdd_. A footer strip also calls onAdd_ on a left-button release anywhere
 * inside it, and shows a pointing cursor for that. A header reacts only through its button. The
 * strip paints a translucent wash, light on the dark theme and dark on the light one, over its
 * area.
 */
#include "presentation/pages/four_quadrant/title_strip.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "core/icons/icon_utils.h"
#include "core/translations/translation_service.h"
#include "presentation/pages/four_quadrant/four_quadrant_page.h"
#include "presentation/pages/four_quadrant/move_controller.h"
#include "presentation/widgets/text_fit.h"
#include "presentation/widgets/view_palette.h"

TitleStrip::TitleStrip(int position, TaskLevel level, bool footer, std::function<void()> onAdd, QWidget* parent)
    : QWidget(parent), footer_(footer), onAdd_(std::move(onAdd)) {
    setObjectName(QStringLiteral("%1Strip%2").arg(footer ? "footer" : "header").arg(position));
    // A footer is 50 pixels high and a header 30.
    setFixedHeight(footer ? 50 : 30);
    auto* row = new QHBoxLayout(this);
    // The centre handle sits on the panel's inner corner, over the end
    // of a strip next to the centre: that end stays free of title and
    // button, wherever the centre is.
    const int clear = int(MoveController::kButtonSize / 2) + 4;
    // Odd positions are the quadrants whose inner corner lies on their left. Position 1 gets
    // margins of clear on the left and 4 on the right; position 0 gets 8 on the left and clear on
    // the right.
    const bool centreOnLeft = position % 2 == 1;
    row->setContentsMargins(centreOnLeft ? clear : 8, 0, centreOnLeft ? 4 : clear, 0);
    auto* title = new FittedLabel(FourQuadrantPage::quadrantTitle(level), this);
    title->setObjectName(QStringLiteral("stripTitle"));
    QFont f = title->font();
    f.setPixelSize(12);
    f.setBold(true);
    title->setFont(f);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The tooltip carries the full title, which the fitted label may not show whole.
    setToolTip(title->text());
    row->addWidget(title, 1);
    auto* add = new QToolButton(this);
    add->setObjectName(QStringLiteral("stripAdd"));
    add->setAutoRaise(true);
    add->setIcon(IconUtils::icon(QStringLiteral("add_circle_outline"), ViewPalette::onSurface(this), 20));
    add->setIconSize(QSize(20, 20));
    add->setAccessibleName(TranslationService::tr("add"));
    // The button's click and a footer's release both end in the same callback.
    connect(add, &QToolButton::clicked, this, [this] { onAdd_(); });
    row->addWidget(add);
    if (footer) setCursor(Qt::PointingHandCursor);
}

void TitleStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ViewPalette::isDark(this) ? QColor(255, 255, 255, 66) : QColor(0, 0, 0, 20));
}

void TitleStrip::mouseReleaseEvent(QMouseEvent* e) {
    // The point is checked on release, so a press dragged out of the strip before letting go adds
    // nothing.
    if (footer_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onAdd_();
}
