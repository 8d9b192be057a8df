#include "Services/SVGSanitizer.h"

#include "Services/SVGEmbeddedImage.h"
#include "Services/SVGStyleScanner.h"

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>

namespace tovrel::SVGSanitizer {

namespace {

constexpr auto npos = std::string_view::npos;

constexpr std::array<std::string_view, 5> kForbiddenElements{"script", "foreignobject", "animate", "set",
                                                             "handler"};
constexpr std::array<std::string_view, 10> kDrawingElements{"path",     "rect",    "circle", "ellipse", "line",
                                                            "polyline", "polygon", "text",   "use",     "image"};

struct Attribute {
    std::string qualifiedName;
    std::string localName;
    std::string namespaceUri;
    std::string value;
};

struct NamespaceDeclaration {
    std::string prefix;
    std::string uri;
};

struct Element;

// A child in the small document tree: an element, or text. Comments and processing
// instructions are dropped while reading, since the cleaned document never keeps them.
struct Node {
    std::unique_ptr<Element> element; // none for text
    std::string text;
};

struct Element {
    std::string qualifiedName;
    std::string localName;
    std::string namespaceUri;
    std::vector<NamespaceDeclaration> namespaceDeclarations;
    std::vector<Attribute> attributes;
    std::vector<Node> children;
};

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowercased(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = asciiLower(c);
    return result;
}

template <std::size_t N> bool contains(const std::array<std::string_view, N>& set, std::string_view name) {
    return std::find(set.begin(), set.end(), name) != set.end();
}

using SVGStyleScanner::trimmed;

// The code point of the UTF-8 sequence at `at` and its length, or none for a broken sequence.
std::optional<std::pair<char32_t, std::size_t>> codePointAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    if (lead < 0x80) length = 1;
    else if (lead >= 0xC2 && lead < 0xE0) length = 2;
    else if (lead >= 0xE0 && lead < 0xF0) length = 3;
    else if (lead >= 0xF0 && lead < 0xF5) length = 4;
    if (length == 0 || text.size() - at < length) return std::nullopt;
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
        point = point << 6 | (byte(at + i) & 0x3F);
    }
    constexpr std::array<char32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return std::nullopt;
    return std::pair{point, length};
}

bool isNameStart(char32_t c) {
    return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameCharacter(char32_t c) {
    return isNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// A name as XML defines it: no white space, slashes, dots first or other path and URL syntax.
bool isXMLName(std::string_view text) {
    if (text.empty()) return false;
    for (std::size_t at = 0; at < text.size();) {
        const auto point = codePointAt(text, at);
        if (!point || !(at == 0 ? isNameStart(point->first) : isNameCharacter(point->first))) return false;
        at += point->second;
    }
    return true;
}

// Whether `word` (which starts with '<') appears anywhere, compared without regard to case.
bool containsNoCase(std::string_view text, std::string_view word) {
    for (std::size_t at = text.find('<'); at != npos; at = text.find('<', at + 1)) {
        if (text.size() - at < word.size()) return false;
        bool same = true;
        for (std::size_t i = 1; i < word.size() && same; ++i) same = asciiLower(text[at + i]) == asciiLower(word[i]);
        if (same) return true;
    }
    return false;
}

// A linear look over the raw markup before the XML reader sees it: the reader compares every
// attribute of an element with all the others and searches the namespace declarations in
// scope for every name, so many of either would cost quadratic time. For well-formed text
// this agrees with the reader on where tags, comments, sections and quoted values lie.
bool withinMarkupBounds(std::string_view text) {
    std::size_t declarations = 0;
    std::size_t at = text.find('<');
    while (at != npos) {
        auto skipPast = [&](std::string_view opener, std::string_view closer) {
            const std::size_t end = text.find(closer, at + opener.size());
            return end == npos ? npos : end + closer.size();
        };
        const std::string_view rest = text.substr(at);
        std::size_t next;
        if (rest.starts_with("<!--")) {
            next = skipPast("<!--", "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            next = skipPast("<![CDATA[", "]]>");
        } else if (rest.starts_with("<?")) {
            next = skipPast("<?", "?>");
        } else if (rest.starts_with("<!") || rest.starts_with("</")) {
            next = skipPast("<", ">");
        } else {
            std::size_t attributes = 0;
            char quote = 0;
            std::size_t i = at + 1;
            for (; i < text.size(); ++i) {
                const char c = text[i];
                if (quote != 0) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    if (++attributes > kMaximumAttributes) return false;
                } else if (c == '>') {
                    break;
                } else if ((c == ' ' || c == '\t' || c == '\n' || c == '\r') && text.substr(i + 1, 5) == "xmlns") {
                    if (++declarations > kMaximumNamespaceDeclarations) return false;
                }
            }
            next = i < text.size() ? i + 1 : npos;
        }
        if (next == npos) return true; // unterminated: the reader reports it
        at = text.find('<', next);
    }
    return true;
}

std::string utf8(QStringView view) {
    const QByteArray bytes = view.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Reads the text into a tree under an unnamed holder node, or gives none when it is not
// well-formed UTF-8 XML, declares or references entities, or breaks the markup bounds.
std::optional<Element> parse(std::string_view text) {
    if (!withinMarkupBounds(text)) return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (decoder.hasError()) return std::nullopt;

    // Given decoded text, the reader ignores any encoding the declaration names.
    QXmlStreamReader reader(decoded);
    Element document;
    std::vector<Element*> open{&document};
    std::uint64_t elements = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Every element is drawn at least once, so more than the drawing limit fail anyway;
            // stopping here keeps the tree small.
            if (open.size() > kMaximumDepth || ++elements > kMaximumRenderedElements) return std::nullopt;
            auto element = std::make_unique<Element>();
            element->qualifiedName = utf8(reader.qualifiedName());
            element->localName = utf8(reader.name());
            element->namespaceUri = utf8(reader.namespaceUri());
            for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations()) {
                element->namespaceDeclarations.push_back(
                    {utf8(declaration.prefix()), utf8(declaration.namespaceUri())});
            }
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                element->attributes.push_back({utf8(attribute.qualifiedName()), utf8(attribute.name()),
                                               utf8(attribute.namespaceUri()), utf8(attribute.value())});
            }
            Element* opened = element.get();
            open.back()->children.push_back(Node{std::move(element), {}});
            open.push_back(opened);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (open.size() > 1) open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // An empty section gives empty text, which must not make an element look non-empty.
            if (open.size() > 1 && !reader.text().isEmpty()) {
                std::vector<Node>& siblings = open.back()->children;
                if (siblings.empty() || siblings.back().element) siblings.push_back(Node{});
                siblings.back().text += utf8(reader.text());
            }
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return std::nullopt;
        default:
            break;
        }
    }
    if (reader.hasError()) return std::nullopt;
    return document;
}

// The text of an element's text children, in order.
std::string textOf(const Element& element) {
    std::string text;
    for (const Node& child : element.children) {
        if (!child.element) text += child.text;
    }
    return text;
}

void setText(Element& element, std::string text) {
    element.children.clear();
    if (!text.empty()) element.children.push_back(Node{nullptr, std::move(text)});
}

// CSS with every external reference deleted, or none when nothing was found. The external
// style pattern goes first; the wider rule then takes what the pattern lets through. A deletion
// that joins the text around it into a new reference empties the value.
std::optional<std::string> withoutExternalStyle(std::string_view css) {
    using namespace SVGStyleScanner;
    const std::vector<Span> patternSpans = patternMatches(css);
    const std::string first = without(css, patternSpans);
    const std::vector<Span> wider = externalReferences(first, true);
    if (patternSpans.empty() && wider.empty()) return std::nullopt;
    std::string cleaned = without(first, wider);
    if (!externalReferences(cleaned, true).empty()) cleaned.clear();
    return cleaned;
}

bool hasExternalURL(std::string_view value) {
    return !SVGStyleScanner::externalReferences(value, false).empty();
}

const std::string& nameOf(const Attribute& attribute) {
    return attribute.localName.empty() ? attribute.qualifiedName : attribute.localName;
}

// An attribute the renderer, or any other reader, may follow as a reference. The renderer finds
// `xlink:href` by its prefixed name, whatever the prefix is bound to.
bool isReference(const Attribute& attribute) {
    const std::string& name = nameOf(attribute);
    const bool xlinkOrPlain = attribute.namespaceUri.empty() || attribute.namespaceUri == kXLinkNamespace;
    return (name == "href" && xlinkOrPlain) || attribute.qualifiedName == "xlink:href";
}

struct Cleaning {
    std::vector<std::string> removed;
    std::uint64_t imagePixels = 0; // of the embedded images kept so far
};

// Inline data on an image: its bytes checked against the declared type, and its pixels against
// what the document may still decode.
bool keepsImageData(const std::string& value, Cleaning& cleaning) {
    const std::optional<std::uint64_t> pixels = SVGEmbeddedImage::pixelCount(value);
    if (!pixels || *pixels > kMaximumImagePixels - cleaning.imagePixels) return false;
    cleaning.imagePixels += *pixels;
    return true;
}

void cleanAttributes(Element& element, Cleaning& cleaning) {
    const bool isImage = element.localName == "image";
    std::vector<Attribute> kept;
    kept.reserve(element.attributes.size());
    for (Attribute& attribute : element.attributes) {
        const std::string& name = nameOf(attribute);
        if (lowercased(name).starts_with("on")) {
            cleaning.removed.push_back("@" + name);
            continue;
        }
        if (isReference(attribute)) {
            const bool safe = isImage ? keepsImageData(attribute.value, cleaning) : isLocalReference(attribute.value);
            if (!safe) {
                cleaning.removed.push_back("@" + name + " (external)");
                continue;
            }
        } else if (name == "style") {
            if (auto cleaned = withoutExternalStyle(attribute.value)) {
                cleaning.removed.push_back("@style (external url)");
                attribute.value = std::move(*cleaned);
            }
        } else if (hasExternalURL(attribute.value)) {
            cleaning.removed.push_back("@" + name + " (external)");
            continue;
        }
        kept.push_back(std::move(attribute));
    }
    element.attributes = std::move(kept);

    // The renderer follows one of a use's references and the checks another reader's choice;
    // when they disagree, neither is kept.
    if (element.localName != "use") return;
    const auto reference = std::find_if(element.attributes.begin(), element.attributes.end(), isReference);
    const bool conflicting = std::any_of(element.attributes.begin(), element.attributes.end(), [&](const Attribute& a) {
        return isReference(a) && a.value != reference->value;
    });
    if (!conflicting) return;
    std::erase_if(element.attributes, [&](const Attribute& attribute) {
        if (!isReference(attribute)) return false;
        cleaning.removed.push_back("@" + nameOf(attribute) + " (external)");
        return true;
    });
}

void clean(Element& element, Cleaning& cleaning) {
    // A style sheet is plain text: child elements could only hide parts of it from the scan.
    const bool isStyle = element.localName == "style";
    std::vector<Node> kept;
    kept.reserve(element.children.size());
    for (Node& child : element.children) {
        if (Element* inner = child.element.get()) {
            const bool foreign = !inner->namespaceUri.empty() && inner->namespaceUri != kSVGNamespace;
            if (foreign || contains(kForbiddenElements, lowercased(inner->localName)) || isStyle) {
                cleaning.removed.push_back("<" + inner->localName + ">");
                continue;
            }
            clean(*inner, cleaning);
        }
        kept.push_back(std::move(child));
    }
    element.children = std::move(kept);

    cleanAttributes(element, cleaning);

    if (isStyle) {
        if (auto cleaned = withoutExternalStyle(textOf(element))) {
            cleaning.removed.push_back("<style> (external url)");
            setText(element, std::move(*cleaned));
        }
    }
}

bool hasDrawing(const Element& element) {
    for (const Node& child : element.children) {
        const Element* inner = child.element.get();
        if (!inner || inner->qualifiedName == "defs") continue;
        if (contains(kDrawingElements, inner->localName) || hasDrawing(*inner)) return true;
    }
    return false;
}

// How much a document draws once every `use` is expanded: elements drawn and levels deep.
// References that lead back into themselves, or that draw more than the limits, fail.
class RenderCost {
public:
    explicit RenderCost(const Element& root) { collectIdentifiers(root); }

    bool withinLimits(const Element& root) {
        const std::optional<Cost> cost = of(root, 1);
        return cost.has_value();
    }

private:
    struct Cost {
        std::uint64_t elements = 0;
        std::size_t depth = 0;
    };
    enum class State { measuring, measured };
    struct Entry {
        State state = State::measuring;
        Cost cost;
    };

    void collectIdentifiers(const Element& element) {
        for (const Attribute& attribute : element.attributes) {
            if ((attribute.localName == "id" && attribute.namespaceUri.empty()) || attribute.qualifiedName == "xml:id") {
                elementsByID_[attribute.value].push_back(&element);
            }
        }
        for (const Node& child : element.children) {
            if (child.element) collectIdentifiers(*child.element);
        }
    }

    // The target the renderer follows: `xlink:href` by its prefixed name unless it is empty,
    // else `href`; everything after the first character, untrimmed.
    static std::optional<std::string> referencedID(const Element& element) {
        const auto named = [&](std::string_view qualifiedName) -> std::string_view {
            for (const Attribute& attribute : element.attributes) {
                if (attribute.qualifiedName == qualifiedName) return attribute.value;
            }
            return {};
        };
        std::string_view target = named("xlink:href");
        if (target.empty()) target = named("href");
        if (target.empty()) return std::nullopt;
        return std::string(target.substr(1));
    }

    static bool fits(const Cost& cost) {
        return cost.elements <= kMaximumRenderedElements && cost.depth <= kMaximumDepth;
    }

    std::optional<Cost> of(const Element& element, std::size_t level) {
        if (level > kMaximumDepth) return std::nullopt;
        if (auto found = elements_.find(&element); found != elements_.end()) {
            if (found->second.state == State::measuring) return std::nullopt; // a cycle
            return found->second.cost;
        }
        elements_[&element] = Entry{};
        Cost cost{1, 1};
        for (const Node& child : element.children) {
            if (!child.element) continue;
            const std::optional<Cost> inner = of(*child.element, level + 1);
            if (!inner || !add(cost, *inner)) return std::nullopt;
        }
        if (element.localName == "use") {
            if (const std::optional<std::string> id = referencedID(element)) {
                const std::optional<Cost> inner = ofID(*id, level + 1);
                if (!inner || !add(cost, *inner)) return std::nullopt;
            }
        }
        elements_[&element] = Entry{State::measured, cost};
        return cost;
    }

    // Several elements may carry one identifier; the costliest counts.
    std::optional<Cost> ofID(const std::string& id, std::size_t level) {
        if (auto found = ids_.find(id); found != ids_.end()) {
            if (found->second.state == State::measuring) return std::nullopt;
            return found->second.cost;
        }
        ids_[id] = Entry{};
        Cost cost;
        if (auto targets = elementsByID_.find(id); targets != elementsByID_.end()) {
            for (const Element* target : targets->second) {
                const std::optional<Cost> inner = of(*target, level);
                if (!inner) return std::nullopt;
                cost.elements = std::max(cost.elements, inner->elements);
                cost.depth = std::max(cost.depth, inner->depth);
            }
        }
        ids_[id] = Entry{State::measured, cost};
        return cost;
    }

    static bool add(Cost& cost, const Cost& inner) {
        cost.elements += inner.elements;
        cost.depth = std::max(cost.depth, inner.depth + 1);
        return fits(cost);
    }

    std::unordered_map<std::string, std::vector<const Element*>> elementsByID_;
    std::unordered_map<const Element*, Entry> elements_;
    std::unordered_map<std::string, Entry> ids_;
};

void appendEscaped(std::string& out, std::string_view text, bool inAttribute) {
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        case '"': out += inAttribute ? "&quot;" : "\""; break;
        case '\n': out += inAttribute ? "&#10;" : "\n"; break;
        case '\t': out += inAttribute ? "&#9;" : "\t"; break;
        default: out += c;
        }
    }
}

void serialise(const Element& node, std::string& out);

void serialise(const Node& node, std::string& out) {
    if (node.element) {
        serialise(*node.element, out);
    } else {
        appendEscaped(out, node.text, false);
    }
}

void serialise(const Element& node, std::string& out) {
    out += '<';
    out += node.qualifiedName;
    for (const NamespaceDeclaration& declaration : node.namespaceDeclarations) {
        out += declaration.prefix.empty() ? " xmlns" : " xmlns:" + declaration.prefix;
        out += "=\"";
        appendEscaped(out, declaration.uri, true);
        out += '"';
    }
    for (const Attribute& attribute : node.attributes) {
        out += ' ';
        out += attribute.qualifiedName;
        out += "=\"";
        appendEscaped(out, attribute.value, true);
        out += '"';
    }
    if (node.children.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    for (const Node& child : node.children) serialise(child, out);
    out += "</";
    out += node.qualifiedName;
    out += '>';
}

} // namespace

bool isLocalReference(std::string_view value) {
    return value.starts_with('#') && isXMLName(value.substr(1));
}

SVGSanitizeResult sanitize(std::string_view text) {
    if (trimmed(text).empty()) return SVGRejection::empty;
    if (text.size() > kMaximumBytes) return SVGRejection::tooLarge;
    // Refused before parsing, so that no declaration is ever read and no entity expanded.
    if (containsNoCase(text, "<!DOCTYPE")) return SVGRejection::unsafeOrInvalid;
    if (containsNoCase(text, "<!ENTITY")) return SVGRejection::unsafeOrInvalid;

    std::optional<Element> document = parse(text);
    if (!document) return SVGRejection::unsafeOrInvalid;
    auto found = std::find_if(document->children.begin(), document->children.end(),
                              [](const Node& node) { return node.element != nullptr; });
    if (found == document->children.end()) return SVGRejection::notSVG;
    Element* root = found->element.get();
    if (root->localName != "svg") return SVGRejection::notSVG; // also when it has no local name

    Cleaning cleaning;
    clean(*root, cleaning);
    if (!RenderCost(*root).withinLimits(*root)) return SVGRejection::unsafeOrInvalid;
    if (!hasDrawing(*root)) return SVGRejection::nothingDrawn;
    SanitizedSVG result;
    result.removed = std::move(cleaning.removed);
    serialise(*root, result.xml);
    return result;
}

} // namespace tovrel::SVGSanitizer
