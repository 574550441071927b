#pragma once
// The rich-text document: a list of insert operations, each a text or an
// embed object, with ordered attributes. Line formats are attributes of the
// "\n" that ends the line; a document always ends with one. Attributes and
// embeds we do not know are kept exactly, their key order too.

#include <QString>
#include <boost/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace richtext {

namespace json = boost::json;

// Names of the attributes the editor offers.
namespace attr {
inline constexpr std::string_view bold = "bold";
inline constexpr std::string_view italic = "italic";
inline constexpr std::string_view strike = "strike";
inline constexpr std::string_view color = "color";
inline constexpr std::string_view background = "background";
inline constexpr std::string_view header = "header";
inline constexpr std::string_view list = "list";
inline constexpr std::string_view codeBlock = "code-block";
inline constexpr std::string_view blockquote = "blockquote";
}  // namespace attr

// The line formats that exclude one another (a line is a heading, a list
// item, code or a quote, never two of them).
bool isExclusiveLineAttribute(std::string_view key);

// Same keys in the same order with equal values. Neighbours merge only when
// this holds, so a different key order is never lost.
bool sameAttributes(const json::object& a, const json::object& b);

// `attrs` with `key` set to `value`: an existing key keeps its place, a new
// one goes last.
json::object withAttribute(const json::object& attrs, std::string_view key, const json::value& value);
json::object withoutAttribute(const json::object& attrs, std::string_view key);

class Op {
public:
    static Op text(QString text, json::object attributes = {});
    // `embed` holds at least one key; the first is the embed's type.
    static Op embed(json::object embed, json::object attributes = {});

    bool isText() const { return std::holds_alternative<QString>(insert_); }
    bool isEmbed() const { return !isText(); }
    const QString& text() const { return std::get<QString>(insert_); }
    const json::object& embed() const { return std::get<json::object>(insert_); }
    // The embed's type (its first key); empty for text.
    std::string_view embedType() const;
    const json::object& attributes() const { return attributes_; }
    // UTF-16 code units; an embed counts 1.
    qsizetype length() const { return isText() ? text().size() : 1; }

    bool operator==(const Op& other) const;

private:
    Op() = default;
    std::variant<QString, json::object> insert_;
    json::object attributes_;
    friend class Delta;
};

class Delta {
public:
    Delta() = default;

    const std::vector<Op>& ops() const { return ops_; }
    bool empty() const { return ops_.empty(); }

    // Appends, merging a text into a preceding text with the same
    // attributes; an empty text adds nothing.
    Delta& push(Op op);
    Delta& insert(const QString& text, json::object attributes = {}) {
        return push(Op::text(text, std::move(attributes)));
    }
    Delta& insertEmbed(json::object embed, json::object attributes = {}) {
        return push(Op::embed(std::move(embed), std::move(attributes)));
    }

    // The same document with neighbours of equal attributes merged, empty
    // texts dropped and a closing "\n" added when it is missing.
    Delta normalized() const;

    // In UTF-16 code units, an embed counting 1.
    qsizetype length() const;
    // Nothing but the closing line break.
    bool isBlank() const { return normalized().length() <= 1; }

    // The text with every embed as `embedCharacter`.
    QString plainText(QChar embedCharacter = QChar::ObjectReplacementCharacter) const;

    json::array toJson() const;
    std::string toJsonText() const;
    QString toJsonQString() const;

    // A document from its JSON (an array of {"insert": text or embed
    // object, "attributes": object}); nothing, with the reason in `error`,
    // for anything else. The result is normalised.
    static std::optional<Delta> fromJson(const json::value& value, QString* error = nullptr);
    static std::optional<Delta> parse(std::string_view text, QString* error = nullptr);
    static std::optional<Delta> parse(const QString& text, QString* error = nullptr);
    // A piece of a document (what is copied): read the same way, but left
    // without a closing line break.
    static std::optional<Delta> pieceFromJson(const json::value& value, QString* error = nullptr);
    static std::optional<Delta> parsePiece(const QString& text, QString* error = nullptr);

    bool operator==(const Delta& other) const { return ops_ == other.ops_; }

private:
    std::vector<Op> ops_;
};

// The stored text of a document: its JSON, or nothing for a document that
// holds only its closing line break.
std::optional<QString> storedText(const Delta& document);

}  // namespace richtext
