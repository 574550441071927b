#pragma once
#include <QMargins>
#include <QString>
#include <QWidget>
#include <optional>

class QHBoxLayout;
class QLabel;
class PersonalizedBackgroundContainer;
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

// What a page is built in: its parts go into `column`, in `body`, on the
// background container; `bar`, the title row, heads the column when the look
// asks for one (the page connects its back button), and is null otherwise.
struct PageFrame {
    QWidget* body = nullptr;
    QVBoxLayout* column = nullptr;
    PageTitleBar* bar = nullptr;
    PersonalizedBackgroundContainer* background = nullptr;
};
// How a page frame is laid out; by default it draws the background, has
// a title row, and its column has neither margins nor spacing.
struct PageFrameLook {
    // Whether the page draws the background picture itself: a page opened
    // over the whole window does, one inside the desktop layout does not
    // (the layout draws it there).
    bool background = true;
    bool titleBar = true;
    QMargins margins;  // the column's
    int spacing = 0;   // the column's; -1 for the style's
    // The title row's own margins; none keeps the bar's.
    std::optional<QMargins> barMargins;

    // A page inside the desktop layout's panes: the layout draws the
    // picture, and the page has a title row of its own or none.
    static PageFrameLook pane() { return PageFrameLook().withBackground(false).withTitleBar(false); }

    PageFrameLook& withBackground(bool draws) {
        background = draws;
        return *this;
    }
    PageFrameLook& withTitleBar(bool shown) {
        titleBar = shown;
        return *this;
    }
    PageFrameLook& withMargins(int left, int top, int right, int bottom) {
        margins = QMargins(left, top, right, bottom);
        return *this;
    }
    PageFrameLook& withSpacing(int pixels) {
        spacing = pixels;
        return *this;
    }
    PageFrameLook& withBarMargins(int left, int top, int right, int bottom) {
        barMargins = QMargins(left, top, right, bottom);
        return *this;
    }
};
// Fills `page`, which has no layout of its own.
PageFrame buildPageFrame(QWidget* page, const QString& title, const PageFrameLook& look);

// A tab page: shown as a screen of its own, it draws the background itself
// and has a title row; elsewhere it has neither.
using TabPageFrame = PageFrame;
TabPageFrame buildTabPageFrame(QWidget* page, const QString& title, bool asScreen);
