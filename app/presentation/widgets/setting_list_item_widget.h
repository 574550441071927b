#pragma once
#include <QIcon>
#include <QWidget>
#include <functional>

#include "presentation/widgets/setting_item_model.h"

class QLabel;
class QAbstractButton;
class ToggleSwitch;

// Draws one setting item as a list row (height 50) or a grid cell. Rows are
// stacked without gaps: each draws the line below itself, and the first
// (index 0) also the line above. A tap calls `onTap` with the item, a switch
// change calls `onSwitchChanged`; a switch row reacts only through its
// switch. Keyboard: Enter or Space acts like a tap. The widget owns the
// custom trailing view it is given.
class SettingListItemWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 50;
    // The tutorial item, whose title is drawn in the theme colour.
    static constexpr int kTutorialId = 12040;

    using TapCallback = std::function<void(const SettingItemModel&)>;
    using SwitchCallback = std::function<void(const SettingItemModel&, bool)>;

    SettingListItemWidget(int index, SettingItemModel item, TapCallback onTap,
                          SettingLayoutType layoutType = SettingLayoutType::LIST, SwitchCallback onSwitchChanged = {},
                          QWidget* customTrailing = nullptr, QWidget* parent = nullptr);

    // The icon identifier of an item id; empty for ids without an icon.
    static QString iconIdentifier(int id);
    // The drawn icon of an item id.
    static QIcon iconForId(int id, const QColor& color, int size);

    int index() const { return index_; }
    const SettingItemModel& item() const { return item_; }
    SettingLayoutType layoutType() const { return layoutType_; }
    // Whether the line above the row is drawn.
    bool drawsTopBorder() const;

    // The parts, for pages that need them and for tests.
    QLabel* iconLabel() const { return icon_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* tagLabel() const { return tag_; }
    QLabel* descLabel() const { return desc_; }
    QWidget* trailing() const { return trailing_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void buildRow(QWidget* customTrailing);
    void buildCell(QWidget* customTrailing);
    void applyColors();
    void tap();
    bool reactsToTap() const;

    int index_;
    SettingItemModel item_;
    TapCallback onTap_;
    SwitchCallback onSwitchChanged_;
    SettingLayoutType layoutType_;
    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* tag_ = nullptr;
    QLabel* desc_ = nullptr;
    QWidget* trailing_ = nullptr;
    // The row's content inside its divider container (list rows only).
    QWidget* content_ = nullptr;
    bool pressed_ = false;
    // The focus mark shows only for focus moved by the keyboard.
    bool keyboardFocus_ = false;
};
