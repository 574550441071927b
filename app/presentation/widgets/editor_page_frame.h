#pragma once
#include <QString>
#include <QToolButton>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The frame of the editor and its pickers: an app bar (back, title,
// actions) over a body, on the background wrapper.
class EditorPageFrame : public QWidget {
    Q_OBJECT
public:
    explicit EditorPageFrame(const QString& titleKey, QWidget* parent = nullptr);

    void setTitleKey(const QString& key);
    QLabel* titleLabel() const { return title_; }
    QToolButton* backButton() const { return back_; }
    // An icon button at the bar's right end, in the order added.
    QToolButton* addAction(const QString& icon, const QString& tooltipKey);
    // Where the page puts its content.
    QVBoxLayout* body() const { return body_; }

    // A flat icon button of the editor's look.
    static QToolButton* iconButton(const QString& icon, int iconSize, QWidget* parent, const QColor& color = QColor());

signals:
    void backRequested();

private:
    QString titleKey_;
    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
    QHBoxLayout* actions_ = nullptr;
    QVBoxLayout* body_ = nullptr;
};
