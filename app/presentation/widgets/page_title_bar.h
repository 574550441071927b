#pragma once
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;

// The title row of a pushed page: the back button, the title centred and bold,
// and at the end either an action or a space as wide as the back button, so
// the title stays in the middle.
class PageTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit PageTitleBar(const QString& title, QWidget* parent = nullptr);

    QToolButton* backButton() const { return back_; }
    QLabel* titleLabel() const { return title_; }
    void setTitle(const QString& title);
    // Shows `view` (a switch, say) in the middle in place of the title.
    void setCenter(QWidget* view);
    // Puts `action` at the end of the row in place of the balancing space.
    void setTrailing(QWidget* action);
    // Shows `title` (an editable field, say) in place of the title text.
    void setTitleWidget(QWidget* title);

signals:
    void backClicked();

private:
    QHBoxLayout* row_ = nullptr;
    QToolButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QSpacerItem* balance_ = nullptr;
};

// What a tab page is built in: its parts go into `column`, in `body`, on the
// background. Shown as a screen of its own, the page draws the background
// itself (no layout draws it there) and `bar`, the title row, heads the
// column; the page connects its back button. Elsewhere `bar` is null.
struct TabPageFrame {
    QWidget* body = nullptr;
    QVBoxLayout* column = nullptr;
    PageTitleBar* bar = nullptr;
};
// Fills `page`, which has no layout of its own.
TabPageFrame buildTabPageFrame(QWidget* page, const QString& title, bool asScreen);
