#pragma once
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/constants/app_enums.h"

// The wrapper every page sits in: the user's background picture, a
// translucent mask over it, and the page on top. Pages shown inside the
// desktop layout pass `showBackground` false (the layout draws it).
class PersonalizedBackgroundContainer : public QWidget {
    Q_OBJECT
public:
    static inline const QString kDefaultPicture = QStringLiteral("lib/assets/images/0.jpg");
    // The notes list opened as a page of its own.
    static inline const QString kNoteListRoute = QStringLiteral("/NoteListPage");

    // The stored background choice.
    struct Settings {
        QString pictureName = kDefaultPicture;
        int maskScale = 50;
    };
    // What is drawn under the page.
    struct Layers {
        bool base = false;  // the colour under the picture
        QColor baseColor;
        bool picture = false;
        QString picturePath;  // a resource or a file path
        bool mask = false;
        QColor maskColor;  // alpha carries the mask strength
    };

    explicit PersonalizedBackgroundContainer(QWidget* child = nullptr, bool showBackground = true,
                                             std::optional<FeatureOption> featureOption = std::nullopt,
                                             std::optional<int> maskScale = std::nullopt, QWidget* parent = nullptr);

    void setChild(QWidget* child);
    QWidget* child() const { return child_; }
    void setShowBackground(bool show);
    bool showBackground() const { return showBackground_; }
    void setFeatureOption(std::optional<FeatureOption> option);
    // Overrides the stored mask strength (the live preview); nothing to
    // follow the stored one.
    void setMaskScale(std::optional<int> scale);
    // The name of the route this page was opened as.
    void setRouteName(const QString& name);
    QString routeName() const { return routeName_; }

    // The layers for the current settings and theme.
    Layers currentLayers() const;

    // Where the stored background choice comes from in place of the
    // profile, found in the registry (Get): a test registers one; with none
    // registered the profile's is read through the settings controller.
    struct SettingsSource {
        std::function<Settings()> read;
    };
    static Settings currentSettings();
    // An asset name ("lib/...") as its resource path; any other name is a
    // file path and stays as it is.
    static QString resolvePicture(const QString& name);
    // The drawing rules.
    static Layers layersFor(const Settings& settings, bool showBackground, std::optional<FeatureOption> featureOption,
                            std::optional<int> maskScale, bool darkTheme, const QString& routeName);
    // Starts decoding the stored picture for a container of `area` (the
    // first page's) before that page is built.
    static void prefetch(const QSize& area);
    // Draws `layers` into `area`; the picture covers the area, cropped.
    static void paintLayers(QPainter& painter, const QRect& area, const Layers& layers, QPixmap* scaledCache = nullptr,
                            QString* cacheKey = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPointer<QWidget> child_;
    bool showBackground_;
    std::optional<FeatureOption> featureOption_;
    std::optional<int> maskScale_;
    QString routeName_;
    QPixmap scaled_;
    QString scaledKey_;
};
