#pragma once
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "presentation/pages/personalized_background/personalized_background_controller.h"
#include "presentation/routes/route_page.h"

class PageTitleBar;
class PersonalizedBackgroundContainer;

class QLabel;
class QSlider;
class QToolButton;

// One tile of the background page: the picture with rounded corners, the
// built-in picture's title, and a mark at the top right: done for the
// chosen picture, a close button for a custom one.
class PersonalizedBackgroundItem : public QWidget {
    Q_OBJECT
public:
    PersonalizedBackgroundItem(const QString& path, int index, PersonalizedBackgroundController* controller,
                               QWidget* parent = nullptr);

    QString path() const { return path_; }
    int index() const { return index_; }
    bool isSelected() const;
    // The close button of a custom picture that is not chosen; null otherwise.
    QToolButton* closeButton() const { return close_; }
    // Whether the done mark shows.
    bool showsDoneMark() const;
    // Whether the picture could be read.
    bool pictureReadable();

signals:
    void tapped(int index);
    void deleteRequested(int index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    const QPixmap& picture();

    QString path_;
    int index_;
    QPointer<PersonalizedBackgroundController> controller_;
    QLabel* done_ = nullptr;
    QToolButton* close_ = nullptr;
    QPixmap scaled_;
    QSize scaledFor_;
    bool triedPicture_ = false;
};

// Chooses the background picture among the built-in ones and the user's
// own, adds and deletes the user's own, and sets the mask strength.
class PersonalizedBackgroundPage : public RoutePage {
    Q_OBJECT
public:
    explicit PersonalizedBackgroundPage(QWidget* parent = nullptr);

    PersonalizedBackgroundController* controller() const { return controller_; }
    const QList<PersonalizedBackgroundItem*>& items() const { return items_; }
    QToolButton* addButton() const { return add_; }
    QSlider* slider() const { return slider_; }
    QLabel* sliderLabel() const { return sliderLabel_; }
    PersonalizedBackgroundContainer* container() const { return container_; }

    // The add button: the login bar without a signed-in user, else the
    // picker; a refused or failed pick shows its toast.
    void onAdd();

private:
    void rebuild();
    void onTileTapped(int index);
    void onDelete(int index);
    void showMask(int value);

    QPointer<PersonalizedBackgroundController> controller_;
    PageTitleBar* bar_ = nullptr;
    QToolButton* add_ = nullptr;
    QWidget* grid_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* sliderLabel_ = nullptr;
    PersonalizedBackgroundContainer* container_ = nullptr;
    QList<PersonalizedBackgroundItem*> items_;
    QString shownSelection_;
};
