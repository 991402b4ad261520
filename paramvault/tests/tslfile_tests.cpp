// The .tsl core: code page, line parsing and writing, file load and atomic save.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <set>
#include <sys/resource.h>

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "paramvault/tslfile.h"
#include "paramvault/windows1251.h"
#include "testfiles.h"

using namespace paramvault;
using paramvault::test::readAll;
using paramvault::test::writeAll;

namespace {

// value() throws std::bad_optional_access when a character has no byte, so this helper takes only
// text the code page can hold.
std::string cp1251(std::u16string_view text) { return encodeWindows1251(text).value(); }

}  // namespace

TEST(ParamVaultCodePage, KnownBytesBothWays)
{
    const struct {
        unsigned char byte;
        char16_t ch;
    } cases[] = {{0x00, 0x0000}, {0x41, u'A'},    {0x7F, 0x007F}, {0x80, u'Ђ'}, {0x88, u'€'},
                 {0x99, u'™'},   {0xA0, 0x00A0},  {0xA5, u'Ґ'},   {0xA8, u'Ё'}, {0xB8, u'ё'},
                 {0xB9, u'№'},   {0xC0, u'А'},    {0xDF, u'Я'},   {0xE0, u'а'}, {0xFF, u'я'},
                 {0x98, 0x0098}};  // the byte without a character stands for itself
    // Each pair is checked in both directions, so a table entry that decodes right but encodes to
    // another byte still fails.
    for (const auto& c : cases) {
        EXPECT_EQ(windows1251ToUnicode(c.byte), c.ch) << int(c.byte);
        EXPECT_EQ(unicodeToWindows1251(c.ch), c.byte) << int(c.byte);
    }
}

TEST(ParamVaultCodePage, EveryByteRoundTripsAndTheTableIsOneToOne)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    // The string holds all 256 bytes in order, so this one comparison checks that decoding then
    // encoding returns every byte unchanged.
    EXPECT_EQ(encodeWindows1251(decodeWindows1251(all)), all);
    std::set<char16_t> seen;
    for (int b = 0; b < 256; ++b) {
        const char16_t ch = windows1251ToUnicode(static_cast<unsigned char>(b));
        EXPECT_NE(ch, u'\uFFFD') << b;
        // A repeated character would make the table many-to-one, and encoding could then give back
        // only one of its bytes.
        EXPECT_TRUE(seen.insert(ch).second) << "character of byte " << b << " repeats";
        EXPECT_EQ(unicodeToWindows1251(ch), b);
    }
}

TEST(ParamVaultCodePage, AgreesWithTheSystemConverterWhenThereIsOne)
{
    QStringDecoder decoder("windows-1251");
    if (!decoder.isValid()) GTEST_SKIP() << "no windows-1251 converter in this Qt";
    for (int b = 0; b < 256; ++b) {
        // Byte 0x98 has no character in the code page, so its U+0098 is this code's own choice and
        // has nothing to be compared with.
        if (b == 0x98) continue;
        const char byte = static_cast<char>(b);
        const QString expected = decoder.decode(QByteArrayView(&byte, 1));
        // The size check makes sure each byte decoded to exactly one UTF-16 unit before at(0) is
        // read.
        ASSERT_EQ(expected.size(), 1) << b;
        EXPECT_EQ(windows1251ToUnicode(static_cast<unsigned char>(b)), expected.at(0).unicode()) << b;
    }
}

TEST(ParamVaultCodePage, RefusesCharactersWithoutAByte)
{
    const struct {
        std::u16string text;
        char32_t refused;
    } cases[] = {
        {u"caf\u00E9", 0xE9},           // Latin accent
        {u"\u4E2D", 0x4E2D},            // CJK
        {u"ok \U0001F600", 0x1F600},    // surrogate pair, reported as one code point
        {std::u16string(1, char16_t(0xD800)), 0xD800},  // lone surrogate
        {u"\uFFFD", 0xFFFD},
        {u"\u0099", 0x99},              // the C1 controls but U+0098 have bytes of other characters
    };
    for (const auto& c : cases) {
        // refused starts at 0 so a call that never writes it fails the comparison below.
        char32_t refused = 0;
        EXPECT_FALSE(encodeWindows1251(c.text, &refused).has_value());
        EXPECT_EQ(refused, c.refused);
    }
    // The letters from U+0410 map to 0xC0 onward in order: З is U+0417, so 0x17 + 0xC0 gives 0xC7.
    EXPECT_EQ(encodeWindows1251(u"Зона №1 ёЁ"), std::string("\xC7\xEE\xED\xE0 \xB9\x31 \xB8\xA8"));
    EXPECT_EQ(decodeWindows1251("\xC7\xEE\xED\xE0"), u"Зона");
}

TEST(ParamVaultTslParse, LinesToPairs)
{
    using E = std::vector<TslEntry>;
    const struct {
        const char* what;
        std::string text;
        E expected;
    } cases[] = {
        {"value keeps further equals", "A=B=C\r\n", E{{"A", "B=C"}}},
        {"empty value", "A=\r\n", E{{"A", ""}}},
        {"empty name", "=x\r\n", E{{"", "x"}}},
        {"blanks stay", " a = b \r\n", E{{" a ", " b "}}},
        {"LF line ends", "a=1\nb=2\n", E{{"a", "1"}, {"b", "2"}}},
        {"mixed line ends, no final one", "a=1\r\nb=2\nc=3", E{{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        {"line without = joins the next", "Cap\r\ntion=v\r\n", E{{"Cap\ntion", "v"}}},
        {"empty line skipped", "A=1\r\n\r\nB=2\r\n", E{{"A", "1"}, {"B", "2"}}},
        {"empty lines before the first pair", "\r\n\nDeviceType=x\r\n", E{{"DeviceType", "x"}}},
        {"empty line inside a joined name skipped", "a\r\n\r\nb=1\r\n", E{{"a\nb", "1"}}},
        {"blank line skipped", "A=1\r\n   \r\nB=2\r\n", E{{"A", "1"}, {"B", "2"}}},
        {"blank lines before the first pair", " \t \r\n\t\nDeviceType=x\r\n", E{{"DeviceType", "x"}}},
        {"a line of one CR (CR CR LF) skipped", "\r\r\nk=v\r\n", E{{"k", "v"}}},
        {"blank line inside a joined name skipped", "a\r\n \t\r\r\nb=1\r\n", E{{"a\nb", "1"}}},
        {"line with text after blanks joins", "  a\t\r\r\n\tb=1\r\n", E{{"  a\t\r\n\tb", "1"}}},
        {"joined lines split at their first =", "x\r\ny\nk=v=w\r\n", E{{"x\ny\nk", "v=w"}}},
        {"dangling line at the end dropped", "a=1\r\nlost\r\nalso lost", E{{"a", "1"}}},
        {"empty last lines dropped", "a=1\r\n\r\n\n", E{{"a", "1"}}},
        {"one CR before LF is the line end, a value keeps the other", "n=x\r\r\nm=a\rb\n", E{{"n", "x\r"}, {"m", "a\rb"}}},
        {"repeated names kept in order", "a=1\na=2\n", E{{"a", "1"}, {"a", "2"}}},
        {"NUL byte is text", std::string("a\0=b\n", 5), E{{std::string("a\0", 2), "b"}}},
        {"empty file", "", E{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseTsl(c.text), c.expected) << c.what;

    // A text cut short by a read error: its last, unterminated line is not taken.
    EXPECT_EQ(parseTsl("a=1\r\nb=2", false), (E{{"a", "1"}}));
}

TEST(ParamVaultTslWrite, WritesCrLfAndReadsBackTheSamePairs)
{
    // An empty map writes no lines at all, not even a line end.
    EXPECT_EQ(serializeTsl({}), "");
    const ParamMap map = {
        {"a\nb", "v"},  // a name with a line break
        {"k", "x\r"},   // a CR at the end survives its CR LF
        {"", ""},
        {cp1251(u"Заметки"), cp1251(u"строка 1\r++строка 2")},
        {"DeviceType", "Morlit-2M"},
        {"devicetype", "other"},
    };
    const std::string text = serializeTsl(map);
    // std::map orders names as unsigned bytes, so "" comes first and upper-case "DeviceType"
    // before every lower-case and high-byte name; "=\r\n" (3) plus "DeviceType=M" (12) gives these
    // 15 bytes.
    EXPECT_EQ(text.substr(0, 15), "=\r\nDeviceType=M");
    // The line feed inside the name is written as CR LF, so the name spans two lines of the file.
    EXPECT_NE(text.find("a\r\nb=v\r\n"), std::string::npos);
    // Value "x\r" plus the line end gives "x\r\r\n"; the parser strips only one CR, so the value
    // reads back as "x\r".
    EXPECT_NE(text.find("k=x\r\r\n"), std::string::npos);

    std::vector<TslEntry> back = parseTsl(text);
    ParamMap reread;
    // The emplace result checks that no name comes back twice from the written text.
    for (auto& e : back) EXPECT_TRUE(reread.emplace(e.name, e.value).second);
    EXPECT_EQ(reread, map);
}

TEST(ParamVaultTslWrite, RandomStorableMapsReadBackUnchanged)
{
    std::mt19937 rng(20240501);
    static const char kAlphabet[] = "ab=\r\n \t\xC0\xFF\x98";  // and the terminating NUL
    // sizeof counts the terminating NUL, so the alphabet has 11 bytes: the 10 written plus NUL.
    const std::string alphabet(kAlphabet, sizeof kAlphabet);
    auto randomText = [&](std::size_t maxLen) {
        // The length runs from 0 to maxLen, so empty names and values are drawn as well.
        std::string s(rng() % (maxLen + 1), ' ');
        for (auto& c : s) c = alphabet[rng() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 300; ++round) {
        ParamMap map;
        // Up to 7 tries per round; pairs the file cannot hold are skipped and a repeated name
        // overwrites the earlier value.
        for (int i = rng() % 8; i > 0; --i) {
            std::string name = randomText(6), value = randomText(6);
            if (!isStorableName(name) || !isStorableValue(value)) continue;
            map[name] = value;
        }
        ParamMap reread;
        for (auto& e : parseTsl(serializeTsl(map))) reread.emplace(e.name, e.value);
        ASSERT_EQ(reread, map) << "round " << round;
    }
}

TEST(ParamVaultTslFile, LoadStopsAtARepeatedNameAndKeepsWhatCameBefore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.tsl");
    writeAll(path, "a=1\r\nb=2\r\na=3\r\nc=4\r\n");
    ParamMap map;
    std::string duplicate;
    EXPECT_EQ(loadTslFile(path, map, &duplicate), TslLoadStatus::Duplicate);
    EXPECT_EQ(duplicate, "a");
    // The third line repeats "a", so loading stops there: "c=4" is never read and the pairs before
    // it stay.
    EXPECT_EQ(map, (ParamMap{{"a", "1"}, {"b", "2"}}));

    ParamMap holding = {{"c", "old"}};
    writeAll(path, "x=1\r\nc=new\r\n");
    EXPECT_EQ(loadTslFile(path, holding), TslLoadStatus::Duplicate);
    // A name already in the map counts as repeated too: "x" is added first, and the old "c" keeps
    // its value.
    EXPECT_EQ(holding, (ParamMap{{"c", "old"}, {"x", "1"}}));
}

TEST(ParamVaultTslFile, UnreadablePathsAreReadErrors)
{
    QTemporaryDir dir;
    ParamMap map;
    EXPECT_EQ(loadTslFile(dir.filePath("missing.tsl"), map), TslLoadStatus::ReadError);
    // loadTslFile takes only regular files, so a folder, an empty path and /dev/zero are refused
    // before anything is read.
    EXPECT_EQ(loadTslFile(dir.path(), map), TslLoadStatus::ReadError);  // a folder
    EXPECT_EQ(loadTslFile(QString(), map), TslLoadStatus::ReadError);
    // A device that never ends was read until memory ran out.
    EXPECT_EQ(loadTslFile(QStringLiteral("/dev/zero"), map), TslLoadStatus::ReadError);
    // None of these failures adds a pair, so the map stays empty.
    EXPECT_TRUE(map.empty());
}

TEST(ParamVaultTslFile, FailedSaveLeavesTheOldFileAndNoLeftovers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.tsl");
    writeAll(path, "old=content\r\n");
    ParamMap big;
    // Each line is about 50 bytes ("keyN", "=", 40 values, CR LF), about 100 KB in all, far over
    // the 4 KiB limit set below.
    for (int i = 0; i < 2000; ++i) big["key" + std::to_string(i)] = std::string(40, 'v');

    // Writing fails part-way: the process may write no file larger than 4 KiB.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending the
    // process, so saveTslFile can report it.
    auto* previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool saved_ok = saveTslFile(path, big, &error);
    // The limit and the signal handler are restored before any check, so later writes in this
    // process are not cut short.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved_ok);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), "old=content\r\n");
    // Listing hidden files too catches a leftover temporary file whatever its name; only set.tsl
    // may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"set.tsl"});

    // A folder in the way and a missing folder fail too; the folder stays.
    EXPECT_FALSE(saveTslFile(dir.path(), big));
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
    EXPECT_FALSE(saveTslFile(dir.filePath("no/such/folder/set.tsl"), big));

    // A good save replaces the content.
    ASSERT_TRUE(saveTslFile(path, {{"new", "1"}}));
    EXPECT_EQ(readAll(path), "new=1\r\n");
}
