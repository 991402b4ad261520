/*
 * GoogleTest cases for the registry and its in-memory Tree. Most run in the RegistryTest fixture,
 * whose ScopedTestRegistry member gives the shared Registry singleton a fresh file in a private
 * folder for each test. Others build their own ScopedTestRegistry, one per loop pass where a case
 * needs a clean folder. The helpers readFile and writeFile touch the file directly, so a test can
 * check the exact bytes the registry wrote, plant hand-made or damaged text, and prove that a
 * refused write left the file as it was. After changing TARSELSA_REGISTRY a test calls reset(), so
 * that the registry evaluates its path again.
 */
#include "platform/registry/registry.h"
#include "platform/registry/testregistry.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::reg;

namespace {

constexpr auto CU = Hive::CurrentUser;
constexpr auto CR = Hive::ClassesRoot;
const char* const kApp = "Software\\Brondal\\TarselSA";

// Reads the whole file in binary mode, so CR bytes and bytes that are not UTF-8 compare exactly; a
// missing file reads as an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Truncates and rewrites the file in place rather than renaming a new one over it, in binary so
// line ends stay as given; the stream closes at the end of the statement, so the bytes are written
// out before the next call.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Members are built in order and destroyed in reverse, so scoped has pointed the registry at the
// test's own file before the body runs, and restores the previous path and resets the registry
// after it.
class RegistryTest : public ::testing::Test {
protected:
    Registry& reg = Registry::instance();
    ScopedTestRegistry scoped;
};

TEST_F(RegistryTest, ValuesPersistAcrossReloadInAReadableFile)
{
    EXPECT_EQ(reg.path(), scoped.path());
    ASSERT_TRUE(reg.setNumber(CU, "Software\\Brondal\\TarselSA\\Settings", "SerialPortNumber", 3));
    ASSERT_TRUE(reg.setNumber(CU, "Software\\Brondal\\TarselSA\\Settings", "Big", 0xFFFFFFFFu));
    ASSERT_TRUE(reg.setString(CR, "ParamVault.ParamVault", "", "ParamVault Class"));
    ASSERT_TRUE(reg.createKey(CR, "CLSID\\{57040AC6-4E1C-4161-9CED-56F67E15B9C2}\\Programmable"));

    const std::string text = readFile(scoped.path());
    // Inside a section values are ordered by folded name, so "Big" comes before
    // "SerialPortNumber"; numbers are written as eight lowercase hex digits, ffffffff for
    // 0xFFFFFFFF and 00000003 for 3.
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Brondal\\TarselSA\\Settings]\n"
                        "\"Big\"=dword:ffffffff\n\"SerialPortNumber\"=dword:00000003\n"),
              std::string::npos)
        << text;
    // The default value is written with @ in place of a quoted name.
    EXPECT_NE(text.find("[HKEY_CLASSES_ROOT\\ParamVault.ParamVault]\n@=\"ParamVault Class\"\n"), std::string::npos)
        << text;

    // Dropping the cache makes the reads below parse the file written above instead of answering
    // from memory.
    reg.reset();
    EXPECT_EQ(reg.getNumber(CU, "Software\\Brondal\\TarselSA\\Settings", "SerialPortNumber"), 3u);
    EXPECT_EQ(reg.getNumber(CU, "Software\\Brondal\\TarselSA\\Settings", "Big"), 0xFFFFFFFFu);
    EXPECT_EQ(reg.getString(CR, "ParamVault.ParamVault", ""), "ParamVault Class");
    EXPECT_TRUE(reg.keyExists(CR, "CLSID\\{57040AC6-4E1C-4161-9CED-56F67E15B9C2}\\Programmable"));
    EXPECT_FALSE(reg.keyExists(CU, "CLSID"));  // hives are separate
    EXPECT_EQ(reg.subKeys(CR, "CLSID\\{57040AC6-4E1C-4161-9CED-56F67E15B9C2}"),
              std::vector<std::string>{"Programmable"});
    // A key made by createKey with no values lists as an empty vector; nullopt is kept for a
    // missing key.
    EXPECT_EQ(reg.valueNames(CR, "CLSID\\{57040AC6-4E1C-4161-9CED-56F67E15B9C2}\\Programmable"),
              std::vector<std::string>{});
}

TEST_F(RegistryTest, MissingFileReadsAsEmptyAndMissesAreReported)
{
    // A miss is nullopt with a reason in lastError; with no file, every key except the roots is
    // missing.
    EXPECT_FALSE(reg.getString(CU, kApp, "x"));
    EXPECT_NE(reg.lastError().find("no key"), std::string::npos);
    EXPECT_FALSE(reg.subKeys(CU, kApp));
    // The empty path names the hive's root, which exists even without a file.
    EXPECT_TRUE(reg.keyExists(CU, ""));
    // Reads alone never create the file.
    EXPECT_FALSE(std::filesystem::exists(scoped.path()));

    ASSERT_TRUE(reg.setString(CU, kApp, "Text", "5"));
    EXPECT_FALSE(reg.getNumber(CU, kApp, "Text"));  // no coercion between types
    // The message names the type the value is stored as.
    EXPECT_NE(reg.lastError().find("is a text"), std::string::npos);
    EXPECT_FALSE(reg.getString(CU, kApp, "Other"));
    EXPECT_FALSE(reg.deleteValue(CU, kApp, "Other"));
    EXPECT_TRUE(reg.getString(CU, kApp, "Text"));
    // The successful read clears the message left by the failed deleteValue.
    EXPECT_EQ(reg.lastError(), "");
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    // The first write fixes the spellings "Settings" and "LoadLastFileFlag"; the two writes after
    // it reach the same key and value through other spellings.
    ASSERT_TRUE(reg.setNumber(CU, "Software\\Brondal\\TarselSA\\Settings", "LoadLastFileFlag", 1));
    ASSERT_TRUE(reg.setString(CU, "SOFTWARE\\brondal\\TarselSA\\SETTINGS", "LastDocumentPath", "/a.tsl"));
    // Overwrites the value with 0 but keeps its stored name.
    ASSERT_TRUE(reg.setNumber(CU, "Software\\Brondal\\TarselSA\\settings", "LOADLASTFILEFLAG", 0));

    EXPECT_EQ(reg.subKeys(CU, kApp), std::vector<std::string>{"Settings"});
    // Ordered by folded name: "lastdocumentpath" sorts before "loadlastfileflag" at their second
    // letter.
    EXPECT_EQ(reg.valueNames(CU, "software\\brondal\\tarselsa\\settings"),
              (std::vector<std::string>{"LastDocumentPath", "LoadLastFileFlag"}));
    EXPECT_EQ(reg.getNumber(CU, "Software\\Brondal\\TarselSA\\SETTINGS", "loadlastfileflag"), 0u);
    EXPECT_EQ(reg.getString(CU, "Software\\Brondal\\TarselSA\\Settings", "lastdocumentpath"), "/a.tsl");

    // Unicode-aware folding.
    ASSERT_TRUE(reg.setString(CU, "Ключ\\Ärger", "Имя", "1"));
    EXPECT_EQ(reg.getString(CU, "КЛЮЧ\\äRGER", "иМЯ"), "1");
    // Roots are ordered by the bytes of their folded names; the UTF-8 bytes of Cyrillic letters
    // lie above every ASCII letter, so "Software" comes first.
    EXPECT_EQ(reg.subKeys(CU, ""), (std::vector<std::string>{"Software", "Ключ"}));
}

TEST_F(RegistryTest, DefaultValueHasTheEmptyName)
{
    const std::string key = "CLSID\\{57040AC6-4E1C-4161-9CED-56F67E15B9C2}\\InprocServer32";
    ASSERT_TRUE(reg.setString(CR, key, "", "/usr/lib/tarselsa/libparamvault.so"));
    ASSERT_TRUE(reg.setString(CR, key, "ThreadingModel", "Apartment"));
    // A value named "@" is an ordinary name, kept apart from the default value.
    ASSERT_TRUE(reg.setString(CR, key, "@", "a value named @"));
    reg.reset();
    EXPECT_EQ(reg.getString(CR, key, ""), "/usr/lib/tarselsa/libparamvault.so");
    EXPECT_EQ(reg.getString(CR, key, "@"), "a value named @");
    // The empty name sorts first, and '@' (0x40) comes before the 't' of the folded
    // "threadingmodel".
    EXPECT_EQ(reg.valueNames(CR, key), (std::vector<std::string>{"", "@", "ThreadingModel"}));
    // Deleting the default value leaves the key and its other values.
    ASSERT_TRUE(reg.deleteValue(CR, key, ""));
    EXPECT_FALSE(reg.getString(CR, key, ""));
    EXPECT_EQ(reg.getString(CR, key, "ThreadingModel"), "Apartment");
}

TEST_F(RegistryTest, DeleteKeyRemovesEverythingBelow)
{
    // A sibling branch that must survive the delete below.
    ASSERT_TRUE(reg.setString(CR, "Component Categories\\{CAT}", "400", "Device components"));
    ASSERT_TRUE(reg.setString(CR, "CLSID\\{A}\\Implemented Categories\\{CAT}", "", ""));
    ASSERT_TRUE(reg.setString(CR, "CLSID\\{A}\\InprocServer32", "", "/m.so"));
    ASSERT_TRUE(reg.setString(CR, "CLSID\\{A}", "", "A Class"));
    ASSERT_TRUE(reg.createKey(CR, "CLSID\\{B}"));

    // The path matches without regard to case; everything under CLSID\{A} goes, values and subkeys
    // alike.
    ASSERT_TRUE(reg.deleteKey(CR, "clsid\\{a}"));
    EXPECT_FALSE(reg.keyExists(CR, "CLSID\\{A}"));
    EXPECT_FALSE(reg.keyExists(CR, "CLSID\\{A}\\Implemented Categories\\{CAT}"));
    EXPECT_EQ(reg.subKeys(CR, "CLSID"), std::vector<std::string>{"{B}"});
    EXPECT_EQ(reg.getString(CR, "Component Categories\\{CAT}", "400"), "Device components");

    // A key made again starts empty.
    ASSERT_TRUE(reg.createKey(CR, "CLSID\\{A}"));
    // createKey on a deleted path gives a fresh node with no subkeys and no default value.
    EXPECT_EQ(reg.subKeys(CR, "CLSID\\{A}"), std::vector<std::string>{});
    EXPECT_FALSE(reg.getString(CR, "CLSID\\{A}", ""));

    // Deleting a missing key fails.
    EXPECT_FALSE(reg.deleteKey(CR, "CLSID\\{missing}"));
    EXPECT_FALSE(reg.deleteKey(CR, ""));  // a hive's root stays
    EXPECT_TRUE(reg.keyExists(CR, "CLSID\\{B}"));
}

TEST_F(RegistryTest, InvalidKeyPathsAreRefused)
{
    // Each path breaks a rule for key names: an empty name inside, a leading or trailing
    // backslash, a control character, or a byte that is not UTF-8.
    for (const char* key : {"a\\\\b", "\\a", "a\\", "a\x01" "b", "a\nb", "\xff"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(reg.setString(CU, key, "v", "x"));
        EXPECT_NE(reg.lastError().find("invalid key path"), std::string::npos) << reg.lastError();
        // createKey and keyExists apply the same check as writes.
        EXPECT_FALSE(reg.createKey(CU, key));
        EXPECT_FALSE(reg.keyExists(CU, key));
    }
    EXPECT_FALSE(reg.setString(CU, "a", "\xc3", "x"));  // value name not UTF-8
    // None of the refused calls created the file.
    EXPECT_FALSE(std::filesystem::exists(scoped.path()));

    // Nesting is limited: 512 names pass, one more is refused.
    std::string deep = "k";
    // "k" plus 511 more "\k" gives exactly 512 names.
    for (int i = 1; i < 512; ++i)
        deep += "\\k";
    EXPECT_TRUE(reg.createKey(CU, deep));
    // The 513th name is refused.
    EXPECT_FALSE(reg.createKey(CU, deep + "\\k"));
    EXPECT_NE(reg.lastError().find("invalid key path"), std::string::npos) << reg.lastError();
}

TEST_F(RegistryTest, DeeplyNestedSectionIsDamageNotACrash)
{
    // Keys are written, compared and freed recursively: a hand-made nesting this deep overflowed
    // the stack on the next write.
    std::string text = "[HKEY_CURRENT_USER";
    for (int i = 0; i < 100000; ++i)
        text += "\\a";
    text += "]\n\"x\"=\"y\"\n";
    writeFile(scoped.path(), text);
    // The damage refuses the write, and the file stays byte for byte.
    EXPECT_FALSE(reg.setString(CU, kApp, "v", "x"));
    EXPECT_NE(reg.lastError().find("line 1: invalid key path"), std::string::npos) << reg.lastError().substr(0, 300);
    EXPECT_EQ(readFile(scoped.path()), text);
}

TEST_F(RegistryTest, SpecialCharactersRoundTrip)
{
    // Names and values with quotes, backslashes, line ends, control bytes including NUL, Cyrillic,
    // trailing blanks, and a default value that looks like a section with a value: each must be
    // escaped when written and come back unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"quote\"name", "say \"hi\""},
        {"back\\slash", "C:\\dir\\file \\\\ \\n"},
        {"lines", "one\ntwo\r\nthree\tend"},
        {"control", std::string("nul\0soh\x01" "del\x7f", 11)},
        {"Путь", "Файл \"Tarsel-SA\" Вер. 3 ё"},
        {"trailing", "spaces and = signs  "},
        {"", "[HKEY_CURRENT_USER\\x]\n\"a\"=dword:1"},
    };
    // Key names may hold a space and ']', and the section header carries them as written.
    const std::string key = "Кириллица\\with space ]\\x";
    for (const auto& [name, value] : cases)
        ASSERT_TRUE(reg.setString(CU, key, name, value)) << reg.lastError();

    const std::string text = readFile(scoped.path());
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Кириллица\\with space ]\\x]"), std::string::npos) << text;
    // A '"' inside quotes is written as \" while Cyrillic letters stay raw UTF-8.
    EXPECT_NE(text.find("\"Путь\"=\"Файл \\\"Tarsel-SA\\\" Вер. 3 ё\""), std::string::npos) << text;

    reg.reset();
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(reg.getString(CU, key, name), value);
    }
    EXPECT_EQ(reg.subKeys(CU, "Кириллица"), std::vector<std::string>{"with space ]"});
    // Seven distinct names, the empty default one among them.
    EXPECT_EQ(reg.valueNames(CU, key)->size(), cases.size());
}

TEST(RegistryTreeTest, HandWrittenFileIsAccepted)
{
    // A file as an editor may leave it: a UTF-8 byte order mark, comments with CR LF ends, a blank
    // line, an indented lower-case hive name with blanks after ']', blanks around '=', upper-case
    // DWORD, a bare root section, no final line end, and a second section naming Software\Brondal
    // in other case, which merges into the first.
    const std::string text = "\xEF\xBB\xBF; edited by hand\r\n"
                             "# another comment\r\n"
                             "\r\n"
                             "  [hkey_current_user\\Software\\Brondal]  \r\n"
                             "\"N\" = DWORD:2A\r\n"
                             "@ = \"x\\x41\"\r\n"
                             "[HKEY_CURRENT_USER]\n"
                             "\"RootValue\"=dword:0\n"
                             "[HKEY_CURRENT_USER\\Software\\BRONDAL]\n"
                             "\"M\"=\"merged\"";
    std::string error;
    const auto tree = Tree::parse(text, &error);
    ASSERT_TRUE(tree) << error;
    // 2A is 42 in hex; the value name matches in lower case.
    EXPECT_EQ(tree->getNumber(CU, "Software\\Brondal", "n"), 42u);
    EXPECT_EQ(tree->getString(CU, "Software\\Brondal", ""), "xA");
    // "M" came from the second section for the same key.
    EXPECT_EQ(tree->getString(CU, "Software\\Brondal", "M"), "merged");
    // A section with only the hive name is the root, path "".
    EXPECT_EQ(tree->getNumber(CU, "", "RootValue"), 0u);

    // What toText writes is accepted by parse and gives back an equal tree.
    const auto again = Tree::parse(tree->toText(), &error);
    ASSERT_TRUE(again) << error;
    EXPECT_TRUE(*again == *tree);
}

// The file as the program writes it (a comment first), with its line ends changed by an editor
// or a copy: every line end reads alike, so nothing is lost and no CR stays in a name or value.
TEST_F(RegistryTest, FileReadsWhateverItsLineEnds)
{
    const std::string settings = "Software\\Brondal\\TarselSA\\Settings";
    Tree tree;
    tree.setNumber(CU, settings, "SerialPortNumber", 3);
    tree.setString(CU, settings, "LastDocumentPath", "/home/user/Панель 1.tsl");
    tree.setString(CU, "Software\\Brondal\\TarselSA\\Ports", "COM3", "/dev/ttyUSB1");
    tree.setString(CR, "CLSID\\{57040AC6-4E1C-4161-9CED-56F67E15B9C2}\\InprocServer32", "", "/usr/lib/m.so");
    // The toText output has LF ends; its first line is a comment, so the first replaced end
    // follows a comment line.
    const std::string lf = tree.toText();
    ASSERT_EQ(lf.front(), ';');
    // Each LF of the written file replaced by the ends in turn.
    const auto withEnds = [&](std::vector<std::string> ends) {
        std::string text;
        std::size_t n = 0;
        // n counts LFs, so the ends rotate: with the mixed list the first LF becomes CR, the
        // second stays LF, the third becomes CR LF, the fourth CR, and the fifth starts over with
        // CR.
        for (char c : lf)
            text += c == '\n' ? ends[n++ % ends.size()] : std::string(1, c);
        return text;
    };
    // "CR CR LF" gives each line an extra empty line after it, which is ignored.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"LF", lf},
        {"CR LF", withEnds({"\r\n"})},
        {"CR", withEnds({"\r"})},
        {"CR CR LF", withEnds({"\r\r\n"})},
        {"mixed", withEnds({"\r", "\n", "\r\n", "\r"})},
        {"CR after blanks, no final line end", [&] {
             std::string text = withEnds({" \t\r"});
             // Every line ends in a blank, a tab and CR; dropping the last three bytes leaves no
             // final line end.
             text.resize(text.size() - 3);
             return text;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto parsed = Tree::parse(c.text, &error);
        ASSERT_TRUE(parsed) << error;
        // Equality with the tree built in memory shows that no CR stayed in a name or value.
        EXPECT_TRUE(*parsed == tree) << parsed->toText();

        // Through the file: read, then changed by the program, with nothing lost.
        writeFile(scoped.path(), c.text);
        // The file was replaced behind the registry; reset makes it read from the new text.
        reg.reset();
        EXPECT_EQ(reg.getString(CU, "Software\\Brondal\\TarselSA\\Ports", "COM3"), "/dev/ttyUSB1");
        EXPECT_EQ(reg.getNumber(CU, settings, "SerialPortNumber"), 3u);
        ASSERT_TRUE(reg.setNumber(CU, settings, "LoadLastFileFlag", 1)) << reg.lastError();
        Tree expected = tree;
        expected.setNumber(CU, settings, "LoadLastFileFlag", 1);
        // The rewrite is exactly toText of the edited tree: every line end became LF and nothing
        // else changed.
        EXPECT_EQ(readFile(scoped.path()), expected.toText());
    }
}

// One damaged file: its text, the line the report must name, and words the report must contain.
struct DamagedText {
    const char* text;
    int line;
    const char* what;
};

TEST_F(RegistryTest, DamagedFileIsReportedAndNeverOverwritten)
{
    const DamagedText cases[] = {
        {"[HKEY_CURRENT_USER\\A]\n\"v\"=\"bad \\q escape\"\n", 2, "bad escape"},
        {"[HKEY_CURRENT_USER\\A]\n\"v\"=\"x\\x4\"\n", 2, "bad escape"},
        {"[HKEY_CURRENT_USER\\A]\n\n\"v\"=dword:123456789\n", 3, "bad number"},
        {"[HKEY_CURRENT_USER\\A]\n\"v\"=dword:\n", 2, "bad number"},
        {"[HKEY_CURRENT_USER\\A]\n\"v\"=dword:12zz\n", 2, "unexpected text"},
        {"[HKEY_CURRENT_USER\\A]\n\"v\"=42\n", 2, "dword"},
        {"; ok\n[HKEY_CURRENT_USER\\A]\n\"v\"=\"not closed\n", 3, "not closed"},
        {"garbage\n", 1, "unrecognised line"},
        {"\"v\"=\"x\"\n", 1, "before the first section"},
        {"[HKEY_LOCAL_MACHINE\\A]\n", 1, "unknown hive"},
        {"[HKEY_CURRENT_USER\\A\\\\B]\n", 1, "empty key name"},
        {"[HKEY_CURRENT_USER\\A\n", 1, "not closed"},
        {"[HKEY_CURRENT_USER\\A]\n\"v\"=\"1\"\n\"V\"=\"2\"\n", 3, "twice"},
        {"[HKEY_CURRENT_USER\\A]\n\"v\"\n", 2, "'='"},
        {"; CR\r[HKEY_CURRENT_USER\\A]\r\r\"v\"=\"1\"\r\"V\"=\"2\"\r", 5, "twice"},
        {"[HKEY_CURRENT_USER\\A]\r\n\"v\"=\"raw\rCR\"\r\n", 2, "not closed"},
    };
    for (const DamagedText& d : cases) {
        SCOPED_TRACE(d.text);
        writeFile(scoped.path(), d.text);
        reg.reset();

        // Standard error is captured over every call below, so the reports can be counted.
        testing::internal::CaptureStderr();
        // The first read loads the file, finds the damage and prints it.
        EXPECT_FALSE(reg.getString(CU, "A", "v"));
        const std::string error = reg.lastError();
        EXPECT_NE(error.find(scoped.path()), std::string::npos) << error;
        EXPECT_NE(error.find("line " + std::to_string(d.line) + ":"), std::string::npos) << error;
        EXPECT_NE(error.find(d.what), std::string::npos) << error;
        // The same, taken apart for the program's message.
        const auto damage = reg.damage();
        ASSERT_TRUE(damage);
        EXPECT_EQ(damage->kind, Damage::Kind::BadText);
        EXPECT_EQ(damage->file, scoped.path());
        EXPECT_EQ(damage->parse.line, static_cast<std::size_t>(d.line));
        EXPECT_EQ(damage->message, error);
        EXPECT_FALSE(reg.keyExists(CU, "A"));  // reads see an empty registry

        // A write fails with the very message the read gave.
        EXPECT_FALSE(reg.setString(CU, "A", "v", "repaired?"));
        EXPECT_EQ(reg.lastError(), error);
        // Deletes and transactions are refused too.
        EXPECT_FALSE(reg.deleteKey(CU, "A"));
        EXPECT_FALSE(reg.transaction([](Tree& t) { return t.createKey(CU, "B"); }));
        const std::string printed = testing::internal::GetCapturedStderr();

        // No temporary file is left beside the untouched file.
        EXPECT_EQ(readFile(scoped.path()), d.text);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scoped.folder()), {}), 2)
            << "only the file and its lock";
        // Reported once on standard error.
        const auto first = printed.find(error);
        ASSERT_NE(first, std::string::npos) << printed;
        // Several calls met the same damage, yet it was printed once, because the registry keeps
        // the damage it last printed.
        EXPECT_EQ(printed.find(error, first + 1), std::string::npos) << printed;
    }

    // Once repaired, everything works again.
    writeFile(scoped.path(), "[HKEY_CURRENT_USER\\A]\n\"v\"=\"fixed\"\n");
    // No reset here: the read itself notices that the file changed and parses it again.
    EXPECT_EQ(reg.getString(CU, "A", "v"), "fixed");
    EXPECT_FALSE(reg.damage());
    EXPECT_TRUE(reg.setString(CU, "A", "w", "new"));
}

TEST_F(RegistryTest, UnreadableFileIsNotReplaced)
{
    std::filesystem::create_directory(scoped.path());  // a folder where the file should be
    // The write fails naming the path, and the folder is not replaced.
    EXPECT_FALSE(reg.setString(CU, "A", "v", "x"));
    EXPECT_NE(reg.lastError().find(scoped.path()), std::string::npos) << reg.lastError();
    EXPECT_TRUE(std::filesystem::is_directory(scoped.path()));
}

// A named pipe where the file should be is refused at once, as a folder is: a read and a write
// each end without a writer at the pipe's other end, and the path stays what it was.
TEST(RegistryPathTest, PathThatIsNotARegularFileIsRefusedAtOnce)
{
    Registry& reg = Registry::instance();
    // One pass with a named pipe and one with a folder, each in its own temporary folder.
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "named pipe" : "folder");
        ScopedTestRegistry scoped;
        const std::string& path = scoped.path();
        if (pipe)
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else
            std::filesystem::create_directory(path);

        testing::internal::CaptureStderr();
        // The calls run on another thread, so an open that blocks hangs only that thread;
        // lastError is per thread, so the errors are read there too.
        auto calls = std::async(std::launch::async, [&] {
            const bool read = reg.keyExists(CU, kApp);
            const std::string readError = reg.lastError();
            const bool written = reg.setString(CU, kApp, "v", "x");
            return std::tuple(read, readError, written, reg.lastError(), reg.damage());
        });
        // Waits for the suite's patience, then reports the hang instead of stalling the run.
        if (calls.wait_for(std::chrono::milliseconds(tarselsa::test::patienceMs())) != std::future_status::ready) {
            ADD_FAILURE() << "the registry waits on " << path;
            // A writer at the other end lets a blocked open return.
            while (calls.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready)
                ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
        }
        const auto [read, readError, written, writeError, damage] = calls.get();
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(read);
        EXPECT_FALSE(written);
        // The read's error, the write's error and standard error each name the path.
        for (const std::string& error : {readError, writeError, printed})
            EXPECT_NE(error.find(path + " is not a regular file"), std::string::npos) << error;
        ASSERT_TRUE(damage);
        EXPECT_EQ(damage->kind, Damage::Kind::NotRegularFile);
        EXPECT_EQ(damage->file, path);
        // Neither the pipe nor the folder was replaced.
        const auto type = std::filesystem::status(path).type();
        EXPECT_EQ(type, pipe ? std::filesystem::file_type::fifo : std::filesystem::file_type::directory);
    }
}

TEST_F(RegistryTest, TransactionAppliesAllOrNothing)
{
    ASSERT_TRUE(reg.setString(CR, "Keep", "", "kept"));
    // The file after one good write, to compare against once the failed transactions are done.
    const std::string before = readFile(scoped.path());

    // The edit changes its Tree and then returns false, so none of its changes is written.
    EXPECT_FALSE(reg.transaction([](Tree& t) {
        t.setString(CR, "CLSID\\{X}", "", "X Class");
        t.deleteKey(CR, "Keep");
        return false;
    }));
    EXPECT_NE(reg.lastError().find("cancelled"), std::string::npos);
    // An exception thrown by the edit cancels too, and its message reaches lastError.
    EXPECT_FALSE(reg.transaction([](Tree& t) -> bool {
        t.deleteKey(CR, "Keep");
        throw std::runtime_error("boom");
    }));
    EXPECT_NE(reg.lastError().find("boom"), std::string::npos);
    // A failed Tree call makes the edit return false, and the Tree's message becomes the
    // registry's error.
    EXPECT_FALSE(reg.transaction([](Tree& t) { return t.deleteValue(CR, "Keep", "missing"); }));
    EXPECT_NE(reg.lastError().find("no value \"missing\""), std::string::npos) << reg.lastError();
    // A Registry call made from inside an edit fails, so this edit returns false.
    EXPECT_FALSE(reg.transaction([&](Tree&) { return reg.setString(CR, "Nested", "", "x"); }));
    // Four failed transactions left the file byte for byte as it was.
    EXPECT_EQ(readFile(scoped.path()), before);
    EXPECT_EQ(reg.getString(CR, "Keep", ""), "kept");

    // Three changes written as one. Reads inside the edit see its own earlier changes, and ".DMP"
    // finds ".dmp" without regard to case.
    ASSERT_TRUE(reg.transaction([](Tree& t) {
        return t.setString(CR, "TarselSA.MemoryMapDump.DMP", "", "dump")
               && t.setString(CR, ".dmp", "", "TarselSA.MemoryMapDump.DMP") && t.deleteKey(CR, "Keep")
               && t.getString(CR, ".DMP", "") == "TarselSA.MemoryMapDump.DMP";
    }));
    EXPECT_FALSE(reg.keyExists(CR, "Keep"));
    EXPECT_EQ(reg.getString(CR, ".dmp", ""), "TarselSA.MemoryMapDump.DMP");
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing)
{
    // Two processes, each with two threads, writing distinct values under one key.
    const std::string key = "Software\\Brondal\\TarselSA\\Race";
    constexpr int kPerWriter = 100;
    // Made before the fork, so both children start from a file holding the key.
    ASSERT_TRUE(reg.createKey(CU, key));
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        // In a child, two threads write 100 names each; every setNumber takes the file lock and
        // re-reads the file, so no write drops another's values.
        if (children[c] == 0) {
            bool ok = true;
            auto writer = [&](int t) {
                for (int i = 0; i < kPerWriter; ++i) {
                    // Names like p1t0_42 (process, thread, index) are unique across all writers.
                    const std::string name = "p" + std::to_string(c) + "t" + std::to_string(t) + "_" + std::to_string(i);
                    if (!Registry::instance().setNumber(CU, key, name, static_cast<std::uint32_t>(i)))
                        ok = false;
                }
            };
            std::thread other(writer, 1);
            writer(0);
            // After both threads finish, the child leaves through _exit, which skips atexit
            // handlers and the fixture's destructor that would remove the shared folder.
            other.join();
            ::_exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto names = reg.valueNames(CU, key);
    ASSERT_TRUE(names);
    // 2 processes × 2 threads × 100 values = 400; any lost update would show as fewer.
    EXPECT_EQ(names->size(), 4u * kPerWriter);
    // The last value of child 1's second thread and the first value of child 0's first thread.
    EXPECT_EQ(reg.getNumber(CU, key, "p1t1_99"), 99u);
    EXPECT_EQ(reg.getNumber(CU, key, "p0t0_0"), 0u);
}

TEST_F(RegistryTest, ReadsSeeChangesFromOtherProcesses)
{
    // Files dated an hour back, so the cache trusts its stamp instead of re-reading anyway.
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // Writes a whole new file beside the registry's and renames it in, so each put gives the path
    // a new inode; dating it an hour back puts it outside the two-second window.
    const auto putFile = [&](const std::string& value) {
        Tree tree;
        tree.setString(CU, "A", "v", value);
        const std::string temp = scoped.path() + ".tmp";
        writeFile(temp, tree.toText());
        std::filesystem::last_write_time(temp, past);
        std::filesystem::rename(temp, scoped.path());
    };
    putFile("old");
    EXPECT_EQ(reg.getString(CU, "A", "v"), "old");
    // The second read is answered from the cache.
    EXPECT_EQ(reg.getString(CU, "A", "v"), "old");
    putFile("new");  // same size, same date: only the file's identity differs
    EXPECT_EQ(reg.getString(CU, "A", "v"), "new");

    // An edit in place, and a write through the registry.
    writeFile(scoped.path(), "[HKEY_CURRENT_USER\\A]\n\"v\"=\"edited\"\n");
    // An edit in place, with a new size and a current date, is seen without reset.
    EXPECT_EQ(reg.getString(CU, "A", "v"), "edited");
    ASSERT_TRUE(reg.setString(CU, "A", "w", "1"));
    // The write re-read the edited file under the lock, so "edited" survived it.
    EXPECT_EQ(reg.getString(CU, "A", "v"), "edited");
    std::filesystem::remove(scoped.path());
    // A removed file reads as an empty registry, not as damage.
    EXPECT_FALSE(reg.keyExists(CU, "A"));
}

// Right after a write the file's stamp proves nothing (a change within the same clock tick keeps
// it): reads compare the bytes, and still see an edit in place of the same size.
TEST_F(RegistryTest, EditRightAfterOwnWriteIsSeen)
{
    ASSERT_TRUE(reg.setString(CU, "A", "v", "aaaa"));
    EXPECT_EQ(reg.getString(CU, "A", "v"), "aaaa");
    std::string text = readFile(scoped.path());
    // The replacement has the same length, so the size stays and the date may not move within one
    // clock tick; only the byte comparison can see the edit.
    text.replace(text.find("aaaa"), 4, "bbbb");
    writeFile(scoped.path(), text);
    EXPECT_EQ(reg.getString(CU, "A", "v"), "bbbb");
    // The cache now holds the edited bytes, and the next read still gives them.
    EXPECT_EQ(reg.getString(CU, "A", "v"), "bbbb");
}

TEST(ScopedTestRegistryTest, RestoresThePreviousFile)
{
    ::setenv("TARSELSA_REGISTRY", "/nonexistent/outer.txt", 1);
    // reset makes the registry take the outer path.
    Registry::instance().reset();
    std::string inner;
    {
        ScopedTestRegistry scoped;
        inner = scoped.folder();
        EXPECT_EQ(Registry::instance().path(), scoped.path());
        // This write goes to the scoped file, never to the outer path.
        ASSERT_TRUE(Registry::instance().setString(CU, "A", "", "x"));
    }
    // The destructor restored the variable and reset the registry.
    EXPECT_EQ(Registry::instance().path(), "/nonexistent/outer.txt");
    // The folder went with everything in it.
    EXPECT_FALSE(std::filesystem::exists(inner));
    ::unsetenv("TARSELSA_REGISTRY");
    // The variable is process-wide, so it is cleared for the tests that follow.
    Registry::instance().reset();
}

}  // namespace

// ---- what a damaged file is reported as, and writes through symbolic links ---------------------

namespace {

// piece repeated times times; empty when times is zero or less.
std::string repeat(std::string_view piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A section header for key A, placed before the value lines that fail.
const std::string kSection = "[HKEY_CURRENT_USER\\A]\n";

}  // namespace

// A quoted subject is cut to 80 characters as shown, never inside one, and shows control
// characters and bytes that are not UTF-8 as escapes: a NUL in a value name no longer ends the
// report, and 100 000 bytes that are not UTF-8 are cut like any other long subject.
TEST(RegistryDamageReport, SubjectIsCutAndEscaped)
{
    // Over 80 characters a subject is cut and ends in "…"; exactly 80 is shown whole; Ж is two
    // bytes but one character, so 81 of them are cut to 80. With bytes that are not UTF-8, "H"
    // plus 19 four-character escapes makes 77, and a 20th escape would make 81, so the cut falls
    // before it, not inside it. A duplicate name shows in its second spelling, and a duplicated
    // default value is named without quotes.
    const struct {
        std::string text;
        std::string expected;  // the report's fault, after "line <n>: "
    } cases[] = {
        {"[" + repeat("H", 100000) + "]\n", "unknown hive \"" + repeat("H", 80) + "\xE2\x80\xA6\""},
        {"[" + repeat("H", 80) + "]\n", "unknown hive \"" + repeat("H", 80) + "\""},
        {"[" + repeat("Ж", 81) + "]\n", "unknown hive \"" + repeat("Ж", 80) + "\xE2\x80\xA6\""},
        // Bytes that are not UTF-8 are escaped, and their escapes count as shown.
        {"[H" + repeat("\x80", 100000) + "]\n", "unknown hive \"H" + repeat("\\x80", 19) + "\xE2\x80\xA6\""},
        {"[A\xC3(\xE2\x82" "B]\n", "unknown hive \"A\\xc3(\\xe2\\x82B\""},
        {kSection + "\"a\\x00b\"=\"1\"\n\"a\\x00b\"=\"2\"\n", "value \"a\\x00b\" given twice in one key"},
        {kSection + "\"\\x1b[2J\\n\"=\"1\"\n\"\\x1b[2J\\n\"=\"2\"\n", "value \"\\x1b[2J\\x0a\" given twice in one key"},
        {kSection + "\"" + repeat("v", 90) + "\\x00\"=\"1\"\n\"" + repeat("V", 90) + "\\x00\"=\"2\"\n",
         "value \"" + repeat("V", 80) + "\xE2\x80\xA6\" given twice in one key"},
        {kSection + "@=\"1\"\n@=\"2\"\n", "default value given twice in one key"},
        {kSection + "\"v\"=\"\\q\"\n", "bad escape \"\\q\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 120));
        ParseError error;
        ASSERT_FALSE(Tree::parse(c.text, &error));
        // Only the part after "line <n>: " is compared.
        const std::string text = error.text();
        EXPECT_EQ(text.substr(text.find(": ") + 2), c.expected);
    }

    // On standard error, whole.
    ScopedTestRegistry scoped;
    // Through the registry: the NUL in the name is printed as \x00, so the report goes on past it
    // to its end.
    writeFile(scoped.path(), kSection + "\"a\\x00b\"=\"1\"\n\"a\\x00b\"=\"2\"\n");
    Registry::instance().reset();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Registry::instance().keyExists(CU, "A"));
    const std::string printed = testing::internal::GetCapturedStderr();
    // No raw NUL reaches standard error.
    EXPECT_EQ(printed.find('\0'), std::string::npos);
    EXPECT_NE(printed.find("line 3: value \"a\\x00b\" given twice in one key (the registry reads as empty"),
              std::string::npos)
        << printed;
    Registry::instance().reset();
}

// A write that cannot have the lock file names what is wrong with the registry file itself, as
// a read does, when the file cannot be used.
TEST(RegistryDamageReport, DamageComesBeforeALockThatFails)
{
    // One pass with damaged text and one with a folder where the file should be; in both, the lock
    // file cannot be opened.
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder in the file's place" : "damaged text");
        ScopedTestRegistry scoped;
        if (folder)
            std::filesystem::create_directory(scoped.path());
        else
            writeFile(scoped.path(), kSection + "garbage\n");
        std::filesystem::create_directory(scoped.path() + ".lock");  // no lock file to be had
        Registry& reg = Registry::instance();
        reg.reset();

        testing::internal::CaptureStderr();
        EXPECT_FALSE(reg.setString(CU, "A", "v", "x"));
        const std::string error = reg.lastError();
        const std::string printed = testing::internal::GetCapturedStderr();
        // The message names the registry file's own fault, not the lock.
        const std::string fault = folder ? scoped.path() + " is not a regular file" : "line 2: unrecognised line";
        EXPECT_NE(error.find(fault), std::string::npos) << error;
        EXPECT_NE(printed.find(fault), std::string::npos) << printed;
        if (!folder) {
            // The damaged text stays as it was.
            EXPECT_EQ(readFile(scoped.path()), kSection + "garbage\n");
        }
        reg.reset();
    }
    // A sound file still says that the lock is the trouble.
    ScopedTestRegistry scoped;
    // With no registry file there is no damage, so the failing lock is the error.
    std::filesystem::create_directory(scoped.path() + ".lock");
    Registry::instance().reset();
    EXPECT_FALSE(Registry::instance().setString(CU, "A", "v", "x"));
    EXPECT_NE(Registry::instance().lastError().find("cannot open the lock file " + scoped.path() + ".lock"),
              std::string::npos)
        << Registry::instance().lastError();
    Registry::instance().reset();
}

// A registry path that is a symbolic link stays one: the write replaces the file it leads to,
// whether that exists yet or not, through a chain of links or a relative one.
TEST(RegistryLinks, WritesGoToTheLinksTarget)
{
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        bool targetExists;
        bool relative;
        bool chain;
    } cases[] = {
        {"link to a file", true, false, false},
        {"relative link", true, true, false},
        {"dangling link", false, false, false},
        {"dangling relative link", false, true, false},
        {"chain of links", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTestRegistry scoped;
        const fs::path folder = scoped.folder();
        fs::create_directory(folder / "real");
        const fs::path target = folder / "real" / "registry.txt";
        if (c.targetExists)
            writeFile(target.string(), kSection + "\"old\"=\"1\"\n");
        // A relative link is resolved from the link's own folder, the scoped one, where
        // real/registry.txt is the target.
        fs::path leadsTo = c.relative ? fs::path("real") / "registry.txt" : target;
        if (c.chain) {
            // For the chain, registry.txt leads to middle.txt, which leads to the target.
            fs::create_symlink(target, folder / "middle.txt");
            leadsTo = folder / "middle.txt";
        }
        fs::create_symlink(leadsTo, scoped.path());
        Registry& reg = Registry::instance();
        reg.reset();

        // The write goes through the link to the target, even when the link dangles.
        ASSERT_TRUE(reg.setString(CU, "A", "new", "2")) << reg.lastError();
        EXPECT_TRUE(fs::is_symlink(scoped.path()));
        // The link itself is kept and still holds the same text.
        EXPECT_EQ(fs::read_symlink(scoped.path()), leadsTo);
        if (c.chain) {
            EXPECT_TRUE(fs::is_symlink(folder / "middle.txt"));
        }
        const std::string text = readFile(target.string());
        EXPECT_NE(text.find("\"new\"=\"2\""), std::string::npos) << text;
        // The old value is there exactly when the target existed before.
        EXPECT_EQ(text.find("\"old\"=\"1\"") != std::string::npos, c.targetExists) << text;
        // The temporary file went to the target's folder and is gone.
        for (const auto& entry : fs::directory_iterator(folder / "real"))
            EXPECT_TRUE(entry.path().filename() == "registry.txt" || entry.path().filename() == "registry.txt.lock")
                << entry.path();

        // From a fresh cache the link is followed for reading too, and the second write must find
        // the target the same way.
        reg.reset();
        EXPECT_EQ(reg.getString(CU, "A", "new"), "2");
        ASSERT_TRUE(reg.setString(CU, "A", "again", "3"));  // the second write alike
        EXPECT_TRUE(fs::is_symlink(scoped.path()));
        EXPECT_NE(readFile(target.string()).find("\"again\"=\"3\""), std::string::npos);
        reg.reset();
    }
}

// A file whose name is as long as its folder allows (255 bytes here, 143 on an encrypted home
// folder) is written like any other: its temporary file and its lock fit beside it, and two long
// names that start alike lock apart. A name one byte longer is refused and leaves nothing behind.
TEST(RegistryFileNames, LongNamesAreWrittenWithinTheFoldersLimit)
{
    namespace fs = std::filesystem;
    // One pass with each folder's own name limit (0 restores it) and one with 143 forced for all
    // folders.
    for (const std::size_t forced : {std::size_t{0}, std::size_t{143}}) {
        ScopedTestRegistry scoped;
        const long own = ::pathconf(scoped.folder().c_str(), _PC_NAME_MAX);
        // The names built below subtract up to eight bytes from the limit, so it must be well
        // above that.
        ASSERT_GT(own, 64);
        const std::size_t limit = forced ? forced : static_cast<std::size_t>(own);
        SCOPED_TRACE(limit);
        const std::size_t previous = setNameLimitForTests(forced);
        std::string cyrillic;
        // Two-byte letters until the name is within two bytes of the limit: 254 bytes for 255, 142
        // for 143. A shortened temporary name then has to cut between letters.
        while (cyrillic.size() + 2 < limit)
            cyrillic += "Ж";  // a cut may not split a letter
        const std::string names[] = {std::string(limit - 8, 'r'), std::string(limit - 7, 'r'),
                                     std::string(limit - 5, 'r'), std::string(limit - 4, 'r'),
                                     std::string(limit, 'r'),     std::string(limit - 1, 'r') + "s",
                                     cyrillic};
        Registry& reg = Registry::instance();
        for (const std::string& name : names) {
            SCOPED_TRACE(name.size());
            // Each name is a separate file in the same folder; setting the variable and calling
            // reset switch the registry to it.
            const std::string file = (fs::path(scoped.folder()) / name).string();
            ::setenv("TARSELSA_REGISTRY", file.c_str(), 1);
            reg.reset();
            // The name itself is stored, so the read after reset proves that this file holds its
            // own content.
            EXPECT_TRUE(reg.setString(CU, "A", "v", name)) << reg.lastError();
            reg.reset();
            EXPECT_EQ(reg.getString(CU, "A", "v"), name);
        }
        // Over the limit: refused, every time, with no lock or temporary file made for it.
        const std::string tooLong = (fs::path(scoped.folder()) / std::string(limit + 1, 'o')).string();
        ::setenv("TARSELSA_REGISTRY", tooLong.c_str(), 1);
        reg.reset();
        // Two tries, so a second refusal must also leave nothing made.
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_FALSE(reg.setString(CU, "A", "v", "x"));
            EXPECT_NE(reg.lastError().find(std::strerror(ENAMETOOLONG)), std::string::npos) << reg.lastError();
        }
        // Each file and its own lock, every name within the limit, no temporary file left.
        std::size_t entries = 0;
        for (const auto& entry : fs::directory_iterator(scoped.folder())) {
            ++entries;
            const std::string name = entry.path().filename().string();
            // A leading dot would be a temporary file left behind.
            EXPECT_NE(name.front(), '.') << name;
            EXPECT_LE(name.size(), limit) << name;
            EXPECT_NE(name.front(), 'o') << "left beside a name over the limit: " << name;
        }
        // Seven names, each with its file and its own lock: fourteen entries, and nothing for the
        // refused name.
        EXPECT_EQ(entries, 2 * std::size(names));
        setNameLimitForTests(previous);
        reg.reset();
    }
}
