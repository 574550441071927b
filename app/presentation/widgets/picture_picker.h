#pragma once
// What picks a picture file in place of the file dialog, found in the
// registry (Get): a test registers one; with none registered the dialog asks.

#include <QString>
#include <functional>

class QWidget;

struct PicturePicker {
    // The picked file's path; empty for none.
    std::function<QString(QWidget* parent)> pick;
};
