#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

#include "presentation/pages/tomato/bells_controller.h"

class NormalButton;
class SelectIconButton;
class SettingsPageFrame;

// The focus timer's background sounds: one row per sound of the bells list
// with its title and, at the right, a check box when the sound can be played
// or a download button when it must be fetched first.
class BellsPage : public QWidget {
    Q_OBJECT
public:
    explicit BellsPage(QWidget* parent = nullptr);
    ~BellsPage() override;

    BellsController* controller() const { return controller_; }

    // The row of entry `index`, and what its right end shows now.
    QWidget* row(int index) const;
    SelectIconButton* checkBox(int index) const;
    NormalButton* downloadButton(int index) const;

    void tapCheckBox(int index);
    void tapDownload(int index);

private:
    void rebuild();

    QPointer<BellsController> controller_;
    SettingsPageFrame* frame_ = nullptr;
    QList<QWidget*> rows_;
};
