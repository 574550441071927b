#pragma once
#include <QList>
#include <QWidget>

#include "core/constants/app_enums.h"
#include "presentation/widgets/setting_model.h"

class QAbstractButton;
class FourQuadrantFunctionWidget;
class SettingListItemWidget;
class SettingsPageFrame;

// The board's settings: the tutorial, the quadrant direction, the title
// style and the function style, all kept in the profile's board settings.
// Every check mark is read from the profile when the page builds, and the
// page builds again on every saved profile.
class FourQuadrantSettingPage : public QWidget {
    Q_OBJECT
public:
    // Item ids.
    static constexpr int kTutorial = 20600;
    static constexpr int kDirection = 20300;
    static constexpr int kTitleSimple = 20400;
    static constexpr int kTitleCenter = 20401;
    static constexpr int kTitleTop = 20402;
    static constexpr int kTitleBottom = 20403;
    static constexpr int kFunctionDefault = 20500;
    static constexpr int kFunctionFloat = 20501;
    static constexpr int kFunctionSimple = 20502;
    static inline const QString kTutorialPath = QStringLiteral("/mvlist-docs/four-quadrant.html");

    explicit FourQuadrantSettingPage(QWidget* parent = nullptr);

    // The groups for the stored profile.
    static QList<SettingModel> settingModels();
    // Applies a tap on the item `id` and saves the profile.
    void onItemTap(int id);
    void setDirection(QuadrantDirection direction);

    // The rows, the direction buttons and the card of tools, as built now.
    const QList<SettingListItemWidget*>& rows() const { return rows_; }
    const QList<QAbstractButton*>& directionButtons() const { return directionButtons_; }
    FourQuadrantFunctionWidget* tools() const { return tools_; }

signals:
    void backRequested();

private:
    void rebuild();
    QWidget* directionRow();

    SettingsPageFrame* frame_ = nullptr;
    QList<SettingListItemWidget*> rows_;
    QList<QAbstractButton*> directionButtons_;
    FourQuadrantFunctionWidget* tools_ = nullptr;
};
