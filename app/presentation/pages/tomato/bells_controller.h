#pragma once
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

#include "presentation/pages/tomato/bell_model.h"

// The background-sound picker: the bells list and the chosen sound, kept as
// the focus timer's "bellName". Created by the bells page, which registers it.
class BellsController : public QObject {
    Q_OBJECT
public:
    static inline const QString kBellsAsset = QStringLiteral(":/lib/assets/jsons/bells.json");

    // Looks the focus timer up, so it exists from here on.
    explicit BellsController(QObject* parent = nullptr);

    // The title of every sound, by its key, in the current language.
    static QMap<QString, QString> language();
    // The entries of the bells list, in order. A damaged list, or an entry
    // without a known title, is logged and left out.
    static QList<BellModel> readBells(const QString& asset = kBellsAsset);

    // Reads the list and the chosen sound. An empty "bellName" is Mute, the
    // list's silent first entry, and stays chosen.
    void onInit();

    const QList<BellModel>& list() const { return list_; }
    void setList(const QList<BellModel>& list);
    const QString& curBellName() const { return curBellName_; }
    // Also stores the sound as "bellName" and saves the profile (when it
    // differs from the stored one).
    void setCurBellName(const QString& sound);

    // Whether the sound can be played now (downloaded, or silence).
    static bool isDownloaded(const QString& sound);
    bool isDownloading(const QString& sound) const { return downloading_.contains(sound); }
    // Fetches the sound; reports the end by downloadFinished.
    QCoro::Task<bool> download(QString sound);
    // A tap on an entry's check box: chosen, then previewed once (silence
    // stops any preview). A timer counting meanwhile loops it after the
    // preview.
    void choose(const BellModel& bell);

signals:
    void changed();
    void downloadStarted(const QString& sound);
    void downloadFinished(const QString& sound, bool ok);

private:
    QList<BellModel> list_;
    QString curBellName_;
    QSet<QString> downloading_;
};
