#pragma once
// The notes' one setting: the editor's toolbar on one scrolling row or
// wrapped over several rows, stored in the profile at every switch.

#include <QList>
#include <QWidget>

#include "presentation/widgets/setting_model.h"

class PageTitleBar;
class SettingListItemWidget;
class SettingsPageFrame;

class NoteSettingPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMultiRowsDisplay = 70000;

    explicit NoteSettingPage(QWidget* parent = nullptr);

    // The group, with the stored value.
    static QList<SettingModel> settingModels();
    // Stores the switch of the item `id`.
    void onSwitch(int id, bool on);
    const QList<SettingListItemWidget*>& rows() const { return rows_; }
    PageTitleBar* titleBar() const { return bar_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    PageTitleBar* bar_ = nullptr;
    SettingsPageFrame* frame_ = nullptr;
    QList<SettingListItemWidget*> rows_;
};
