#pragma once
#include <QPointer>
#include <QStringList>
#include <memory>

#include "presentation/routes/route_page.h"

class EditorPageFrame;
class QLineEdit;
class TaskController;

// The tag manager: the signed-in user's tag vocabulary (at most 10 tags),
// changed at once on the user and on the backend. Opened from an editor it
// also gives that editor the new list; a save the backend refuses is shown
// and taken back.
class TagsPage : public RoutePage {
    Q_OBJECT
public:
    static constexpr int kMaxTags = 10;

    explicit TagsPage(std::shared_ptr<TaskController> editor = nullptr, QWidget* parent = nullptr);

    QStringList tags() const { return tags_; }
    bool inputShown() const;
    QLineEdit* input() const { return input_; }
    // Submits a new tag as the input field does.
    void submit(const QString& text);
    // The remove button of the chip at `index`.
    void removeAt(int index);

signals:
    // A save finished: true when the backend took it.
    void saved(bool ok);

private:
    void rebuild();
    bool requireSignIn();
    void store(const QStringList& list);

    std::weak_ptr<TaskController> editor_;
    QStringList tags_;
    EditorPageFrame* frame_ = nullptr;
    QWidget* chips_ = nullptr;
    QLineEdit* input_ = nullptr;
};
