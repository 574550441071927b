#pragma once
#include <QAbstractScrollArea>
#include <QHash>
#include <functional>

// A scrolling column of rows of one fixed height that builds only the rows
// in view (and a few around them) and drops the others: a list of ten
// thousand events costs a screenful of row widgets. The builder makes the
// widget of row i; the list owns it.
class LazyRowList : public QAbstractScrollArea {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(int index)>;

    explicit LazyRowList(int rowHeight, QWidget* parent = nullptr);

    // Replaces every row: the built ones are dropped and the view keeps its
    // scroll position where the new count allows.
    void setRows(int count, Builder builder);
    // The same, with each row named by `nameOf` (an event's id): a built row
    // whose name is still listed is kept, moved to its new place, instead of
    // being built again, so a list that lost or gained a row builds only
    // what came into view. A kept row must show its new entry by itself.
    using Namer = std::function<QString(int index)>;
    void setRows(int count, Builder builder, Namer nameOf);
    int count() const { return count_; }
    int rowHeight() const { return rowHeight_; }
    // The built row i, or nullptr when it is out of view.
    QWidget* rowWidget(int index) const { return built_.value(index, nullptr); }
    // The built rows in index order.
    QList<QWidget*> builtRows() const;
    // Scrolls so that row i is in view, builds it and answers it.
    QWidget* ensureVisible(int index);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    void updateRange();
    void place();

    int rowHeight_;
    int count_ = 0;
    Builder builder_;
    QHash<int, QWidget*> built_;
    Namer nameOf_;
    // The name of each built row, when rows are named.
    QHash<int, QString> names_;
    // Built rows of the rows replaced last, by name, until placed again.
    QHash<QString, QWidget*> spare_;
};
