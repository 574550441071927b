#pragma once
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class QVariantAnimation;

// A picture from the network, through the picture cache: a small progress
// ring while it loads, the picture scaled to cover the view once it is
// there. Addresses other than http(s) are never loaded.
class NetworkImageView : public QWidget {
    Q_OBJECT
public:
    explicit NetworkImageView(QWidget* parent = nullptr);

    void setUrl(const QString& url);
    QString url() const { return url_; }
    bool isLoading() const { return loading_; }
    bool hasPicture() const { return !pixmap_.isNull(); }
    const QPixmap& pixmap() const { return pixmap_; }
    // Contain (whole picture shown) instead of cover.
    void setContain(bool contain);

signals:
    void clicked();
    void loaded(bool ok);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void load();

    QString url_;
    QPixmap pixmap_;
    bool loading_ = false;
    bool contain_ = false;
    int generation_ = 0;
    QVariantAnimation* spin_ = nullptr;
};
