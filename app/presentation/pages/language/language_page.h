#pragma once
#include <QList>

#include "presentation/routes/route_page.h"

class SettingListItemWidget;
class SettingsPageFrame;

// Chooses the language of the user interface; the switch is immediate.
class LanguagePage : public RoutePage {
    Q_OBJECT
public:
    explicit LanguagePage(QWidget* parent = nullptr);

    // A tap on the row of the language at `row` (its check button does the same).
    void tapLanguage(int row);
    const QList<SettingListItemWidget*>& rows() const { return rows_; }
    QString title() const;

private:
    void rebuild();

    SettingsPageFrame* frame_ = nullptr;
    QList<SettingListItemWidget*> rows_;
};
