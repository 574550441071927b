/*
 * Builds the start-up failure dialog's texts and shows them in an AppDialog. Cancel runs the quit
 * callback and confirm runs the move-aside callback. The texts are fixed Chinese or English
 * strings, picked by a "zh" language prefix, so they never go through the translation table. When
 * the failure names no files, the texts have no move-aside label, and `show` hides the confirm
 * button.
 */
#include "presentation/app/startup_failure_dialog.h"

#include <QFileInfo>
#include <QLabel>

#include "core/translations/translation_service.h"
#include <QPushButton>

#include "presentation/widgets/app_dialog.h"
#include "presentation/widgets/app_widgets.h"

namespace {

QString thingEn(StartupFailure::Step step) {
    switch (step) {
    case StartupFailure::Step::DefaultSettings: return QStringLiteral("The settings file");
    case StartupFailure::Step::ProfileSettings: return QStringLiteral("The profile settings file");
    case StartupFailure::Step::Database: return QStringLiteral("The local database");
    case StartupFailure::Step::DataFolder: return QStringLiteral("The data folder");
    }
    // Only reached for a value outside the enum; the sentence then starts with an empty noun.
    return {};
}

QString thingZh(StartupFailure::Step step) {
    switch (step) {
    case StartupFailure::Step::DefaultSettings: return QStringLiteral("设置文件");
    case StartupFailure::Step::ProfileSettings: return QStringLiteral("个人设置文件");
    case StartupFailure::Step::Database: return QStringLiteral("本地数据库");
    case StartupFailure::Step::DataFolder: return QStringLiteral("数据文件夹");
    }
    return {};
}

}  // namespace

StartupFailureDialog::Texts StartupFailureDialog::texts(const StartupFailure& failure, const QString& language) {
    // Only the file part of the aside path is shown, not its folder.
    const QString aside = QFileInfo(StartupFailure::asideName(failure.path())).fileName();
    Texts t;
    // Initiator throws with no files when the database is locked by another program, so there is
    // nothing to move aside.
    if (failure.files().isEmpty()) {
        // Nothing to set aside: the one way on is to quit.
        const bool zh = language.startsWith(QLatin1String("zh"));
        t.title = zh ? QStringLiteral("墨岚清单无法启动") : QStringLiteral("Morvik cannot start");
        t.body = zh ? QStringLiteral("%1无法使用：%2\n\n未读写任何文件。退出后处理此问题，再重新启动。")
                          .arg(thingZh(failure.step()), failure.reason())
                    : QStringLiteral("%1 cannot be used: %2\n\nNo file was read or written. Quit, deal with "
                                     "this, and start again.")
                          .arg(thingEn(failure.step()), failure.reason());
        t.quit = zh ? QStringLiteral("退出") : QStringLiteral("Quit");
        return t;
    }
    // Any language not starting with "zh" gets English: "zh_CN" gives Chinese, "fr" gives English.
    if (language.startsWith(QLatin1String("zh"))) {
        t.title = QStringLiteral("墨岚清单无法启动");
        t.body = QStringLiteral(
                     "%1无法打开：%2\n\n文件：%3\n\n退出将保留该文件原样。移到一旁会将它保留为 %4，"
                     "然后以空的%1启动。")
                     .arg(thingZh(failure.step()), failure.reason(), failure.path(), aside);
        t.quit = QStringLiteral("退出");
        t.moveAside = QStringLiteral("移到一旁并重新开始");
    } else {
        t.title = QStringLiteral("Morvik cannot start");
        t.body = QStringLiteral(
                     "%1 cannot be opened: %2\n\nFile: %3\n\nQuitting leaves the file as it is. Moving it "
                     "aside keeps it as %4 and starts with an empty one.")
                     .arg(thingEn(failure.step()), failure.reason(), failure.path(), aside);
        t.quit = QStringLiteral("Quit");
        t.moveAside = QStringLiteral("Move aside and start empty");
    }
    return t;
}

AppDialog* StartupFailureDialog::show(const StartupFailure& failure, std::function<void()> onQuit,
                                      std::function<void()> onMoveAside, QWidget* context) {
    const Texts t = texts(failure, TranslationService::language());
    auto* body = new QLabel(t.body);
    body->setObjectName(QStringLiteral("startupFailureBody"));
    body->setWordWrap(true);
    // Plain text, so a reason or path that contains markup characters shows literally.
    body->setTextFormat(Qt::PlainText);
    // Selectable, so the user can copy the file path from the body.
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AppDialog::Options options;
    // Neither a tap beside it nor Esc may skip the choice.
    options.barrierDismissible = false;
    options.content = body;
    options.onCancel = std::move(onQuit);
    options.onConfirm = std::move(onMoveAside);
    AppDialog* dialog = AppWidgets::showAppDialog(t.quit, t.moveAside, t.title, std::move(options), context);
    // showAppDialog may return null; then nothing is named or hidden, and null is returned.
    if (dialog) {
        dialog->setObjectName(QStringLiteral("startupFailureDialog"));
        // moveAside is empty only in the no-files case, which leaves Quit as the only button.
        if (t.moveAside.isEmpty()) dialog->confirmButton()->hide();
    }
    return dialog;
}
