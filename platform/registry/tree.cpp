/*
 * Keeps an in-memory tree of registry keys and values under two hives, with case-insensitive
 * lookup, and converts it to and from a line-based text form. splitKey breaks each key path into
 * backslash-separated names, and every name is matched through fold. Lookups, inserts and
 * duplicate checks therefore all compare folded names, while each node keeps the spelling it was
 * first given. The public getters and setters record a failure message in m_error through fail and
 * clear it through succeed. toText writes section headers and quoted or dword values that parse
 * reads back, and parse stops at the first bad line with a ParseError whose text() renders the
 * message.
 */
#include "platform/registry/registry.h"

#include <QString>

#include <cstdio>
#include <type_traits>

namespace platform::reg {
namespace {

// Bytes below 0x20 and the byte 0x7F count as control characters; bytes of 0x80 and above never
// do, so UTF-8 text passes.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The length of the UTF-8 sequence at s[i]; 0 when the bytes there are not one.
std::size_t utf8Length(std::string_view s, std::size_t i)
{
    // A byte below 0x80 is a complete one-byte sequence.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
        return 1;
    std::size_t extra;
    std::uint32_t cp;
    // Lead bytes 0xC0 and 0xC1 fall to the final else because they could only start overlong
    // two-byte forms; lead bytes of 0xF5 and above would exceed U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // s.size() - i counts the bytes left, s[i] included, and the sequence needs extra + 1 of them;
    // a three-byte lead with only two bytes left returns 0.
    if (s.size() - i <= extra)
        return 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: for C3 A9, cp = (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Rejects overlong three- and four-byte forms, code points past U+10FFFF and the UTF-16
    // surrogate range, none of which is valid UTF-8.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}

// Empty input is valid; the walk fails at the first byte where no well-formed sequence starts.
bool isValidUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = utf8Length(s, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// The comparison form of a name.
std::string fold(std::string_view s)
{
    std::string out(s);
    // Pure-ASCII names are lowercased byte by byte, so "ABC" folds to "abc" without Qt. At the
    // first byte of 0x80 or more, the partial result is abandoned and the whole original name goes
    // through Qt's full case folding instead.
    bool ascii = true;
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            ascii = false;
            break;
        }
        if (c >= 'A' && c <= 'Z')
            ch = static_cast<char>(c - 'A' + 'a');
    }
    if (ascii)
        return out;
    const QByteArray folded =
        QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toCaseFolded().toUtf8();
    return std::string(folded.constData(), static_cast<std::size_t>(folded.size()));
}

// Deepest key below a hive root. Keys are walked recursively (writing, comparing, freeing), so
// a hand-made file must not nest them without limit.
constexpr std::size_t kMaxKeyDepth = 512;

// Splits a key path into names; nullopt (with a message and its fault) for an invalid path.
std::optional<std::vector<std::string_view>> splitKey(std::string_view key, std::string* error,
                                                      ParseError::Fault* fault)
{
    using Fault = ParseError::Fault;
    // Stores the message, and also the fault when the caller passed a pointer for it; find passes
    // none, so only the message is kept there.
    const auto refuse = [&](Fault f, const std::string& what) {
        *error = what;
        if (fault)
            *fault = f;
        return std::nullopt;
    };
    std::vector<std::string_view> names;
    // An empty path names the hive root and yields no names, so callers stay on the root node
    // itself.
    if (key.empty())
        return names;
    const std::string path = "invalid key path \"" + std::string(key) + "\": ";
    std::size_t start = 0;
    while (true) {
        // Names are cut at each backslash, so A\B gives A and B. A leading, trailing or doubled
        // backslash yields an empty name and is refused.
        const std::size_t end = key.find('\\', start);
        const std::string_view name =
            key.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (name.empty())
            return refuse(Fault::EmptyKeyName, path + "empty key name");
        for (char c : name)
            if (isControl(static_cast<unsigned char>(c)))
                return refuse(Fault::ControlInKeyName, path + "control character in a key name");
        if (!isValidUtf8(name))
            return refuse(Fault::KeyNameNotUtf8, path + "not UTF-8");
        // The check runs before the push, so at most kMaxKeyDepth names are accepted and the next
        // one fails.
        if (names.size() == kMaxKeyDepth)
            return refuse(Fault::KeyTooDeep,
                          "invalid key path: more than " + std::to_string(kMaxKeyDepth) + " levels");
        names.push_back(name);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return names;
}

// Builds the display form hive\key, or just the hive name for the root, for failure messages.
std::string keyText(Hive hive, std::string_view key)
{
    std::string text(hiveName(hive));
    if (!key.empty()) {
        text += '\\';
        text += key;
    }
    return text;
}

// An empty value name is the key's default value, which toText writes as @.
std::string valueLabel(std::string_view name)
{
    return name.empty() ? std::string("default value") : "value \"" + std::string(name) + "\"";
}

void appendHexEscape(std::string& out, unsigned char c)
{
    char buf[8];
    // Always four characters, such as \x1b, with lowercase hex digits.
    std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c));
    out += buf;
}

// Writes text between double quotes using the escapes parseQuoted reads back. Backslash, quote,
// newline, CR and tab get short escapes, other control bytes get \xNN, and every other byte, UTF-8
// included, is copied as it is.
void appendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (isControl(c))
                appendHexEscape(out, c);
            else
                out += ch;
        }
    }
    out += '"';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted text starting at line[pos] == '"'; leaves pos after the closing quote.
bool parseQuoted(std::string_view line, std::size_t& pos, std::string& out, ParseError& error)
{
    // Skips the opening quote; the unescaped text is appended to out.
    ++pos;
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == '"')
            return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character leaves the loop and is reported as an unclosed quote.
        if (pos >= line.size())
            break;
        const char e = line[pos++];
        switch (e) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        // \x needs exactly two hex digits in either case. The byte is stored raw, so any byte
        // value, even one that is not valid UTF-8, can enter out.
        case 'x': {
            const int hi = pos < line.size() ? hexDigit(line[pos]) : -1;
            const int lo = pos + 1 < line.size() ? hexDigit(line[pos + 1]) : -1;
            if (hi < 0 || lo < 0) {
                error.fault = ParseError::Fault::BadEscape;
                error.subject = "\\x";
                return false;
            }
            // Example: \x4A gives 4 * 16 + 10 = 74.
            out += static_cast<char>(hi * 16 + lo);
            pos += 2;
            break;
        }
        default:
            error.fault = ParseError::Fault::BadEscape;
            error.subject = std::string("\\") + e;
            return false;
        }
    }
    // Reached when the line ends before a closing quote.
    error.fault = ParseError::Fault::QuoteNotClosed;
    return false;
}

void skipBlanks(std::string_view line, std::size_t& pos)
{
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
}

// Only ASCII letters compare without case; all other bytes must match exactly. Used for hive names
// and the dword: prefix.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The stored spellings of the entries of a name map, in its order.
template<class Map>
std::vector<std::string> storedNames(const Map& map)
{
    // Each entry keeps the spelling it was created with, so the results show that spelling even
    // when later calls used a different case.
    std::vector<std::string> names;
    names.reserve(map.size());
    for (const auto& entry : map)
        names.push_back(entry.second.name);
    return names;
}

}  // namespace

// Any hive other than CurrentUser gets the classes-root name.
std::string_view hiveName(Hive hive)
{
    return hive == Hive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_CLASSES_ROOT";
}

// Both helpers are const so that lookups can record their outcome, which requires m_error to be
// writable from const methods.
bool Tree::fail(std::string message) const
{
    m_error = std::move(message);
    return false;
}

bool Tree::succeed() const
{
    m_error.clear();
    return true;
}

// Walks one child per name, starting from m_roots indexed by the hive's enum value. Success does
// not clear m_error, so the public callers call succeed themselves.
const Tree::Node* Tree::find(Hive hive, std::string_view key) const
{
    std::string error;
    const auto names = splitKey(key, &error, nullptr);
    if (!names) {
        fail(std::move(error));
        return nullptr;
    }
    const Node* node = &m_roots[static_cast<int>(hive)];
    for (std::string_view name : *names) {
        const auto it = node->children.find(fold(name));
        if (it == node->children.end()) {
            fail("no key " + keyText(hive, key));
            return nullptr;
        }
        node = &it->second;
    }
    return node;
}

// Creates each missing level, so creating A\B\C also creates A and A\B. An existing node keeps its
// stored spelling, and a new one takes the spelling given here. The fault pointer carries
// splitKey's fault back to parse.
Tree::Node* Tree::findOrCreate(Hive hive, std::string_view key, ParseError::Fault* fault)
{
    std::string error;
    const auto names = splitKey(key, &error, fault);
    if (!names) {
        fail(std::move(error));
        return nullptr;
    }
    Node* node = &m_roots[static_cast<int>(hive)];
    for (std::string_view name : *names) {
        auto [it, inserted] = node->children.try_emplace(fold(name));
        if (inserted)
            it->second.name = std::string(name);
        node = &it->second;
    }
    return node;
}

// When the key is missing, the failure message comes from find; otherwise a missing value is named
// here.
const Tree::Value* Tree::findValue(Hive hive, std::string_view key, std::string_view name) const
{
    const Node* node = find(hive, key);
    if (!node)
        return nullptr;
    const auto it = node->values.find(fold(name));
    if (it == node->values.end()) {
        fail("no " + valueLabel(name) + " in " + keyText(hive, key));
        return nullptr;
    }
    return &it->second;
}

// Succeeds only when the stored alternative is T. Because the variant holds only text or a 32-bit
// number, a mismatch fails with a message naming the kind actually stored.
template<class T>
std::optional<T> Tree::getTyped(Hive hive, std::string_view key, std::string_view name) const
{
    const Value* value = findValue(hive, key, name);
    if (!value)
        return std::nullopt;
    if (const auto* data = std::get_if<T>(&value->data)) {
        succeed();
        return *data;
    }
    fail(valueLabel(name) + " in " + keyText(hive, key)
         + (std::is_same_v<T, std::string> ? " is a number, not a text" : " is a text, not a number"));
    return std::nullopt;
}

std::optional<std::string> Tree::getString(Hive hive, std::string_view key, std::string_view name) const
{
    return getTyped<std::string>(hive, key, name);
}

std::optional<std::uint32_t> Tree::getNumber(Hive hive, std::string_view key, std::string_view name) const
{
    return getTyped<std::uint32_t>(hive, key, name);
}

bool Tree::setValue(Hive hive, std::string_view key, std::string_view name,
                    std::variant<std::string, std::uint32_t> data)
{
    // Value names are checked only for UTF-8, so control characters and backslashes are allowed,
    // unlike in key names. An empty name sets the default value.
    if (!isValidUtf8(name))
        return fail("invalid value name: not UTF-8");
    // Missing keys along the path are created first.
    Node* node = findOrCreate(hive, key);
    if (!node)
        return false;
    // Setting an existing value under a differently cased name keeps the first spelling and
    // replaces only the data, which may also change kind.
    auto [it, inserted] = node->values.try_emplace(fold(name));
    if (inserted)
        it->second.name = std::string(name);
    it->second.data = std::move(data);
    return succeed();
}

bool Tree::setString(Hive hive, std::string_view key, std::string_view name, std::string_view value)
{
    return setValue(hive, key, name, std::string(value));
}

bool Tree::setNumber(Hive hive, std::string_view key, std::string_view name, std::uint32_t value)
{
    return setValue(hive, key, name, value);
}

bool Tree::deleteValue(Hive hive, std::string_view key, std::string_view name)
{
    // findValue sets the failure message; the second lookup below cannot fail, since the key was
    // just found.
    if (!findValue(hive, key, name))
        return false;
    const_cast<Node*>(find(hive, key))->values.erase(fold(name));
    return succeed();
}

bool Tree::deleteKey(Hive hive, std::string_view key)
{
    // The hive root is not a child of any node, so it is refused.
    if (key.empty())
        return fail("the root of " + std::string(hiveName(hive)) + " cannot be deleted");
    if (!find(hive, key))
        return false;
    // Splits at the last backslash: A\B\C removes child C of A\B, and a single name A is removed
    // from the hive root. Erasing the map entry drops the whole subtree with it.
    const std::size_t cut = key.rfind('\\');
    const std::string_view parentKey = cut == std::string_view::npos ? std::string_view() : key.substr(0, cut);
    const std::string_view name = cut == std::string_view::npos ? key : key.substr(cut + 1);
    const_cast<Node*>(find(hive, parentKey))->children.erase(fold(name));
    return succeed();
}

bool Tree::createKey(Hive hive, std::string_view key)
{
    // Creating an existing key succeeds without change.
    return findOrCreate(hive, key) ? succeed() : false;
}

bool Tree::keyExists(Hive hive, std::string_view key) const
{
    return find(hive, key) ? succeed() : false;
}

std::optional<std::vector<std::string>> Tree::subKeys(Hive hive, std::string_view key) const
{
    const Node* node = find(hive, key);
    if (!node)
        return std::nullopt;
    // An existing key with no subkeys gives an empty vector, not nullopt.
    succeed();
    return storedNames(node->children);
}

std::optional<std::vector<std::string>> Tree::valueNames(Hive hive, std::string_view key) const
{
    const Node* node = find(hive, key);
    if (!node)
        return std::nullopt;
    succeed();
    return storedNames(node->values);
}

// Compares both hives' nodes, taking index 0 as the current-user hive and 1 as classes root, as
// toText does.
bool Tree::operator==(const Tree& other) const
{
    return m_roots[0] == other.m_roots[0] && m_roots[1] == other.m_roots[1];
}

std::string Tree::toText() const
{
    std::string out = "; TarselSA per-user registry (UTF-8)\n";
    // Recursive, so each child's header extends its parent's; for trees built through splitKey the
    // depth is bounded by kMaxKeyDepth.
    std::function<void(const Node&, const std::string&, bool)> writeNode =
        [&](const Node& node, const std::string& header, bool isRoot) {
            // A hive root gets a header only when it holds values, but every other key gets one
            // even when empty, so empty keys survive a round trip through parse.
            if (!isRoot || !node.values.empty()) {
                out += "\n[" + header + "]\n";
                // Values and children are written in their maps' iteration order, using each
                // stored spelling rather than the folded key.
                for (const auto& [folded, value] : node.values) {
                    if (value.name.empty())
                        out += '@';
                    else
                        appendQuoted(out, value.name);
                    out += '=';
                    if (const auto* text = std::get_if<std::string>(&value.data)) {
                        appendQuoted(out, *text);
                    } else {
                        char buf[16];
                        // Eight zero-padded hex digits, so 255 is written as dword:000000ff,
                        // within the one to eight digits that parse accepts.
                        std::snprintf(buf, sizeof buf, "dword:%08x",
                                      static_cast<unsigned>(std::get<std::uint32_t>(value.data)));
                        out += buf;
                    }
                    out += '\n';
                }
            }
            for (const auto& [folded, child] : node.children)
                writeNode(child, header + '\\' + child.name, false);
        };
    writeNode(m_roots[0], std::string(hiveName(Hive::CurrentUser)), true);
    writeNode(m_roots[1], std::string(hiveName(Hive::ClassesRoot)), true);
    return out;
}

// Reads the text line by line into a fresh Tree and stops at the first bad line. On failure,
// error, when not null, receives the fault, an optional subject and that line's number.
std::optional<Tree> Tree::parse(std::string_view text, ParseError* error)
{
    Tree tree;
    using Fault = ParseError::Fault;
    Node* current = nullptr;
    ParseError problem;
    bool bad = false;
    // Records the fault. Every caller breaks out of the loop right after, so lineNo still points
    // at the offending line.
    const auto refuse = [&](Fault fault, std::string subject = {}) {
        problem.fault = fault;
        problem.subject = std::move(subject);
        bad = true;
    };
    // A leading three-byte marker is dropped before the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    std::size_t lineNo = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++lineNo;
        // A line ends at LF, CR LF or CR: a CR never stays in a name or a value.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // For "a" CR LF "b", end is 1 and start becomes 2, then 3, so CR LF counts as one line and
        // lineNo stays right.
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;

        // Blanks around the line are removed first, so a comment may be indented.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;

        if (line.front() == '[') {
            if (line.size() < 2 || line.back() != ']') {
                refuse(Fault::SectionNotClosed);
                break;
            }
            // Header [HIVE\path]: the hive is matched without ASCII case and the rest is a key
            // path, while [HIVE] alone selects the hive root.
            const std::string_view inner = line.substr(1, line.size() - 2);
            const std::size_t cut = inner.find('\\');
            const std::string_view hiveText = inner.substr(0, cut);
            const std::string_view key =
                cut == std::string_view::npos ? std::string_view() : inner.substr(cut + 1);
            Hive hive;
            if (equalsIgnoringAsciiCase(hiveText, hiveName(Hive::CurrentUser))) {
                hive = Hive::CurrentUser;
            } else if (equalsIgnoringAsciiCase(hiveText, hiveName(Hive::ClassesRoot))) {
                hive = Hive::ClassesRoot;
            } else {
                refuse(Fault::UnknownHive, std::string(hiveText));
                break;
            }
            // A trailing backslash with nothing after it, as in [HKEY_CURRENT_USER\], is refused
            // here, because splitKey would treat the empty path as the root.
            if (cut != std::string_view::npos && key.empty()) {
                refuse(Fault::EmptyKeyName);
                break;
            }
            Fault fault = Fault::EmptyKeyName;
            // A repeated header returns the existing node, so values from both sections land in
            // one key.
            current = tree.findOrCreate(hive, key, &fault);
            if (!current) {
                refuse(fault);
                break;
            }
            continue;
        }

        if (line.front() != '"' && line.front() != '@') {
            refuse(Fault::UnrecognisedLine);
            break;
        }
        if (!current) {
            refuse(Fault::ValueBeforeSection);
            break;
        }
        std::size_t pos = 0;
        std::string name;
        // @ names the default value and leaves name empty; a quoted empty name "" selects the same
        // value.
        if (line.front() == '@') {
            pos = 1;
        } else if (!parseQuoted(line, pos, name, problem)) {
            bad = true;
            break;
        }
        // Escapes can put any byte into the name, so UTF-8 is checked after unescaping.
        if (!isValidUtf8(name)) {
            refuse(Fault::ValueNameNotUtf8);
            break;
        }
        skipBlanks(line, pos);
        if (pos >= line.size() || line[pos] != '=') {
            refuse(Fault::EqualsExpected);
            break;
        }
        ++pos;
        skipBlanks(line, pos);
        Value value;
        value.name = name;
        if (pos < line.size() && line[pos] == '"') {
            std::string data;
            if (!parseQuoted(line, pos, data, problem)) {
                bad = true;
                break;
            }
            value.data = std::move(data);
        } else if (equalsIgnoringAsciiCase(line.substr(pos, 6), "dword:")) {
            pos += 6;
            std::uint32_t number = 0;
            std::size_t digits = 0;
            while (pos < line.size() && hexDigit(line[pos]) >= 0) {
                number = number * 16 + static_cast<std::uint32_t>(hexDigit(line[pos]));
                ++pos;
                ++digits;
            }
            // One to eight digits keep the value within 32 bits: dword:ffffffff is 4294967295, and
            // a ninth digit is refused.
            if (digits == 0 || digits > 8) {
                refuse(Fault::BadNumber);
                break;
            }
            value.data = number;
        } else {
            refuse(Fault::ValueExpected);
            break;
        }
        skipBlanks(line, pos);
        if (pos != line.size()) {
            refuse(Fault::TextAfterValue);
            break;
        }
        // Duplicates are judged on folded names, so "A" and "a" in one key clash, even across two
        // headers for the same key.
        auto [it, inserted] = current->values.try_emplace(fold(name), std::move(value));
        if (!inserted) {
            refuse(Fault::ValueTwice, name);
            break;
        }
    }

    if (bad) {
        problem.line = lineNo;
        if (error)
            *error = std::move(problem);
        return std::nullopt;
    }
    tree.m_error.clear();
    return tree;
}

// Runs the same parse but reports a failure as the rendered, line-numbered message.
std::optional<Tree> Tree::parse(std::string_view text, std::string* error)
{
    ParseError problem;
    auto tree = parse(text, &problem);
    if (!tree && error)
        *error = problem.text();
    return tree;
}

// Replaces each control byte with \xNN; unlike appendQuoted, it adds no quotes and leaves
// backslashes, quotes and non-ASCII bytes as they are.
std::string escapeControls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isControl(c))
            appendHexEscape(out, c);
        else
            out += ch;
    }
    return out;
}

std::string ParseError::shownSubject() const
{
    // Counted in characters as shown: an escape is as long as it is written, and a cut never
    // splits a character or an escape.
    std::string shown;
    std::size_t characters = 0;
    // Example: a subject holding a, a tab byte and b shows as a\x09b and counts 1 + 4 + 1 = 6.
    for (std::size_t i = 0; i < subject.size();) {
        const std::size_t length = utf8Length(subject, i);
        const auto c = static_cast<unsigned char>(subject[i]);
        const bool escaped = length == 0 || isControl(c);
        std::string piece;
        if (escaped)
            appendHexEscape(piece, c);
        else
            piece = subject.substr(i, length);
        const std::size_t width = escaped ? piece.size() : 1;
        // When the next piece would pass kShownSubject, the text so far gets a trailing marker and
        // the rest is dropped.
        if (characters + width > kShownSubject)
            return shown + "\xE2\x80\xA6";
        shown += piece;
        characters += width;
        // A byte that starts no valid sequence is escaped alone, and the walk moves on by one
        // byte.
        i += length == 0 ? 1 : length;
    }
    return shown;
}

// Maps each fault to fixed wording; only UnknownHive, BadEscape and ValueTwice include the
// subject, shortened by shownSubject.
std::string ParseError::text() const
{
    std::string what;
    switch (fault) {
    case Fault::SectionNotClosed: what = "section header not closed by ']'"; break;
    case Fault::UnknownHive: what = "unknown hive \"" + shownSubject() + "\""; break;
    case Fault::EmptyKeyName: what = "invalid key path: empty key name"; break;
    case Fault::ControlInKeyName: what = "invalid key path: control character in a key name"; break;
    case Fault::KeyNameNotUtf8: what = "invalid key path: not UTF-8"; break;
    case Fault::KeyTooDeep: what = "invalid key path: more than " + std::to_string(kMaxKeyDepth) + " levels"; break;
    case Fault::UnrecognisedLine: what = "unrecognised line"; break;
    case Fault::ValueBeforeSection: what = "value before the first section header"; break;
    case Fault::BadEscape:
        // Only a bad \x gets the hint about hex digits.
        what = "bad escape \"" + shownSubject() + "\"" + (subject == "\\x" ? ": two hex digits expected" : "");
        break;
    case Fault::QuoteNotClosed: what = "quoted text not closed"; break;
    case Fault::ValueNameNotUtf8: what = "value name is not UTF-8"; break;
    case Fault::EqualsExpected: what = "'=' expected after the value name"; break;
    case Fault::BadNumber: what = "bad number: dword: needs one to eight hex digits"; break;
    case Fault::ValueExpected: what = "a quoted text or dword: expected after '='"; break;
    case Fault::TextAfterValue: what = "unexpected text after the value"; break;
    case Fault::ValueTwice: what = valueLabel(shownSubject()) + " given twice in one key"; break;
    }
    return "line " + std::to_string(line) + ": " + what;
}

}  // namespace platform::reg
