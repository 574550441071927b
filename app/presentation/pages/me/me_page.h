#pragma once
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class MeHeaderWidget;
class QVBoxLayout;
class SettingListItemWidget;
class SyncStatusView;

// The personal page: the account header and the setting groups of
// MeController, each item leading to a page or an action. Pages open on the
// navigator the page is in (the personal one in the desktop layout).
//
// The status at the end of the sync row (empty, busy, or the day of the last
// successful manual synchronisation) belongs to the page and survives every
// rebuild; a tap on the row while a synchronisation runs is ignored.
class MePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNavigatorId = 99907;

    enum class SyncState { Empty, Busy, Done };
    Q_ENUM(SyncState)

    explicit MePage(QWidget* parent = nullptr);

    // The item dispatch.
    void onTap(int id);
    // The sync item's action; ends when the synchronisation has.
    QCoro::Task<void> manualSync();

    SyncState syncState() const { return syncState_; }
    // The status text shown after a success ("yyyy-MM-dd Synced").
    QString syncText() const { return syncText_; }
    // The text the share item copies: "share_content", a blank and the
    // configured download link (the text alone without one).
    static QString shareText();

    MeHeaderWidget* header() const { return header_; }
    const QList<SettingListItemWidget*>& items() const { return items_; }
    SettingListItemWidget* item(int id) const;
    SyncStatusView* syncStatus() const { return syncStatus_; }

signals:
    void syncStateChanged(MePage::SyncState state);

private:
    void rebuild();
    void setSyncState(SyncState state, const QString& text = {});
    // Pushes the page `build` makes on this page's navigator.
    void open(std::function<QWidget*()> build);
    void openRoute(const QString& route);
    void openWebPage(const char* titleKey, const QString& path, const QString& document);

    MeHeaderWidget* header_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    QList<SettingListItemWidget*> items_;
    QPointer<SyncStatusView> syncStatus_;
    SyncState syncState_ = SyncState::Empty;
    QString syncText_;
};

// The trailing view of the sync row.
class SyncStatusView : public QWidget {
    Q_OBJECT
public:
    explicit SyncStatusView(MePage::SyncState state, const QString& text, QWidget* parent = nullptr);
    void setState(MePage::SyncState state, const QString& text);
    // The busy indicator or the text shown; null when not shown.
    QWidget* indicator() const { return indicator_; }
    QString text() const;

private:
    QWidget* indicator_ = nullptr;
    class QLabel* label_ = nullptr;
};
