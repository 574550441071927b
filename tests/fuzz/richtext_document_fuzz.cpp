// Any bytes as a stored rich-text document: reading refuses, or gives a
// document that is already normalised (read again from its own JSON it is
// the same) and that a QTextDocument holds without loss.
// Run with LSAN_OPTIONS=suppressions=tests/lsan.supp: fontconfig keeps its
// caches for the whole process.
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

#include "richtext/delta_document.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto document = richtext::Delta::parse(text);
    if (!document) return 0;
    const std::string json = document->toJsonText();
    const auto again = richtext::Delta::parse(json);
    if (!again || !(*again == *document)) std::abort();
    if (document->normalized().toJsonText() != json) std::abort();

    static richtext::DeltaDocument doc;
    doc.setDelta(*document);
    if (doc.delta().toJsonText() != json) std::abort();
    if (qsizetype(doc.characterCount()) != document->length()) std::abort();
    // A copy of the whole, pasted at the start, doubles the text before the
    // closing line break.
    QTextCursor c(&doc);
    doc.insertDelta(c, doc.delta(0, doc.characterCount() - 1));
    if (qsizetype(doc.characterCount()) != 2 * document->length() - 1) std::abort();
    return 0;
}
