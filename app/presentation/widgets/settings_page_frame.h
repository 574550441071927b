#pragma once
#include <QList>
#include <QString>

#include "presentation/widgets/personalized_background_container.h"
#include "presentation/widgets/setting_list_item_widget.h"

class PageTitleBar;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The frame of a settings page, filling the page it is built for: the title
// row, and under it the page's rows in a scroll area, all on the background
// picture (these pages open over the whole window, where no layout draws it).
// The page connects the back button, fills the rows and empties them to
// build them again.
class SettingsPageFrame : public PersonalizedBackgroundContainer {
    Q_OBJECT
public:
    // A heading's colour: the one the label inherits, or the theme's text
    // colour fixed as it is built (for pages that rebuild on a theme switch).
    enum class HeadingColour { Inherited, OnSurface };

    // `page` has no layout of its own; the frame becomes its only content.
    explicit SettingsPageFrame(QWidget* page, const QString& title = QString());

    PageTitleBar* titleBar() const { return bar_; }
    // The title row over the scroll area.
    QVBoxLayout* column() const { return column_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // What the rows are built in, and the column that stacks them.
    QWidget* body() const { return body_; }
    QVBoxLayout* content() const { return content_; }

    // Takes every row away, to build them again.
    void clear();
    // A bold group heading.
    QLabel* addHeading(const QString& text, HeadingColour colour = HeadingColour::Inherited);
    // A list row of the usual height; `index` is its place in its group (the
    // first draws the line above the group).
    SettingListItemWidget* addRow(int index, const SettingItemModel& item, SettingListItemWidget::TapCallback onTap,
                                  SettingListItemWidget::SwitchCallback onSwitch = {}, QWidget* trailing = nullptr);
    // A group's rows, one under the other.
    QList<SettingListItemWidget*> addRows(const QList<SettingItemModel>& items,
                                          const SettingListItemWidget::TapCallback& onTap,
                                          const SettingListItemWidget::SwitchCallback& onSwitch = {});

private:
    PageTitleBar* bar_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* content_ = nullptr;
};
