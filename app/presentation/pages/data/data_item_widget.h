#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// One figure tile of the data tab: the value (or a view in its place) above
// a small bold title; the whole tile answers taps when it has an action.
// The tile keeps a width-to-height ratio chosen from the window's width and
// stands in the space its row gives it, at the bottom or in the middle.
class DataItemWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLargePixelSize = 30;
    static constexpr int kSmallPixelSize = 20;
    static constexpr int kTitlePixelSize = 10;
    static constexpr int kRowSpacing = 10;

    // How a value is drawn: a large part and a small part behind it.
    struct ValueParts {
        QString large;
        QString small;
        bool operator==(const ValueParts&) const = default;
    };
    // "3/5" gives a large 3 and a small /5; a number is drawn whole and
    // large; any other text shows its first three characters, large.
    static ValueParts splitValue(const QString& value);
    // 1 below 650, 2 below 1000, 3 from there on.
    static double aspectRatioFor(int windowWidth);

    DataItemWidget(const QString& title, const QString& value, std::function<void()> onTap = {}, int flex = 1,
                   QWidget* content = nullptr, QWidget* parent = nullptr);

    // A row of tiles sharing its width by their flex, 10 apart.
    static QWidget* row(const QList<DataItemWidget*>& tiles, Qt::Alignment vertical = Qt::AlignVCenter,
                        QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const QString& value() const { return value_; }
    ValueParts parts() const { return splitValue(value_); }
    int flex() const { return flex_; }
    QWidget* content() const { return content_; }
    bool tappable() const { return bool(onTap_); }
    void setVerticalAlignment(Qt::Alignment alignment);

    // The tile's box inside the widget, and its value and title areas.
    QRectF tileRect() const;
    QRectF valueRect() const;
    QRectF titleRect() const;
    // The fonts of the two value parts, shrunk together to fit.
    std::pair<QFont, QFont> valueFonts() const;

    void tap();

    QSize sizeHint() const override { return {80, 80}; }
    QSize minimumSizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QString title_;
    QString value_;
    std::function<void()> onTap_;
    int flex_;
    QPointer<QWidget> content_;
    Qt::Alignment vertical_ = Qt::AlignVCenter;
    bool pressed_ = false;
    bool hovered_ = false;
};
