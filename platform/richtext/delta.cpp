/*
 * Builds, compares and serialises rich-text documents held as insert operations over Boost.JSON
 * objects. Delta::push is the one path by which operations are appended, and it merges
 * neighbouring texts. normalized replays the operations through push and ensures a closing
 * newline. Reading runs parse, then fromJson, then pieceFromJson, then normalized; parsePiece
 * stops before the normalising step. Attribute equality throughout is the key-order-sensitive
 * orderedEqual.
 */
#include "richtext/delta.h"

namespace richtext {

namespace {

// Declared ahead because the object and value overloads call each other.
bool orderedEqual(const json::value& a, const json::value& b);

bool orderedEqual(const json::object& a, const json::object& b) {
    if (a.size() != b.size()) return false;
    // Walks both objects in step, so {"a":1,"b":2} and {"b":2,"a":1} differ; the size check first
    // keeps `ib` from running past b's end.
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->key() != ib->key() || !orderedEqual(ia->value(), ib->value())) return false;
    return true;
}

bool orderedEqual(const json::value& a, const json::value& b) {
    if (a.kind() != b.kind()) return a == b;  // an int64 may equal a uint64
    if (a.is_object()) return orderedEqual(a.get_object(), b.get_object());
    if (a.is_array()) {
        const auto& x = a.get_array();
        const auto& y = b.get_array();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!orderedEqual(x[i], y[i])) return false;
        return true;
    }
    // Strings, numbers, booleans and null compare by value here.
    return a == b;
}

// Goes through UTF-8 bytes because json::string holds UTF-8 and QString holds UTF-16.
json::string toJson(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    return json::string(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// `error` may be null when the caller wants only success or failure.
void fail(QString* error, const QString& why) {
    if (error) *error = why;
}

}  // namespace

bool isExclusiveLineAttribute(std::string_view key) {
    return key == attr::header || key == attr::list || key == attr::codeBlock || key == attr::blockquote;
}

bool sameAttributes(const json::object& a, const json::object& b) { return orderedEqual(a, b); }

json::object withAttribute(const json::object& attrs, std::string_view key, const json::value& value) {
    json::object out = attrs;
    out[key] = value;  // keeps an existing key's place; a new key goes last
    return out;
}

// Copies every other key in its original order, so the remaining keys keep their order.
json::object withoutAttribute(const json::object& attrs, std::string_view key) {
    json::object out;
    for (const auto& kv : attrs)
        if (kv.key() != key) out.emplace(kv.key(), kv.value());
    return out;
}

Op Op::text(QString text, json::object attributes) {
    Op op;
    op.insert_ = std::move(text);
    op.attributes_ = std::move(attributes);
    return op;
}

Op Op::embed(json::object embed, json::object attributes) {
    Op op;
    op.insert_ = std::move(embed);
    op.attributes_ = std::move(attributes);
    return op;
}

std::string_view Op::embedType() const {
    // An empty embed object yields an empty type rather than dereferencing begin() of an empty
    // object.
    if (isText() || embed().empty()) return {};
    return embed().begin()->key();
}

bool Op::operator==(const Op& other) const {
    // Kinds are checked first so a text is never compared with an embed; attribute order counts,
    // as in sameAttributes.
    if (isText() != other.isText() || !orderedEqual(attributes_, other.attributes_)) return false;
    return isText() ? text() == other.text() : orderedEqual(embed(), other.embed());
}

Delta& Delta::push(Op op) {
    // Only empty text is dropped; embeds are appended whatever they hold.
    if (op.isText() && op.text().isEmpty()) return *this;
    // Only text merges, and only into a text with the same attributes in the same order: pushing
    // "ab" then "c", both {"bold":true}, leaves one op "abc". Embeds never merge.
    if (op.isText() && !ops_.empty() && ops_.back().isText() && orderedEqual(ops_.back().attributes_, op.attributes_)) {
        std::get<QString>(ops_.back().insert_) += op.text();
        return *this;
    }
    ops_.push_back(std::move(op));
    return *this;
}

Delta Delta::normalized() const {
    Delta out;
    for (const Op& op : ops_) out.push(op);
    // An empty document, one ending in an embed, or one whose last text lacks a newline gets a
    // plain "\n". Through push this merges into a last text without attributes, so ["Hi"] becomes
    // ["Hi\n"].
    if (out.ops_.empty() || !out.ops_.back().isText() || !out.ops_.back().text().endsWith(QLatin1Char('\n')))
        out.insert(QStringLiteral("\n"));
    return out;
}

// Sums op lengths: "Hi\n" followed by one embed gives 4.
qsizetype Delta::length() const {
    qsizetype n = 0;
    for (const Op& op : ops_) n += op.length();
    return n;
}

QString Delta::plainText(QChar embedCharacter) const {
    QString out;
    for (const Op& op : ops_) {
        if (op.isText())
            out += op.text();
        else
            out += embedCharacter;
    }
    return out;
}

json::array Delta::toJson() const {
    json::array out;
    out.reserve(ops_.size());
    for (const Op& op : ops_) {
        json::object o;
        if (op.isText())
            o.emplace("insert", richtext::toJson(op.text()));
        else
            o.emplace("insert", op.embed());
        // Empty attributes are left out, so an op reads back as {"insert": ...} only.
        if (!op.attributes_.empty()) o.emplace("attributes", op.attributes_);
        out.emplace_back(std::move(o));
    }
    return out;
}

std::string Delta::toJsonText() const { return json::serialize(toJson()); }

QString Delta::toJsonQString() const {
    const std::string s = toJsonText();
    // Decodes the serialised UTF-8 back to UTF-16.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::optional<Delta> Delta::fromJson(const json::value& value, QString* error) {
    // The same checks and messages as pieceFromJson; only a successful read is normalised.
    auto d = pieceFromJson(value, error);
    if (!d) return std::nullopt;
    return d->normalized();
}

// Rejects the whole input at the first bad operation, naming it by its 0-based index.
std::optional<Delta> Delta::pieceFromJson(const json::value& value, QString* error) {
    if (!value.is_array()) {
        fail(error, QStringLiteral("a document is a JSON array of operations"));
        return std::nullopt;
    }
    Delta out;
    int index = 0;
    for (const json::value& item : value.get_array()) {
        const json::object* o = item.if_object();
        if (!o) {
            fail(error, QStringLiteral("operation %1 is not an object").arg(index));
            return std::nullopt;
        }
        const json::value* insert = nullptr;
        const json::object* attributes = nullptr;
        for (const auto& kv : *o) {
            if (kv.key() == "insert") {
                insert = &kv.value();
            } else if (kv.key() == "attributes") {
                attributes = kv.value().if_object();
                if (!attributes) {
                    fail(error, QStringLiteral("operation %1: \"attributes\" is not an object").arg(index));
                    return std::nullopt;
                }
            } else {
                // A document holds inserts only; a retain or delete, or
                // anything else, is not one.
                fail(error, QStringLiteral("operation %1: unexpected key \"%2\"")
                                .arg(index)
                                .arg(QString::fromUtf8(kv.key().data(), qsizetype(kv.key().size()))));
                return std::nullopt;
            }
        }
        if (!insert) {
            fail(error, QStringLiteral("operation %1 has no \"insert\"").arg(index));
            return std::nullopt;
        }
        // A missing "attributes" key means no attributes.
        json::object attrs = attributes ? *attributes : json::object();
        if (const json::string* s = insert->if_string()) {
            out.push(Op::text(QString::fromUtf8(s->data(), qsizetype(s->size())), std::move(attrs)));
        } else if (const json::object* e = insert->if_object(); e && !e->empty()) {
            out.push(Op::embed(*e, std::move(attrs)));
        } else {
            fail(error, QStringLiteral("operation %1: \"insert\" is neither a text nor an embed object").arg(index));
            return std::nullopt;
        }
        // Counts only operations that were read, so the next message names the right operation.
        ++index;
    }
    return out;
}

std::optional<Delta> Delta::parse(std::string_view text, QString* error) {
    boost::system::error_code ec;
    const json::value v = json::parse(text, ec);
    if (ec) {
        // Boost's parse error text is passed on as the reason.
        fail(error, QStringLiteral("not JSON: %1").arg(QString::fromStdString(ec.message())));
        return std::nullopt;
    }
    return fromJson(v, error);
}

std::optional<Delta> Delta::parse(const QString& text, QString* error) {
    const QByteArray utf8 = text.toUtf8();
    return parse(std::string_view(utf8.constData(), std::size_t(utf8.size())), error);
}

std::optional<Delta> Delta::parsePiece(const QString& text, QString* error) {
    const QByteArray utf8 = text.toUtf8();
    boost::system::error_code ec;
    const json::value v = json::parse(std::string_view(utf8.constData(), std::size_t(utf8.size())), ec);
    if (ec) {
        fail(error, QStringLiteral("not JSON: %1").arg(QString::fromStdString(ec.message())));
        return std::nullopt;
    }
    // Skips normalized, so a copied piece does not gain a closing newline.
    return pieceFromJson(v, error);
}

std::optional<QString> storedText(const Delta& document) {
    const Delta d = document.normalized();
    // A normalised document is at least the closing "\n" (length 1). An empty Delta therefore
    // gives nothing, while "a\n" (length 2) gives its JSON.
    if (d.length() <= 1) return std::nullopt;
    return d.toJsonQString();
}

}  // namespace richtext
