/*
 * Lays out one checkable tool button per label in a padded row, and paints the rounded frame and
 * the chosen pill itself while the buttons stay transparent. A click on button i goes through
 * setCurrentIndex, which records the choice. It then re-applies the check state and bold font to
 * every button through restyle and repaints. It emits currentChanged only when the index really
 * moved. The index starts at 0, so the first button is chosen before any click.
 */
#include "presentation/widgets/segmented_switch.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "presentation/widgets/view_palette.h"

namespace {
constexpr int kHeight = 32;
constexpr int kPad = 3;
}  // namespace

SegmentedSwitch::SegmentedSwitch(const QStringList& labels, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("segmentedSwitch"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    // The 3-pixel margin insets the buttons, and so the pill drawn over the chosen one, inside the
    // rounded frame.
    row->setContentsMargins(kPad, kPad, kPad, kPad);
    row->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setText(labels[i]);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumWidth(96);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(b, &QToolButton::clicked, this, [this, i] { setCurrentIndex(i); });
        row->addWidget(b);
        buttons_.append(b);
    }
    restyle();
}

void SegmentedSwitch::setCurrentIndex(int index) {
    // An index outside the buttons is ignored. The same index still restyles, which re-checks a
    // button that its own click just unchecked.
    if (index < 0 || index >= buttons_.size()) return;
    const bool changed = index != current_;
    current_ = index;
    restyle();
    update();
    if (changed) emit currentChanged(index);
}

void SegmentedSwitch::setLabels(const QStringList& labels) {
    // Only as many labels as both lists hold are applied; extra labels or extra buttons are left
    // as they are.
    for (int i = 0; i < buttons_.size() && i < labels.size(); ++i) buttons_[i]->setText(labels[i]);
}

void SegmentedSwitch::restyle() {
    for (int i = 0; i < buttons_.size(); ++i) {
        QToolButton* b = buttons_[i];
        b->setChecked(i == current_);
        QFont f = b->font();
        f.setPixelSize(14);
        f.setBold(i == current_);
        b->setFont(f);
        // The frame draws the choice; the buttons only carry the labels.
        b->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    }
}

void SegmentedSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased outline inside the widget, and a radius of half
    // the height rounds the ends fully.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    QColor back = ViewPalette::onSurface(this);
    back.setAlphaF(0.06);
    p.fillPath(outline, back);
    // The chosen button's geometry is in this widget's coordinates, since the buttons are its
    // direct children. value() yields null for an empty switch, which then paints only the frame.
    if (QToolButton* chosen = buttons_.value(current_)) {
        const QRectF r = QRectF(chosen->geometry());
        QPainterPath pill;
        pill.addRoundedRect(r, r.height() / 2, r.height() / 2);
        QColor fill = ViewPalette::primary(this);
        fill.setAlphaF(0.18);
        p.fillPath(pill, fill);
    }
}
