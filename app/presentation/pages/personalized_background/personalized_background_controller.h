#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

// The background pictures the user can choose: the six built-in ones, then
// the user's own, copied into the background images folder. Keeps the list
// and the live mask strength, and writes every choice into the profile.
//
// The background page makes a new one each time it is built and registers
// it by type, replacing the one before (`registerNew`).
class PersonalizedBackgroundController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList images READ images NOTIFY imagesChanged)
    Q_PROPERTY(int maskScale READ maskScale WRITE setMaskScale NOTIFY maskScaleChanged)
public:
    static constexpr int kBuiltInCount = 6;

    // How a pick ended.
    enum class AddOutcome {
        Added,      // a copy is listed
        Listed,     // the picture was listed already; nothing changed
        Cancelled,  // nothing picked
        Refused,    // not a picture that can be read
        Failed,     // the folder or the copy failed; nothing changed
    };
    Q_ENUM(AddOutcome)

    // How a delete ended.
    enum class DeleteOutcome {
        Deleted,   // entry and copy gone
        KeptFile,  // the entry is gone; its file lies outside the folder and stays
        Refused,   // a built-in picture or a position outside the list
    };
    Q_ENUM(DeleteOutcome)

    explicit PersonalizedBackgroundController(QObject* parent = nullptr);

    // Registers a new controller, replacing (and dropping) the one before.
    static PersonalizedBackgroundController& registerNew();
    // The registered instance; null when none is.
    static PersonalizedBackgroundController* find();

    // The six built-in pictures, in their order.
    static const QStringList& defaultImages();
    // The title key of the built-in picture at `position`; empty from 6 on.
    static QString imageTitleKey(int position);
    // The mask a built-in picture gets when chosen in the dark theme.
    static std::optional<int> darkMaskScale(int position);
    // The folder the user's own pictures are copied into.
    static QString folder();
    // Whether `path` is a file directly inside the folder.
    static bool isInFolder(const QString& path);
    // Whether `path` holds a picture that can be decoded, judged by its
    // content, not by its name.
    static bool isReadablePicture(const QString& path);

    // Reads the list and the mask from the profile.
    void onInit();

    const QStringList& images() const { return images_; }
    int maskScale() const { return maskScale_; }
    // The live mask while the slider moves; stored only by updateMaskScale.
    void setMaskScale(int value);
    // The translated title of the built-in picture at `position`.
    QString imageTitle(int position) const;
    // The picture chosen in the profile.
    static QString selectedImage();

    void selectImage(const QString& path);
    // Selecting in the dark theme also sets the built-in picture's mask.
    void selectImageAt(int position, bool darkTheme);
    void updateMaskScale(int value);

    // Lets the user pick a picture (the desktop's file dialog, or the
    // PicturePicker a test registers) and adds it.
    AddOutcome addImage(QWidget* dialogParent = nullptr);
    // Adds the picture at `picked`: a picture from outside the folder is
    // copied in under a name no other file there has; one inside it is
    // listed as it is, never copied onto itself. A path listed already is
    // not listed again.
    AddOutcome addPicked(const QString& picked);
    DeleteOutcome deleteImage(int position);

signals:
    void imagesChanged();
    void maskScaleChanged(int value);

private:
    void storeCustomImages();

    QStringList images_;
    int maskScale_ = 50;
};
