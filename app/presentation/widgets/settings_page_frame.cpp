/*
 * Builds a settings page whose layout holds this frame. The frame's child is a column with a title
 * bar above a scroll area. The scroll area's body collects headings and rows in the order they are
 * added. addHeading, addRow and addRows append to that body, and clear empties it so the page can
 * be rebuilt.
 */
#include "presentation/widgets/settings_page_frame.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "presentation/widgets/layout_utils.h"
#include "presentation/widgets/page_title_bar.h"
#include "presentation/widgets/view_palette.h"

SettingsPageFrame::SettingsPageFrame(QWidget* page, const QString& title)
    : PersonalizedBackgroundContainer(nullptr, true, std::nullopt, std::nullopt, page) {
    // The page gets a margin-free layout that holds this frame, so the frame fills the page.
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget;
    column_ = new QVBoxLayout(inner);
    // Side margins of 16 surround the title bar and scroll area. There is no bottom margin here,
    // because the body adds 24 below its last entry.
    column_->setContentsMargins(16, 8, 16, 0);

    bar_ = new PageTitleBar(title, inner);
    column_->addWidget(bar_);

    body_ = new QWidget;
    content_ = new QVBoxLayout(body_);
    content_->setContentsMargins(0, 0, 0, 24);
    // Zero spacing stacks rows without gaps, so the divider lines of neighbouring rows meet.
    content_->setSpacing(0);
    scroll_ = seeThroughScrollArea(body_, inner);
    column_->addWidget(scroll_, 1);
    setChild(inner);
    outer->addWidget(this);
}

void SettingsPageFrame::clear() { clearLayout(content_); }

QLabel* SettingsPageFrame::addHeading(const QString& text, HeadingColour colour) {
    auto* label = new QLabel(text, body_);
    QFont f = label->font();
    f.setPixelSize(16);
    f.setBold(true);
    label->setFont(f);
    label->setContentsMargins(4, 16, 4, 8);
    // Only OnSurface sets a colour; any other choice leaves the label's palette as it is.
    if (colour == HeadingColour::OnSurface) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, ViewPalette::onSurface(body_));
        label->setPalette(p);
    }
    content_->addWidget(label);
    return label;
}

SettingListItemWidget* SettingsPageFrame::addRow(int index, const SettingItemModel& item,
                                                 SettingListItemWidget::TapCallback onTap,
                                                 SettingListItemWidget::SwitchCallback onSwitch, QWidget* trailing) {
    auto* row = new SettingListItemWidget(index, item, std::move(onTap), SettingLayoutType::LIST, std::move(onSwitch),
                                          trailing, body_);
    row->setFixedHeight(SettingListItemWidget::kRowHeight);
    content_->addWidget(row);
    return row;
}

QList<SettingListItemWidget*> SettingsPageFrame::addRows(const QList<SettingItemModel>& items,
                                                         const SettingListItemWidget::TapCallback& onTap,
                                                         const SettingListItemWidget::SwitchCallback& onSwitch) {
    QList<SettingListItemWidget*> rows;
    // Indices restart at 0 on each call, so the first row of each group draws the line above
    // itself. For example, two calls with three items each give indices 0, 1, 2 twice.
    int index = 0;
    for (const SettingItemModel& item : items) rows << addRow(index++, item, onTap, onSwitch);
    return rows;
}
