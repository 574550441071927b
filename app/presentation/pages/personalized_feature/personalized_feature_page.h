#pragma once
#include <QList>
#include <QString>

#include "core/constants/app_enums.h"
#include "presentation/routes/route_page.h"

class SelectIconButton;
class SettingsPageFrame;

// Chooses the features of the phone layout's second and third tabs (the
// first is always the board). Needs a signed-in user.
class PersonalizedFeaturePage : public RoutePage {
    Q_OBJECT
public:
    // One feature that can fill a tab.
    struct Feature {
        QString title;
        QString icon;
        FeatureOption option;
    };

    explicit PersonalizedFeaturePage(QWidget* parent = nullptr);

    // The features in list order, titles in the language shown now.
    static QList<Feature> features();

    // A tap on the check button of `row` in `column` (0: Tab2, 1: Tab3).
    void tapCheck(int row, int column);
    // The check button of `row` in `column`; null outside the list.
    SelectIconButton* checkButton(int row, int column) const;
    int rowCount() const { return int(features_.size()); }

private:
    void rebuild();

    SettingsPageFrame* frame_ = nullptr;
    QList<Feature> features_;
    QList<SelectIconButton*> buttons_;
};
