#pragma once
#include <QWidget>

class QHBoxLayout;

// A row of a fixed height on the theme's card colour with a hairline divider
// at its bottom, and at its top too when it is the first row (index 0), so a
// column of them shows one line between rows and one above the first.
class ListItemDividerContainer : public QWidget {
    Q_OBJECT
public:
    ListItemDividerContainer(int index, int height, QWidget* child, QWidget* parent = nullptr);

    int index() const { return index_; }
    void setIndex(int index);
    QWidget* child() const { return child_; }
    // Replaces the content; the old one is deleted.
    void setChild(QWidget* child);
    bool drawsTopBorder() const { return index_ == 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int index_;
    QHBoxLayout* layout_;
    QWidget* child_ = nullptr;
};
