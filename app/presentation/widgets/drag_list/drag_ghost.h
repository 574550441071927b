#pragma once
#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

// The faint copy of a carried entry shown where it would land. It grows in
// and shrinks away over the view's animation time.
class DragGhost : public QWidget {
    Q_OBJECT
public:
    explicit DragGhost(QWidget* parent = nullptr);

    // Shows `image` (fading in its height); a null image hides the ghost.
    void showImage(const QPixmap& image);
    bool isShowing() const { return !image_.isNull(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap image_;
    int height_ = 0;
    QVariantAnimation* animation_;
};
