#pragma once
#include <QLayout>
#include <QList>
#include <QStyle>

// Lays its items out in lines from the start edge, like words: an item that
// does not fit on the line starts the next one. Items keep their size hint
// (an item wider than the whole line takes a line of its own, cut to its
// width). The layout's height follows its width, so a parent gives it as
// many lines as the chips need.
class ChipFlowLayout : public QLayout {
public:
    explicit ChipFlowLayout(QWidget* parent = nullptr, int horizontalSpacing = 8, int verticalSpacing = 8);
    ~ChipFlowLayout() override;

    int horizontalSpacing() const { return hSpacing_; }
    int verticalSpacing() const { return vSpacing_; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    // The line of each visible item for `width`, in item order (tests, and
    // callers that number the lines).
    QList<int> linesFor(int width) const;

private:
    // Places the items in `rect` (only measures when `apply` is false) and
    // answers the height used.
    int arrange(const QRect& rect, bool apply, QList<int>* lines = nullptr) const;

    QList<QLayoutItem*> items_;
    int hSpacing_;
    int vSpacing_;
};
