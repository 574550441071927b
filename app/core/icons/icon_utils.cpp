/*
 * Maps icon identifiers and styles to code points of an embedded icon font and wraps each result
 * in a QIcon drawn by GlyphIconEngine. The font bytes are read once from the Qt resource and used
 * in two ways: rawFont builds QRawFont objects straight from the bytes, cached per pixel size on
 * the GUI thread, while fontFamily and font add the bytes to the font database only on first use,
 * once a QGuiApplication exists. icon and glyph both resolve through find, which applies the style
 * fallback. The theme's default colour and size live in function-local statics that the setters
 * overwrite.
 */
#include "core/icons/icon_utils.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QRawFont>
#include <QResource>
#include <QThread>
#include <algorithm>

#include "core/icons/glyph_icon_engine.h"
#include "core/log/log.h"

// The font is compiled into a static library; nothing references its
// resource object, so it is registered by hand before the first read.
static void registerIconFontResource() { Q_INIT_RESOURCE(icon_font); }

namespace {

// Registers the resource before anything else, because the path below cannot be resolved until
// that is done. Returns an empty array when the font cannot be read, and both loadedFont and
// rawFont check for that case.
QByteArray readFontBytes() {
    registerIconFontResource();
    const QString path = QStringLiteral(":/fonts/tabler-icons.ttf");
    // The font is stored uncompressed: it is used where it lies in the
    // library's mapped file, so only the glyphs drawn are ever read.
    const QResource resource(path);
    // QByteArray::fromRawData does not copy, so the array points straight into the resource data.
    // A compressed resource cannot be used that way, so it goes through QFile, which hands back
    // decompressed bytes.
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Log::e(QStringLiteral("icons: the embedded icon font is missing"));
        return {};
    }
    return file.readAll();
}

// The embedded font file, read once (on whichever thread asks first); it
// needs no application object.
const QByteArray& fontBytes() {
    // A function-local static is initialised exactly once, even if several threads race on the
    // first call. A failed read therefore stays empty for the rest of the run and is never
    // retried.
    static const QByteArray data = readFontBytes();
    return data;
}

// tried records that a load has been attempted. family stays empty both before that attempt and
// after a failed one.
struct LoadedFont {
    bool tried = false;
    QString family;
};

LoadedFont& loadedFont() {
    static LoadedFont font;
    // The font database needs the application object; until it exists
    // nothing is cached, so a later call loads the font.
    if (font.tried || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return font;
    // Set before loading so that a failure is logged only once. Later calls return the same empty
    // family rather than trying again.
    font.tried = true;
    const QByteArray& data = fontBytes();
    // addApplicationFontFromData returns -1 on failure. Empty bytes skip the call and take that
    // same failure path.
    const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        Log::e(QStringLiteral("icons: the embedded icon font could not be loaded; icons draw nothing"));
        return font;
    }
    font.family = families.first();
    return font;
}

// Holds what defaultColor returns until setDefaultColor replaces it.
QColor& defaultColorSlot() {
    static QColor c(0xFF616161u);
    return c;
}

// Holds what defaultSize returns, in pixels, until setDefaultSize replaces it.
int& defaultSizeSlot() {
    static int s = 20;
    return s;
}

}  // namespace

// An identifier can appear in several rows with different styles (check_circle, check_box,
// thumb_up, thumb_down), and separate identifiers can share a code point (auto_stories and
// library_books, for example). fiber_new is the only row whose code point is 0.
const std::vector<IconUtils::Entry>& IconUtils::tablerMap() {
    static const std::vector<Entry> table = {
        {"now_widgets", IconStyle::Outlined, 0xEDBA},
        {"alarm", IconStyle::Outlined, 0xF54A},
        {"access_time", IconStyle::Outlined, 0xFC57},
        {"access_alarm", IconStyle::Outlined, 0xEB48},
        {"today", IconStyle::Outlined, 0xEA53},
        {"data_exploration", IconStyle::Outlined, 0xEA59},
        {"person", IconStyle::Outlined, 0xEF68},
        {"keyboard_control", IconStyle::Outlined, 0xEA95},
        {"more", IconStyle::Outlined, 0xEA91},
        {"settings", IconStyle::Outlined, 0xEB20},
        {"add", IconStyle::Outlined, 0xEB0B},
        {"add_circle_outline", IconStyle::Outlined, 0xEA69},
        {"format_list_bulleted", IconStyle::Outlined, 0xEB6B},
        {"calendar_view_day", IconStyle::Outlined, 0xEF11},
        {"menu_book", IconStyle::Outlined, 0xEFC5},
        {"error", IconStyle::Outlined, 0xF634},
        {"lock", IconStyle::Outlined, 0xEAE2},
        {"mail", IconStyle::Outlined, 0xEAE5},
        {"close", IconStyle::Outlined, 0xEB55},
        {"remove", IconStyle::Outlined, 0xEAF2},
        {"grade", IconStyle::Outlined, 0xEB2E},
        {"star", IconStyle::Outlined, 0xF6A6},
        {"play_circle", IconStyle::Outlined, 0xF691},
        {"file_download", IconStyle::Outlined, 0xEA96},
        {"low_priority", IconStyle::Outlined, 0xEA0C},
        {"filter_list", IconStyle::Outlined, 0xEAA5},
        {"pause_presentation", IconStyle::Outlined, 0xED45},
        {"auto_stories", IconStyle::Outlined, 0xEFF2},
        {"library_books", IconStyle::Outlined, 0xEFF2},
        {"done_outline", IconStyle::Outlined, 0xEBAA},
        {"delete", IconStyle::Outlined, 0xEB41},
        {"delete_forever", IconStyle::Outlined, 0xEF88},
        {"restore_from_trash", IconStyle::Outlined, 0xED65},
        {"auto_fix_high", IconStyle::Outlined, 0xEBCB},
        {"notifications_active", IconStyle::Outlined, 0xED07},
        {"notifications_off", IconStyle::Outlined, 0xECE9},
        {"add_alert", IconStyle::Outlined, 0xEDE3},
        {"post_add", IconStyle::Outlined, 0xF2A5},
        {"event_repeat", IconStyle::Outlined, 0xEB72},
        {"chevron_right", IconStyle::Outlined, 0xEA61},
        {"category", IconStyle::Outlined, 0xEB34},
        {"subject", IconStyle::Outlined, 0xEA3A},
        {"help_outline", IconStyle::Outlined, 0xEABF},
        {"settings_backup_restore", IconStyle::Outlined, 0xEC15},
        {"timelapse", IconStyle::Outlined, 0xF317},
        {"coffee", IconStyle::Outlined, 0xEF0E},
        {"pause", IconStyle::Outlined, 0xF690},
        {"play_arrow", IconStyle::Outlined, 0xF691},
        {"person_add", IconStyle::Outlined, 0xEB4B},
        {"bar_chart", IconStyle::Outlined, 0xEA59},
        {"smart_screen", IconStyle::Outlined, 0xEB64},
        {"view_carousel", IconStyle::Outlined, 0xEF1E},
        {"timer", IconStyle::Outlined, 0xEA04},
        {"block", IconStyle::Outlined, 0xF3B7},
        {"fiber_new", IconStyle::Rounded, 0},
        {"alarm_on", IconStyle::Outlined, 0xEDE4},
        {"headphones", IconStyle::Outlined, 0xEABD},
        {"brush", IconStyle::Outlined, 0xEBB8},
        {"translate", IconStyle::Outlined, 0xEBBE},
        {"phone_android", IconStyle::Outlined, 0xF648},
        {"format_paint", IconStyle::Outlined, 0xEB00},
        {"edit_notifications", IconStyle::Outlined, 0xF81A},
        {"sync_alt", IconStyle::Outlined, 0xEB13},
        {"important_devices", IconStyle::Outlined, 0xF3B3},
        {"message", IconStyle::Outlined, 0xEAEF},
        {"thumb_up", IconStyle::Outlined, 0xEB3C},
        {"monitor_heart", IconStyle::Outlined, 0xF387},
        {"handshake", IconStyle::Outlined, 0xF0F3},
        {"hourglass_empty", IconStyle::Outlined, 0xF146},
        {"center_focus_weak", IconStyle::Outlined, 0xEBD3},
        {"one_k", IconStyle::Outlined, 0xF45A},
        {"two_k", IconStyle::Outlined, 0xF45B},
        {"three_k", IconStyle::Outlined, 0xF45C},
        {"four_k", IconStyle::Outlined, 0xF45D},
        {"check", IconStyle::Outlined, 0xEA5E},
        {"circle", IconStyle::Outlined, 0xEA6B},
        {"check_circle", IconStyle::Outlined, 0xEA67},
        {"check_circle", IconStyle::Filled, 0xF704},
        {"check_box_outline_blank", IconStyle::Outlined, 0xF59A},
        {"check_box", IconStyle::Outlined, 0xF63D},
        {"check_box", IconStyle::Filled, 0xF6DF},
        {"style", IconStyle::Outlined, 0xEC0A},
        {"music_note", IconStyle::Outlined, 0xEAFC},
        {"cancel", IconStyle::Outlined, 0xF640},
        {"note", IconStyle::Outlined, 0xEB96},
        {"drag_handle", IconStyle::Outlined, 0xF5F5},
        {"thumb_down", IconStyle::Outlined, 0xEB3B},
        {"thumb_up", IconStyle::Sharp, 0xF6AB},
        {"thumb_down", IconStyle::Sharp, 0xF6AA},
        {"face", IconStyle::Outlined, 0xEEB5},
        {"mood", IconStyle::Outlined, 0xEAF7},
        {"mood_bad", IconStyle::Outlined, 0xEAF6},
        {"vertical_align_top", IconStyle::Outlined, 0xF2B5},
        {"pin_invoke", IconStyle::Outlined, 0xED60},
        {"search", IconStyle::Outlined, 0xEB1C},
        {"format_bold", IconStyle::Outlined, 0xEB7B},
        {"format_italic", IconStyle::Outlined, 0xEB93},
        {"format_strikethrough", IconStyle::Outlined, 0xEB9E},
        {"format_color_text", IconStyle::Outlined, 0xF2DC},
        {"format_color_fill", IconStyle::Outlined, 0xF56A},
        {"format_clear", IconStyle::Outlined, 0xEBE5},
        {"text_fields", IconStyle::Outlined, 0xF2B1},
        {"looks_one", IconStyle::Outlined, 0xEC94},
        {"looks_two", IconStyle::Outlined, 0xEC95},
        {"looks_3", IconStyle::Outlined, 0xEC96},
        {"format_list_numbered", IconStyle::Outlined, 0xEF11},
        {"checklist", IconStyle::Outlined, 0xEB6A},
        {"code", IconStyle::Outlined, 0xEA77},
        {"format_quote", IconStyle::Outlined, 0xEE09},
    };
    return table;
}

// Scans every row linearly, comparing the UTF-8 bytes of identifier. A row with the requested
// style is returned at once. Otherwise the scan remembers the last row with another style and
// counts how many such rows it saw.
const IconUtils::Entry* IconUtils::find(const QString& identifier, IconStyle style) {
    const QByteArray id = identifier.toUtf8();
    const Entry* only = nullptr;
    int rows = 0;
    for (const Entry& e : tablerMap()) {
        if (id != e.identifier) continue;
        if (e.style == style) return &e;
        only = &e;
        ++rows;
    }
    // The fallback applies only when Outlined was requested and the identifier has exactly one
    // row. "fiber_new" with Outlined finds its single Rounded row. "thumb_up" with Filled finds
    // two other-style rows and gets nullptr. "thumb_up" with Rounded gets nullptr because Rounded
    // is not the default style.
    return (style == IconStyle::Outlined && rows == 1) ? only : nullptr;
}

// Picks one of three engine kinds: no row gives Blank, a row with code point 0 gives NewBadge, and
// any other row gives Glyph with that code point. Colour and size pass through unchanged, so
// nullopt stays for the engine to resolve. The QIcon takes ownership of the engine.
QIcon IconUtils::icon(const QString& identifier, std::optional<QColor> color, std::optional<int> size,
                      IconStyle style) {
    const Entry* e = find(identifier, style);
    auto kind = GlyphIconEngine::Kind::Blank;
    char32_t cp = 0;
    if (e && e->codePoint != 0) {
        kind = GlyphIconEngine::Kind::Glyph;
        cp = e->codePoint;
    } else if (e) {
        kind = GlyphIconEngine::Kind::NewBadge;
    }
    return QIcon(new GlyphIconEngine(kind, cp, std::move(color), size));
}

std::optional<char32_t> IconUtils::glyph(const QString& identifier, IconStyle style) {
    const Entry* e = find(identifier, style);
    // The badge row has no glyph, so "fiber_new" gives nullopt just like an unknown identifier.
    if (!e || e->codePoint == 0) return std::nullopt;
    return e->codePoint;
}

QString IconUtils::fontFamily() { return loadedFont().family; }

QFont IconUtils::font(int pixelSize) {
    QFont f(fontFamily());
    // Qt ignores a pixel size below 1, so 0 or a negative size becomes 1.
    f.setPixelSize(std::max(1, pixelSize));
    // Stops characters the icon font lacks from being drawn from some other font.
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Returns an implicitly shared copy; the bytes themselves are not duplicated here.
QByteArray IconUtils::fontData() { return fontBytes(); }

// Returns an invalid QRawFont when the font bytes are empty.
QRawFont IconUtils::rawFont(int pixelSize) {
    const QByteArray& data = fontBytes();
    if (data.isEmpty()) return {};
    pixelSize = std::max(1, pixelSize);
    // Kept per size on the GUI thread, where icons are drawn: each raw font
    // made from bytes opens a face of its own. Never freed, so none outlives
    // the application object's font machinery.
    const bool gui = QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
    // Off the GUI thread, or with no application object, each call builds a fresh font and nothing
    // is cached.
    if (!gui) return QRawFont(data, pixelSize, QFont::PreferNoHinting);
    static auto* const fonts = new QHash<int, QRawFont>();
    auto it = fonts->constFind(pixelSize);
    // Only the first size ever opens the bytes. For example, rawFont(20) opens them and stores the
    // result under 20; a later rawFont(24) copies that entry, sets the copy to 24 and stores it
    // under 24.
    if (it == fonts->constEnd()) {
        // Another size of a font already open shares its face: opening the
        // bytes again would read every table of the font anew.
        QRawFont font = fonts->isEmpty() ? QRawFont(data, pixelSize, QFont::PreferNoHinting) : fonts->begin().value();
        font.setPixelSize(pixelSize);
        it = fonts->insert(pixelSize, font);
    }
    return it.value();
}

// These read or write the static slots defined above.
QColor IconUtils::defaultColor() { return defaultColorSlot(); }
void IconUtils::setDefaultColor(const QColor& color) { defaultColorSlot() = color; }
int IconUtils::defaultSize() { return defaultSizeSlot(); }
void IconUtils::setDefaultSize(int size) { defaultSizeSlot() = size; }
