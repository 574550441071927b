/*
 * Keeps the list of background pictures, the six built-in asset paths followed by the custom paths
 * stored in the profile, together with the live mask strength, and writes every choice back into
 * the profile of the registered StorageController. All profile access goes through currentProfile
 * and saveProfile, so with no storage registered the setters change nothing stored and
 * selectedImage answers with the first built-in path. Custom pictures are copied into a
 * background_images folder under the documents path under a free name. Folder membership is judged
 * on resolved paths, and only files inside that folder are ever deleted. Positions below
 * kBuiltInCount in images_ are built-ins, and storeCustomImages persists only the part after them.
 */
#include "presentation/pages/personalized_background/personalized_background_controller.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

#include "core/get/get.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "core/utils/file_utils.h"
#include "data/providers/storage_controller.h"
#include "presentation/widgets/picture_picker.h"
#include "safefile/safe_file.h"

namespace {

// One built-in picture: its asset path, the translation key of its title, and the mask scale it
// gets when chosen in the dark theme (see selectImageAt).
struct BuiltIn {
    const char* path;
    const char* titleKey;
    int darkMask;
};

// A row's index here is its position in images_, so imageTitleKey and darkMaskScale look up by the
// same index the tiles use; with the bound fixed to kBuiltInCount, more rows than that do not
// compile.
constexpr BuiltIn kBuiltIns[PersonalizedBackgroundController::kBuiltInCount] = {
    {"lib/assets/images/0.jpg", "default", 100},
    {"lib/assets/images/1.jpg", "color", 90},
    {"lib/assets/images/2.jpg", "elegant", 90},
    {"lib/assets/images/3.jpg", "late_spring", 90},
    {"lib/assets/images/tesmarilon.jpg", "modern_beauty", 80},
    {"lib/assets/images/kovra.jpg", "classical_beauty", 80},
};

// Null when no StorageController is registered; every caller skips its work on null.
std::shared_ptr<ProfileModel> currentProfile() {
    StorageController* storage = Get::find<StorageController>();
    return storage ? storage->profile() : nullptr;
}

// Without a registered StorageController the edited profile is not handed back, so the change is
// not stored.
void saveProfile(const std::shared_ptr<ProfileModel>& profile) {
    if (StorageController* storage = Get::find<StorageController>()) storage->setProfile(profile);
}

// The folder's own path, symbolic links resolved where it exists.
QString canonicalFolder() {
    const QString folder = PersonalizedBackgroundController::folder();
    // canonicalFilePath is empty for a folder that does not exist yet; then the cleaned,
    // unresolved path is compared instead.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

// A name in `dir` that no file has yet: the picked name, else the same with
// "-1", "-2", ... before the suffix.
QString freeName(const QDir& dir, const QString& name) {
    // Example: with photo.jpg and photo-1.jpg present, photo.jpg becomes photo-2.jpg;
    // archive.tar.gz becomes archive.tar-1.gz, since completeBaseName keeps everything before the
    // last dot.
    if (!QFileInfo::exists(dir.filePath(name))) return name;
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // No upper bound: the loop ends only at the first number whose name is free.
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1-%2%3").arg(base).arg(n).arg(suffix);
        if (!QFileInfo::exists(dir.filePath(candidate))) return candidate;
    }
}

}  // namespace

// onInit runs inside the constructor, so its signals reach no receiver; connecting code reads
// images() and maskScale() itself.
PersonalizedBackgroundController::PersonalizedBackgroundController(QObject* parent) : QObject(parent) { onInit(); }

PersonalizedBackgroundController& PersonalizedBackgroundController::registerNew() {
    // The earlier controller is removed before the new one is put, so find() and Get return only
    // the new one.
    Get::remove<PersonalizedBackgroundController>();
    return *Get::putInstance(std::make_unique<PersonalizedBackgroundController>());
}

// Checks registration first, so a missing controller gives null instead of a call to Get::find.
PersonalizedBackgroundController* PersonalizedBackgroundController::find() {
    return Get::isRegistered<PersonalizedBackgroundController>() ? Get::find<PersonalizedBackgroundController>()
                                                                 : nullptr;
}

const QStringList& PersonalizedBackgroundController::defaultImages() {
    // Built once on the first call from the paths of kBuiltIns, in their order.
    static const QStringList list = [] {
        QStringList l;
        for (const BuiltIn& b : kBuiltIns) l << QString::fromLatin1(b.path);
        return l;
    }();
    return list;
}

QString PersonalizedBackgroundController::imageTitleKey(int position) {
    // Negative positions and custom ones (6 and up) give an empty key; an empty title is how
    // callers tell a custom picture from a built-in one.
    if (position < 0 || position >= kBuiltInCount) return {};
    return QString::fromLatin1(kBuiltIns[position].titleKey);
}

std::optional<int> PersonalizedBackgroundController::darkMaskScale(int position) {
    // nullopt for custom positions, so choosing a custom picture in the dark theme leaves the mask
    // unchanged.
    if (position < 0 || position >= kBuiltInCount) return std::nullopt;
    return kBuiltIns[position].darkMask;
}

QString PersonalizedBackgroundController::folder() {
    return QDir(FileUtils::docPath()).filePath(QStringLiteral("background_images"));
}

bool PersonalizedBackgroundController::isInFolder(const QString& path) {
    if (path.isEmpty()) return false;
    // The parent directory is compared, not the file, so a file in a subfolder of the background
    // folder counts as outside it.
    const QFileInfo info(path);
    // A missing file is judged by where its path points.
    const QString parent = info.exists() ? QFileInfo(info.absolutePath()).canonicalFilePath()
                                         : QDir::cleanPath(info.absolutePath());
    return !parent.isEmpty() && parent == canonicalFolder();
}

// Judged by content: the reader ignores the file name's suffix, so a renamed picture still passes
// and a text file named .jpg does not.
bool PersonalizedBackgroundController::isReadablePicture(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) return false;
    // Decoding a small copy shows a damaged file that only starts like a
    // picture, without holding a large one in memory.
    const QSize size = reader.size();
    // Example: a 4000x3000 picture is decoded at 64x48; with no known size it is decoded whole.
    if (size.isValid() && !size.isEmpty()) reader.setScaledSize(size.scaled(64, 64, Qt::KeepAspectRatio));
    return !reader.read().isNull();
}

void PersonalizedBackgroundController::onInit() {
    // Always starts from the built-ins and a mask of 50, then appends the profile's custom paths
    // and takes its mask when a profile exists.
    images_ = defaultImages();
    maskScale_ = 50;
    if (const auto profile = currentProfile()) {
        images_ << profile->settingConfig.customImages;
        maskScale_ = profile->settingConfig.personalizedBackgroundMaskScale;
    }
    // Emitted even when nothing differs, so a repeated call makes listeners redraw.
    emit imagesChanged();
    emit maskScaleChanged(maskScale_);
}

void PersonalizedBackgroundController::setMaskScale(int value) {
    // Example: 130 becomes 100 and -5 becomes 0; an unchanged value emits nothing, which keeps the
    // slider and this setter from echoing each other.
    value = std::clamp(value, 0, 100);
    if (value == maskScale_) return;
    maskScale_ = value;
    emit maskScaleChanged(value);
}

QString PersonalizedBackgroundController::imageTitle(int position) const {
    const QString key = imageTitleKey(position);
    return key.isEmpty() ? QString() : TranslationService::tr(key);
}

QString PersonalizedBackgroundController::selectedImage() {
    const auto profile = currentProfile();
    // With no profile the first built-in picture counts as chosen.
    return profile ? profile->settingConfig.personalizedBackgroundName : defaultImages().constFirst();
}

void PersonalizedBackgroundController::selectImage(const QString& path) {
    const auto profile = currentProfile();
    if (!profile) return;
    // The path is stored as given; it is not checked against images_.
    profile->settingConfig.personalizedBackgroundName = path;
    saveProfile(profile);
}

void PersonalizedBackgroundController::selectImageAt(int position, bool darkTheme) {
    // Positions outside images_ are ignored without touching the profile.
    if (position < 0 || position >= images_.size()) return;
    selectImage(images_.at(position));
    // In the light theme the current mask stays whatever picture is chosen.
    if (!darkTheme) return;
    if (const std::optional<int> mask = darkMaskScale(position)) {
        // setMaskScale emits the new mask at once; inside updateMaskScale the same value is then
        // found equal, so only the store follows.
        setMaskScale(*mask);
        updateMaskScale(*mask);
    }
}

// Clamps through setMaskScale first and stores maskScale_, so the profile receives the clamped
// value, e.g. 100 for 130.
void PersonalizedBackgroundController::updateMaskScale(int value) {
    setMaskScale(value);
    const auto profile = currentProfile();
    if (!profile) return;
    profile->settingConfig.personalizedBackgroundMaskScale = maskScale_;
    saveProfile(profile);
}

PersonalizedBackgroundController::AddOutcome PersonalizedBackgroundController::addImage(QWidget* dialogParent) {
    QString picked;
    // A registered PicturePicker with a set pick function replaces the file dialog.
    if (auto* picker = Get::find<PicturePicker>(); picker && picker->pick) {
        picked = picker->pick(dialogParent);
    } else {
        // The dialog returns an empty string when cancelled, which addPicked reports as Cancelled.
        picked = QFileDialog::getOpenFileName(
            dialogParent, TranslationService::tr("custom_background_note"),
            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
            TranslationService::tr("picture") + QStringLiteral(" (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"));
    }
    return addPicked(picked);
}

PersonalizedBackgroundController::AddOutcome PersonalizedBackgroundController::addPicked(const QString& picked) {
    if (picked.isEmpty()) return AddOutcome::Cancelled;
    const QFileInfo source(picked);
    // isFile rejects directories and missing paths before any decoding is tried.
    if (!source.isFile() || !isReadablePicture(picked)) {
        Log::w(QStringLiteral("background: %1 is not a picture that can be read; not added").arg(picked));
        return AddOutcome::Refused;
    }
    QString listed;
    if (isInFolder(picked)) {
        // Already one of ours: copying it onto itself would destroy it.
        listed = QDir(folder()).filePath(source.fileName());
    } else {
        const QString dirPath = folder();
        // If the folder cannot be made ready nothing is copied and the list stays as it was.
        if (!FileUtils::privateFolder(dirPath)) return AddOutcome::Failed;
        const QDir dir(dirPath);
        // A name of its own, so an earlier picture of the same name keeps its file.
        const QString target = dir.filePath(freeName(dir, source.fileName()));
        QString why;
        // On failure copyFile leaves its reason in why, which goes to the error log.
        if (!safefile::copyFile(picked, target, &why)) {
            Log::e(QStringLiteral("background: cannot copy %1: %2").arg(picked, why));
            return AddOutcome::Failed;
        }
        listed = target;
    }
    // Paths are compared as strings: picking the same outside file twice makes a second copy under
    // a new name, so Listed only comes from re-adding a file already inside the folder.
    if (images_.contains(listed)) return AddOutcome::Listed;
    images_ << listed;
    // Stored before imagesChanged, so listeners that rebuild see the list that is already in the
    // profile.
    storeCustomImages();
    emit imagesChanged();
    return AddOutcome::Added;
}

PersonalizedBackgroundController::DeleteOutcome PersonalizedBackgroundController::deleteImage(int position) {
    // Built-in positions 0 to 5 and positions past the end are refused with nothing changed.
    if (position < kBuiltInCount || position >= images_.size()) return DeleteOutcome::Refused;
    const QString path = images_.at(position);
    DeleteOutcome outcome = DeleteOutcome::Deleted;
    if (isInFolder(path)) {
        FileUtils::deleteFromFilePath(path);
    } else {
        // Only our own copies are ours to delete; the user's file stays.
        Log::w(
            QStringLiteral("background: %1 lies outside the background folder; only its entry is removed").arg(path));
        outcome = DeleteOutcome::KeptFile;
    }
    // The entry is removed whether or not its file lay inside the folder.
    images_.removeAt(position);
    storeCustomImages();
    emit imagesChanged();
    return outcome;
}

void PersonalizedBackgroundController::storeCustomImages() {
    const auto profile = currentProfile();
    if (!profile) return;
    // Only the custom tail after the six built-ins goes into the profile; onInit prepends the
    // built-ins again.
    profile->settingConfig.customImages = images_.mid(kBuiltInCount);
    saveProfile(profile);
}
