/*
 * Writes personal settings to JSON and reads them back through one JsonFieldReader. The two lists
 * are read element by element, and how an unreadable element is treated depends on the mode. In
 * lenient mode a feature list whose length is not two is also rejected, which keeps the two-tab
 * default. fromJson and fromJsonLenient only fix the mode and the problem path.
 */
#include "data/models/setting_config.h"

namespace json = boost::json;

json::object SettingConfig::toJson() const {
    json::object o;
    o["personalizedBackgroundName"] = jsonutil::toJsonString(personalizedBackgroundName);
    o["personalizedBackgroundMaskScale"] = personalizedBackgroundMaskScale;
    json::array images;
    for (const QString& s : customImages) images.emplace_back(jsonutil::toJsonString(s));
    o["customImages"] = std::move(images);
    json::array features;
    // Features go out as names, the form enumOf reads back.
    for (FeatureOption f : featureOptions) features.emplace_back(nameView(f));
    o["featureOptions"] = std::move(features);
    return o;
}

std::optional<SettingConfig> SettingConfig::decode(const json::value& json, DecodeMode mode, const QString& path,
                                                   QStringList* problems) {
    // c starts as the defaults, so a field that fails keeps its default.
    SettingConfig c;
    JsonFieldReader r(json, mode, path, problems);
    // A non-object gives defaults when the reader reports ok, nothing otherwise.
    if (!r.isObject()) return r.ok() ? std::optional(c) : std::nullopt;
    r.requiredText("personalizedBackgroundName", c.personalizedBackgroundName);
    // The mask scale is optional and falls back to 50.
    r.optionalInt("personalizedBackgroundMaskScale", c.personalizedBackgroundMaskScale, 50);

    // customImages is required: a missing value or a non-list is a failure in both modes, leaving
    // the empty default.
    if (r.isAbsent("customImages")) {
        r.fail("customImages", QStringLiteral("missing"));
    } else if (!r.field("customImages")->is_array()) {
        r.fail("customImages", QStringLiteral("not a list"));
    } else {
        QStringList images;
        bool good = true;
        for (const json::value& e : r.field("customImages")->get_array()) {
            if (e.is_string())
                images.append(jsonutil::toQString(e.get_string()));
            else
                good = false;
        }
        // Leniently the readable paths are kept; strictly the list fails.
        if (!good) r.fail("customImages", QStringLiteral("holds an element that is not a text"));
        // Leniently the text elements are kept, e.g. ["a.jpg", 7, "b.jpg"] keeps the two paths.
        // Strictly the read fails and the list stays empty.
        if (good || mode == DecodeMode::Lenient) c.customImages = images;
    }

    if (r.isAbsent("featureOptions")) {
        r.fail("featureOptions", QStringLiteral("missing"));
    } else if (!r.field("featureOptions")->is_array()) {
        r.fail("featureOptions", QStringLiteral("not a list"));
    } else {
        QList<FeatureOption> features;
        bool good = true;
        for (const json::value& e : r.field("featureOptions")->get_array()) {
            // Each element must be a known feature name; one unknown name rejects the whole list
            // in both modes, keeping the default.
            if (auto f = JsonFieldReader::enumOf<FeatureOption>(e))
                features.append(*f);
            else
                good = false;
        }
        // Checks come in order: a bad element first, then (leniently only) the length, so a strict
        // decode accepts any number of valid names.
        if (!good) {
            r.fail("featureOptions", QStringLiteral("holds an element that is not a feature name"));
        } else if (mode == DecodeMode::Lenient && features.size() != 2) {
            // The phone layout shows exactly two middle tabs.
            r.fail("featureOptions", QStringLiteral("does not hold two features"));
        } else {
            // Reached with valid names only, and leniently only with exactly two; a one-element
            // list keeps the default pair.
            c.featureOptions = features;
        }
    }
    if (!r.ok()) return std::nullopt;
    return c;
}

std::optional<SettingConfig> SettingConfig::fromJson(const json::value& json) {
    return decode(json, DecodeMode::Strict, QStringLiteral("settingConfig"), nullptr);
}

SettingConfig SettingConfig::fromJsonLenient(const json::value& json, QStringList* problems, const QString& path) {
    // Unchecked dereference of the lenient decode.
    return *decode(json, DecodeMode::Lenient, path, problems);
}
