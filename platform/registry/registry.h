#pragma once
// Per-user registry: two hives of hierarchical keys holding typed values (text and 32-bit number).
//
// Keys are addressed by a path of names separated by backslashes, relative to a hive
// ("Software\\Brondal\\TarselSA\\Settings"); the empty path is the hive's root. A key name is not
// empty and holds no backslash and no control character; a path has at most 512 names (a deeper
// section makes the file damaged). Key and value names are valid UTF-8 and
// are compared without regard to case (Unicode case folding); a name keeps the spelling it was
// first written with. The default value of a key is the value with the empty name "".
// Writing a value creates the missing keys on its path.
//
// Storage: one UTF-8 text file per user holding both hives, at $TARSELSA_REGISTRY when set,
// else ${XDG_CONFIG_HOME:-$HOME/.config}/TarselSA/registry.txt. Format:
//
//   ; comment (lines starting with ';' or '#'; blank lines are ignored)
//   [HKEY_CURRENT_USER\Software\Brondal\TarselSA\Settings]
//   "SerialPortNumber"=dword:00000003
//   "LastDocumentPath"="/home/user/Панель 1.tsl"
//   @="text of the default value"
//
// One section per key, headed by the hive name (HKEY_CURRENT_USER or HKEY_CLASSES_ROOT) and the
// key path; a section without values is an empty key. A section names its parents implicitly. A
// value line is a quoted name, or @ for the default value, then '=', then a quoted text or
// dword: and one to eight hex digits. Inside quotes: \\ \" \n \r \t and \xHH (one byte) are the
// escapes; a raw '"' or '\' is an error. Any other line is an error, and so is a value named
// twice in one key. Hand edits may indent lines, put blanks around '=', write the hive name and
// "dword:" in any case, and end lines with LF, CR LF or CR, mixed too (a raw CR inside quotes ends
// the line, leaving the quotes unclosed). The file is written with LF.
//
// Writes are atomic across threads and processes: under an exclusive flock on "<file>.lock" the
// file is re-read, changed, written to a temporary file in the same folder, synced and renamed
// over the old one. The temporary file is named ".<file>.XXXXXX"; both names are shortened where
// they would pass the longest name the folder's file system allows (pathconf, 255 bytes where it
// does not say; the lock's then ends in a hash of the file's name before ".lock"). A file whose
// own name passes that limit is refused with nothing made beside it. A path that is a symbolic
// link (or a chain of them, a dangling one too) is written through: the file it leads to is
// replaced in its own folder, under its own lock, and the links stay. Reads take the latest file content (the file is re-read when it changed). A
// file changed within the last two seconds may change again without its stamp showing it: then
// its bytes are compared with the cached ones, and parsed again only when they differ.
//
// A damaged file (unparseable line, bad escape, bad number, unreadable file, a path that is not a
// regular file) is reported with its path and line through lastError() and damage(), and once on
// standard error. Reads then see an empty registry; every write is refused (returns false, with
// the damage as its error even when the lock file cannot be had) and the file is left untouched, so that the user can repair it and lose nothing. A path that is a
// named pipe, a device or a folder is refused without being read, and opening it never blocks.
//
// No function throws; failures return false or std::nullopt and set lastError().
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <variant>
#include <vector>

namespace platform::reg {

enum class Hive { CurrentUser, ClassesRoot };

// Where and why a text cannot be read as a registry file.
struct ParseError {
    enum class Fault {
        SectionNotClosed,    // a '[' line without its ']'
        UnknownHive,         // subject: the hive as written
        EmptyKeyName,        // two backslashes in a row, or one at the end
        ControlInKeyName,
        KeyNameNotUtf8,
        KeyTooDeep,
        UnrecognisedLine,
        ValueBeforeSection,
        BadEscape,           // subject: the escape as written ("\q", "\x")
        QuoteNotClosed,
        ValueNameNotUtf8,
        EqualsExpected,      // after a value name
        BadNumber,           // dword: without one to eight hex digits
        ValueExpected,       // neither a quoted text nor dword: after '='
        TextAfterValue,
        ValueTwice,          // subject: the value name ("" for the default value)
    };
    std::size_t line = 0;  // from 1
    Fault fault = Fault::UnrecognisedLine;
    std::string subject;

    // "line <n>: <what is wrong>"
    std::string text() const;
    // The subject as a message quotes it: control characters and bytes that are not UTF-8
    // written as \xHH, and cut after kShownSubject characters as shown, an escape counting as
    // its four (a cut ends in "…"), so that it reads on one line and in full.
    std::string shownSubject() const;
    static constexpr std::size_t kShownSubject = 80;
};

// The text with every control character written as \xHH: what goes to standard error.
std::string escapeControls(std::string_view text);

// Why the registry file cannot be used.
struct Damage {
    enum class Kind { Unreadable, NotRegularFile, BadText };
    Kind kind = Kind::BadText;
    std::string file;
    int error = 0;        // Unreadable: the errno value
    ParseError parse;     // BadText: the first line that cannot be read
    std::string message;  // the whole report, as lastError() and standard error give it
};

// Tests: every folder allows names of at most `bytes` bytes (0: each folder's own limit again).
// Returns the previous setting.
std::size_t setNameLimitForTests(std::size_t bytes);

// "HKEY_CURRENT_USER" or "HKEY_CLASSES_ROOT".
std::string_view hiveName(Hive hive);

// The in-memory registry: the same operations as Registry, without I/O and without locking.
class Tree {
public:
    std::optional<std::string> getString(Hive hive, std::string_view key, std::string_view name) const;
    std::optional<std::uint32_t> getNumber(Hive hive, std::string_view key, std::string_view name) const;
    bool setString(Hive hive, std::string_view key, std::string_view name, std::string_view value);
    bool setNumber(Hive hive, std::string_view key, std::string_view name, std::uint32_t value);
    bool deleteValue(Hive hive, std::string_view key, std::string_view name);
    bool deleteKey(Hive hive, std::string_view key);  // the key and everything below it
    bool createKey(Hive hive, std::string_view key);  // true also when it exists already
    bool keyExists(Hive hive, std::string_view key) const;
    // Names in their stored spelling, ordered without regard to case; nullopt for a missing key.
    std::optional<std::vector<std::string>> subKeys(Hive hive, std::string_view key) const;
    std::optional<std::vector<std::string>> valueNames(Hive hive, std::string_view key) const;

    // Message of the last failed operation on this tree; empty after a success.
    const std::string& lastError() const { return m_error; }

    // The file form. parse() fills *error and returns nullopt on bad text.
    std::string toText() const;
    static std::optional<Tree> parse(std::string_view text, ParseError* error);
    static std::optional<Tree> parse(std::string_view text, std::string* error);  // "line <n>: <what>"

    bool operator==(const Tree& other) const;

private:
    friend class Registry;

    struct Value {
        std::string name;
        std::variant<std::string, std::uint32_t> data;
        bool operator==(const Value&) const = default;
    };
    struct Node {
        std::string name;
        std::map<std::string, Node> children;  // by folded name
        std::map<std::string, Value> values;   // by folded name
        bool operator==(const Node&) const = default;
    };

    const Node* find(Hive hive, std::string_view key) const;
    Node* findOrCreate(Hive hive, std::string_view key, ParseError::Fault* fault = nullptr);
    const Value* findValue(Hive hive, std::string_view key, std::string_view name) const;
    template<class T>
    std::optional<T> getTyped(Hive hive, std::string_view key, std::string_view name) const;
    bool setValue(Hive hive, std::string_view key, std::string_view name,
                  std::variant<std::string, std::uint32_t> data);
    bool fail(std::string message) const;
    bool succeed() const;

    Node m_roots[2];
    mutable std::string m_error;
};

// The process-wide registry backed by the user's file.
class Registry {
public:
    static Registry& instance();

    std::optional<std::string> getString(Hive hive, std::string_view key, std::string_view name);
    std::optional<std::uint32_t> getNumber(Hive hive, std::string_view key, std::string_view name);
    bool setString(Hive hive, std::string_view key, std::string_view name, std::string_view value);
    bool setNumber(Hive hive, std::string_view key, std::string_view name, std::uint32_t value);
    bool deleteValue(Hive hive, std::string_view key, std::string_view name);
    bool deleteKey(Hive hive, std::string_view key);
    bool createKey(Hive hive, std::string_view key);
    bool keyExists(Hive hive, std::string_view key);
    std::optional<std::vector<std::string>> subKeys(Hive hive, std::string_view key);
    std::optional<std::vector<std::string>> valueNames(Hive hive, std::string_view key);

    // Runs edit on the current content under the file lock and writes the result as one change.
    // edit returning false (or throwing) cancels: nothing is written. The edit must work on the
    // Tree it is given; calling the Registry from inside it fails.
    bool transaction(const std::function<bool(Tree&)>& edit);

    // Message of the calling thread's last failed Registry call; empty after a success.
    std::string lastError() const;
    // Message of the calling thread's first refused write since clearWriteFailure(), kept when
    // later calls succeed: why a registration that undid its steps failed. Empty when none.
    std::string writeFailure() const;
    void clearWriteFailure();

    // The file in use.
    std::string path();

    // What makes the file in use unusable, read now; nullopt when it reads (a missing file reads
    // as empty).
    std::optional<Damage> damage();

    // Forgets the cached content and evaluates the file path again (after TARSELSA_REGISTRY changed).
    void reset();

private:
    Registry() = default;

    struct Stamp {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        long long mtimeNs = 0;
        long long ctimeNs = 0;
        bool operator==(const Stamp&) const = default;
        static Stamp of(const struct ::stat& st);
    };
    struct Loaded {
        Tree tree;
        std::string text;    // the file's bytes the tree was parsed from (or written as)
        std::optional<Damage> damage;  // none when the file was read and parsed
        Stamp stamp;
        bool racy = true;  // changed too recently for the stamp to prove it unchanged later
    };

    template<class R>
    R read(const std::function<R(const Tree&)>& op);
    bool write(const std::function<bool(Tree&)>& edit, bool userTransaction);
    bool writeFile(const std::function<bool(Tree&)>& edit, bool userTransaction);
    const std::string& filePath();
    void refresh();
    // The recently changed file still holds the cached bytes (and its stamp).
    bool stillTheSameText(const std::string& file);
    Loaded load(const std::string& file);
    // Opens the file for reading without waiting on a pipe or a device; -1 with errno set.
    static int openForReading(const std::string& file);
    // Reads the file's bytes; false when it cannot be read as a regular file.
    static bool readText(int fd, std::string* text);
    void reportDamage(const Loaded& loaded);

    std::mutex m_mutex;
    std::string m_path;
    bool m_cacheValid = false;
    Loaded m_cache;
    std::string m_reported;  // the damage last printed to standard error
};

}  // namespace platform::reg
