#pragma once
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <QLineEdit>

#include "presentation/routes/route_page.h"
#include "presentation/widgets/setting_model.h"

class AppDialog;
class QLabel;
class SettingListItemWidget;
class SettingsPageFrame;

// The about page: the logo, the download code (when a download link is
// configured), the release notes, the privacy policy and the user
// agreement, and the deletion of the user's account on the server. Web
// pages open on the navigator the page is in; with no web site configured
// our own documents show instead.
//
// The confirmation typed into the deletion dialog stays while the page
// lives, so opening the dialog again shows it.
class AboutAppPage : public RoutePage {
    Q_OBJECT
public:
    enum ItemId {
        kReleaseNote = 12021,
        kSystemSetting = 12020,
        kPrivacyPolicy = 12015,
        kUserProtocol = 12016,
        kLogoff = 12030
    };

    // The texts of the deletion, in the product's Chinese as the dialog
    // shows them whatever the language.
    static const QString kDialogTitle;
    static const QString kDialogText;
    static const QString kConfirmText;
    static const QString kDeleteButton;
    static const QString kKeepButton;
    static const QString kWrongInput;
    static const QString kNotSignedIn;
    static const QString kFailed;
    static const QString kDeleted;
    static constexpr int kDeletedToastMs = 6000;
    // The side of the logo at the top.
    static constexpr int kLogoSide = 96;

    explicit AboutAppPage(QWidget* parent = nullptr);

    static QList<SettingModel> groups();
    void onTap(int id);

    // The deletion dialog; its left button deletes, its right one keeps.
    AppDialog* showDeletionDialog();
    // The deletion as the dialog's left button runs it.
    QCoro::Task<void> deleteAccount();
    QString confirmText() const { return confirmText_; }
    void setConfirmText(const QString& text) { confirmText_ = text; }
    bool deleting() const { return deleting_; }

    const QList<SettingListItemWidget*>& items() const { return items_; }
    SettingListItemWidget* item(int id) const;
    // The download code; null without a download link.
    QWidget* downloadCode() const { return code_; }
    // The field of the dialog shown now; null when none is.
    QLineEdit* confirmField() const { return field_; }

signals:
    void backRequested();
    // A deletion run has ended.
    void deletionFinished();

private:
    void rebuild();
    void openWebPage(const char* titleKey, const char* path, const char* document);

    SettingsPageFrame* frame_ = nullptr;
    QWidget* code_ = nullptr;
    QList<SettingListItemWidget*> items_;
    QString confirmText_;
    QPointer<QLineEdit> field_;
    bool deleting_ = false;
};
