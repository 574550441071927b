/*
 * Draws the search history as a heading over a wrapping row of chips, one per controller entry,
 * and rebuilds all chips each time the controller's list or the theme changes. A chip's text
 * button emits chipTapped with its entry; its close button asks the controller to remove that
 * entry by index, which stores the history and brings the rebuild back through itemsChanged.
 */
#include "presentation/pages/task_search/task_search_history_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/icons/icon_utils.h"
#include "core/translations/translation_service.h"
#include "presentation/pages/task_search/task_search_controller.h"
#include "presentation/widgets/chip_flow_layout.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/view_updates.h"

TaskSearchHistoryWidget::TaskSearchHistoryWidget(TaskSearchController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("taskSearchHistory"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(12);
    heading_ = new QLabel(TranslationService::tr("search_history"), this);
    QFont f = heading_->font();
    f.setPixelSize(16);
    f.setBold(true);
    heading_->setFont(f);
    column->addWidget(heading_);
    flow_ = new QWidget(this);
    new ChipFlowLayout(flow_, 8, 8);
    column->addWidget(flow_);
    column->addStretch(1);
    connect(controller, &TaskSearchController::itemsChanged, this, &TaskSearchHistoryWidget::rebuild);
    followLanguage(this, [this] { heading_->setText(TranslationService::tr("search_history")); });
    followTheme(this, [this] { rebuild(); });
    rebuild();
}

void TaskSearchHistoryWidget::rebuild() {
    QLayout* flow = flow_->layout();
    // Old chips are hidden at once but deleted later, because this runs from inside a remove
    // button's own click handler while that button is still in use.
    while (QLayoutItem* item = flow->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    chips_.clear();
    removes_.clear();
    // With the controller gone the widget keeps only its heading.
    if (!controller_) return;
    const QColor text = ViewPalette::onSurface(this);
    const QColor card = ViewPalette::card(this);
    const QStringList items = controller_->items();
    for (int i = 0; i < items.size(); ++i) {
        auto* chip = new QFrame(flow_);
        chip->setObjectName(QStringLiteral("searchHistoryChip"));
        chip->setFixedHeight(28);
        // The card colour goes in with its alpha (#AARRGGBB); the radius is half the fixed
        // 28-pixel height, so the chip is a pill.
        chip->setStyleSheet(QStringLiteral("QFrame#searchHistoryChip { background: %1; border-radius: 14px; }")
                                .arg(card.name(QColor::HexArgb)));
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(12, 2, 4, 2);
        row->setSpacing(2);
        auto* label = new QToolButton(chip);
        label->setAutoRaise(true);
        label->setCursor(Qt::PointingHandCursor);
        // Shown as typed: "&" is no mnemonic here.
        QString shown = items[i];
        // replace works in place, so it runs on a copy: "R&D" becomes "R&&D", which the button
        // draws as R&D, while the accessible name keeps the raw text.
        label->setText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
        label->setAccessibleName(items[i]);
        label->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; }").arg(text.name()));
        const QString entry = items[i];
        connect(label, &QToolButton::clicked, this, [this, entry] { emit chipTapped(entry); });
        auto* remove = new QToolButton(chip);
        remove->setAutoRaise(true);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setIcon(IconUtils::icon(QStringLiteral("close"), text, 14));
        remove->setIconSize(QSize(14, 14));
        remove->setAccessibleName(TranslationService::tr("remove") + QLatin1Char(' ') + items[i]);
        remove->setToolTip(TranslationService::tr("remove"));
        // Its position now: the chips are built again after every change.
        connect(remove, &QToolButton::clicked, this, [this, i] {
            // Guarded because the controller is held through a QPointer and may be gone when the
            // click arrives.
            if (controller_) controller_->removeHistory(i);
        });
        row->addWidget(label);
        row->addWidget(remove);
        flow->addWidget(chip);
        chips_.append(label);
        removes_.append(remove);
    }
    // The flow's height depends on how many chips wrap, so the parent layout is asked to recompute
    // it.
    flow_->updateGeometry();
}
