#pragma once
#include <QWidget>

class QLabel;
class QVBoxLayout;

// A flat card of full width and a fixed height: a bold 18-point title above
// the content, which fills the rest. Drawn on the theme's card colour.
class AppCard : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    static constexpr int kCornerRadius = 20;
    static constexpr int kTitlePointSize = 18;

    AppCard(const QString& title, QWidget* child, int height, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    QWidget* child() const { return child_; }
    // Replaces the content; the old one is deleted.
    void setChild(QWidget* child);
    QLabel* titleLabel() const { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QVBoxLayout* layout_;
    QLabel* title_;
    QWidget* child_ = nullptr;
};
