#pragma once
#include <QImage>
#include <QString>
#include <QWidget>
#include <vector>

// A QR code of a text (the about page's download code), drawn dark on
// white with a quiet zone, scaled to the widget.
class QrCodeView : public QWidget {
    Q_OBJECT
public:
    explicit QrCodeView(const QString& text, int side = 150, QWidget* parent = nullptr);

    QString text() const { return text_; }
    // The code's modules, row by row (true: dark); empty when the text
    // cannot be encoded.
    const std::vector<std::vector<bool>>& modules() const { return modules_; }
    static std::vector<std::vector<bool>> encode(const QString& text);
    // The code as a picture to keep: `modulePixels` square pixels per
    // module, dark on white with the quiet zone; null when the text cannot
    // be encoded.
    static QImage image(const QString& text, int modulePixels = 8);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString text_;
    std::vector<std::vector<bool>> modules_;
};
