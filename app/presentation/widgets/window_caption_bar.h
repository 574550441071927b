#pragma once
#include <QPoint>
#include <QWidget>

class QLabel;
class QToolButton;

// Our own caption for the frameless main window: drag to move, minimise,
// close. Double-click toggles maximised.
class WindowCaptionBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 32;

    explicit WindowCaptionBar(QWidget* window, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QToolButton* minimizeButton() const { return minimize_; }
    QToolButton* closeButton() const { return close_; }

    // The buttons' tooltips and accessible names in the current language.
    void retranslate();
    // Retranslates on every switch of the language from now on (the
    // language controller exists only after the preload).
    void followLanguage();
    // The tooltip texts of the two buttons in a language ("zh" or "en").
    static QString minimiseText(const QString& language);
    static QString closeText(const QString& language);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QWidget* window_;
    QLabel* title_;
    QToolButton* minimize_;
    QToolButton* close_;
    bool pressed_ = false;
    bool movingOurselves_ = false;
    QPoint pressGlobal_;
    QPoint startPos_;
};
