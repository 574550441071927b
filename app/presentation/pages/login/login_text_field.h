#pragma once
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

// One field of the login form: an outline with rounded corners in the
// application red, the label set into its top edge, an icon in front, the
// text (hidden for a password unless revealed), an optional eye button that
// asks to reveal or hide, and the validation message under it.
class LoginTextField : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 20;
    static constexpr int kTextPixelSize = 22;

    // `labelKey` and `hintKey` are translation keys; `icon` an icon
    // identifier; `withEye` adds the reveal button.
    LoginTextField(const QString& labelKey, const QString& hintKey, const QString& icon, bool withEye,
                   QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* eyeButton() const { return eye_; }
    QLabel* messageLabel() const { return message_; }

    QString text() const;
    // Sets the text unless it is the same (keeps the cursor while typing).
    void setText(const QString& text);
    void setHintKey(const QString& hintKey);
    // The text shows in clear when `revealed`; only password fields hide it.
    void setRevealed(bool revealed);
    bool isRevealed() const { return revealed_; }
    // The message under the field, a translation key; empty hides it.
    void setMessageKey(const QString& key);
    QString messageKey() const { return messageKey_; }

    // The label in the current language.
    QString label() const;
    void retranslate();
    void restyle();

Q_SIGNALS:
    void textEdited(const QString& text);
    void eyeClicked();
    // Enter in the field.
    void submitted();

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QRect outlineRect() const;

    QString labelKey_;
    QString hintKey_;
    QString iconName_;
    QString messageKey_;
    bool revealed_ = true;
    QLabel* icon_;
    QLineEdit* edit_;
    QToolButton* eye_ = nullptr;
    QLabel* message_;
    QWidget* box_;
};
