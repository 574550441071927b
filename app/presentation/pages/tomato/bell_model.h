#pragma once
#include <QJsonObject>
#include <QString>
#include <optional>

// One background sound of the bells list.
struct BellModel {
    // Key of the sound's title.
    QString name;
    // Pictures of the sound, kept with it; nothing draws them.
    QString image;
    QString imageSelected;
    // The sound's file name without folder and extension; empty for silence.
    QString sound;

    // Keys "name", "image", "image_selected", "sound".
    QJsonObject toJson() const;
    // Nothing when a key is missing or not a text.
    static std::optional<BellModel> fromJson(const QJsonObject& o);

    // A sound that has fewer than two characters is silence.
    bool isSilent() const { return sound.size() < 2; }

    bool operator==(const BellModel&) const = default;
};
