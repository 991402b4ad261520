// The ParamVault server as the host uses it: registered with regsvr, created by CLSID.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "interfaces/paramvault.h"
#include "platform/com.h"
#include "platform/registry/registry.h"
#include "platform/registry/testregistry.h"
#include "testfiles.h"
#include "tests/support/testsupport.h"

using namespace platform::com;
using platform::reg::Hive;
using platform::reg::Registry;
using paramvault::test::readAll;
using paramvault::test::writeAll;

namespace {

// Copies of the server's descriptions, compared verbatim with the error object after failures.
const QString kDuplicate = QStringLiteral("Значение параметру может быть задано лишь однажды!!!");
const QString kCannotOpen = QStringLiteral("Не удалось открыть файл!!!");

QString modulePath() { return tarselsa::test::libDir() + "/ParamVault.so"; }

int regsvr(const QStringList& args) { return tarselsa::test::runRegsvr(args); }

BStr text(const QString& s) { return BStr::fromQString(s); }
BStr path(const QString& s) { return BStr::fromQString(s); }

// Each test registers the module into its own scoped test registry and creates one object. Members
// are destroyed in reverse order, so vault is released before the temporary folder and the
// registry go away.
class ParamVaultServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(regsvr({modulePath()}), 0);
        ASSERT_EQ(createInstance(CLSID_ParamVault, vault), S_OK);
        ASSERT_TRUE(vault);
        // Discards any error object left over from setup, so errorText only ever sees failures
        // made by the test itself.
        clearErrorInfo();
    }

    // The value of a name; "<null>" for a missing one.
    QString get(const QString& name)
    {
        // The non-null sentinel proves the getter overwrites its out parameter: a missing name
        // must turn it into a null text, not leave it unchanged.
        BStr value(u"sentinel");
        EXPECT_EQ(vault->get_ParameterValue(text(name), &value), S_OK);
        return value.isNull() ? QStringLiteral("<null>") : value.toQString();
    }
    void put(const QString& name, const QString& value) { ASSERT_EQ(vault->put_ParameterValue(text(name), text(value)), S_OK); }

    // The error object after a failure: its description, after checking source and interface.
    QString errorText()
    {
        auto e = takeErrorInfo();
        if (!e) return QStringLiteral("<none>");
        EXPECT_EQ(e->source, QStringLiteral("ParamVault.ParamVault.1"));
        EXPECT_TRUE(e->iid.isNull());
        return e->description;
    }

    platform::reg::ScopedTestRegistry registry;
    QTemporaryDir dir;
    ComPtr<IParamVault_> vault;
};

}  // namespace

// Registration must write each identity key, and unregistration must leave the registry file
// byte-identical to the snapshot taken before it.
TEST(ParamVaultModule, RegistrationWritesEveryIdentityAndUnregistrationRemovesThem)
{
    platform::reg::ScopedTestRegistry registry;
    auto& r = Registry::instance();
    // The keys that are never removed, and a class of another program.
    for (const char* key : {"CLSID", "AppID", "TypeLib"})
        ASSERT_TRUE(r.createKey(Hive::ClassesRoot, key));
    ASSERT_TRUE(r.setString(Hive::ClassesRoot, "CLSID\\{11111111-2222-3333-4444-555555555555}", "", "Other"));
    const std::string before = readAll(QString::fromStdString(registry.path()));

    ASSERT_EQ(regsvr({modulePath()}), 0);
    const std::string cls = "CLSID\\{57040AC6-4E1C-4161-9CED-56F67E15B9C2}";
    auto str = [&](const std::string& key, const std::string& name = "") {
        return r.getString(Hive::ClassesRoot, key, name).value_or("<missing>");
    };
    EXPECT_EQ(str(cls), "ParamVault Class");
    EXPECT_EQ(str(cls + "\\ProgID"), "ParamVault.ParamVault.1");
    EXPECT_EQ(str(cls + "\\VersionIndependentProgID"), "ParamVault.ParamVault");
    EXPECT_TRUE(r.keyExists(Hive::ClassesRoot, cls + "\\Programmable"));
    // InprocServer32 must hold the module's absolute path, not the relative one given to regsvr.
    EXPECT_EQ(QString::fromStdString(str(cls + "\\InprocServer32")), QFileInfo(modulePath()).absoluteFilePath());
    EXPECT_EQ(str(cls + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(str(cls, "AppID"), "{B3F66630-E75B-41FC-A907-9B8331C77C7D}");
    EXPECT_EQ(str("ParamVault.ParamVault\\CurVer"), "ParamVault.ParamVault.1");
    EXPECT_EQ(str("AppID\\{B3F66630-E75B-41FC-A907-9B8331C77C7D}"), "ParamVault");
    EXPECT_EQ(str("AppID\\ParamVault.DLL", "AppID"), "{B3F66630-E75B-41FC-A907-9B8331C77C7D}");
    EXPECT_EQ(str("TypeLib\\{624A0A7D-F060-4285-BD6D-6C0AB979F979}\\1.0"), "ParamVault 1.0 Type Library");

    CLSID byProgId{};
    EXPECT_EQ(clsidFromProgId(QStringLiteral("ParamVault.ParamVault"), &byProgId), S_OK);
    EXPECT_EQ(byProgId, CLSID_ParamVault);

    // The module stays loaded while an object lives.
    {
        ComPtr<IParamVault_> vault;
        ASSERT_EQ(createInstance(CLSID_ParamVault, vault), S_OK);
        // Loads the already-loaded module to reach its unload check, which answers S_FALSE while
        // vault lives and S_OK once it is released.
        auto module = loadModule(modulePath());
        ASSERT_TRUE(module && module->canUnloadNow);
        EXPECT_EQ(module->canUnloadNow(), S_FALSE);
        vault = nullptr;
        EXPECT_EQ(module->canUnloadNow(), S_OK);
    }

    ASSERT_EQ(regsvr({"-u", modulePath()}), 0);
    for (const std::string& key : {cls, std::string("ParamVault.ParamVault"), std::string("ParamVault.ParamVault.1"),
                                  std::string("AppID\\{B3F66630-E75B-41FC-A907-9B8331C77C7D}"),
                                  std::string("AppID\\ParamVault.DLL"),
                                  std::string("TypeLib\\{624A0A7D-F060-4285-BD6D-6C0AB979F979}")})
        EXPECT_FALSE(r.keyExists(Hive::ClassesRoot, key)) << key;
    EXPECT_EQ(readAll(QString::fromStdString(registry.path())), before);
    ComPtr<IParamVault_> gone;
    // With the keys gone, creation by CLSID fails as class-not-registered.
    EXPECT_EQ(createInstance(CLSID_ParamVault, gone), REGDB_E_CLASSNOTREG);
}

TEST_F(ParamVaultServer, LoadSplitsAtTheFirstEqualsAndKeepsNamesExactly)
{
    const QString file = dir.filePath("edge.tsl");
    // Lines are traced as follows. "A=B=C" splits at the first '=' into name A and value "B=C".
    // "E=" gives an empty value and "=x" an empty name. DeviceType and devicetype are two names,
    // and " sp " keeps its blanks in both name and value.
    writeAll(file, "A=B=C\r\nE=\r\n=x\r\nDeviceType=Morlit-2M\r\ndevicetype=other\r\n sp = v \r\n");
    ASSERT_EQ(vault->LoadFromFile(path(file), VARIANT_FALSE), S_OK);
    EXPECT_EQ(get("A"), "B=C");
    EXPECT_EQ(get("E"), "");  // empty, not null
    EXPECT_EQ(get(""), "x");
    EXPECT_EQ(get("DeviceType"), "Morlit-2M");
    EXPECT_EQ(get("devicetype"), "other");
    EXPECT_EQ(get(" sp "), " v ");
    EXPECT_EQ(get("sp"), "<null>");
    EXPECT_EQ(get("Unknown"), "<null>");
    // A name with a character outside Windows-1251 is answered as absent, not as an error.
    EXPECT_EQ(get("Ключ\u4E2D"), "<null>");  // a name the file cannot hold is simply absent

    BStr* none = nullptr;
    EXPECT_EQ(vault->get_ParameterValue(text("A"), none), E_POINTER);
}

TEST_F(ParamVaultServer, RepeatedNameStopsTheLoadWithTheErrorObject)
{
    const QString file = dir.filePath("dup.tsl");
    // Pairs a=1 and b=2 load; the third line repeats a, so the load stops there and c=4 is never
    // read.
    writeAll(file, "a=1\r\nb=2\r\na=3\r\nc=4\r\n");
    EXPECT_EQ(vault->LoadFromFile(path(file), VARIANT_TRUE), E_FAIL);  // silent mode does not hide it
    EXPECT_EQ(errorText(), kDuplicate);
    EXPECT_EQ(get("a"), "1");
    EXPECT_EQ(get("b"), "2");
    EXPECT_EQ(get("c"), "<null>");

    // Loading into a set that already holds a name of the file, without Clear.
    ASSERT_EQ(vault->Clear(), S_OK);
    put("c", "mine");
    writeAll(file, "x=1\r\nc=4\r\n");
    EXPECT_EQ(vault->LoadFromFile(path(file), VARIANT_FALSE), E_FAIL);
    EXPECT_EQ(errorText(), kDuplicate);
    EXPECT_EQ(get("c"), "mine");
    EXPECT_EQ(get("x"), "1");
}

TEST_F(ParamVaultServer, UnreadableFileFailsWithOrWithoutTheErrorObject)
{
    const QString missing = dir.filePath("missing.tsl");
    // Only silent mode suppresses the error object. A folder and a null path count as unreadable
    // files.
    EXPECT_EQ(vault->LoadFromFile(path(missing), VARIANT_TRUE), E_FAIL);
    EXPECT_EQ(errorText(), "<none>");
    EXPECT_EQ(vault->LoadFromFile(path(missing), VARIANT_FALSE), E_FAIL);
    EXPECT_EQ(errorText(), kCannotOpen);
    EXPECT_EQ(vault->LoadFromFile(path(dir.path()), VARIANT_FALSE), E_FAIL);  // a folder
    EXPECT_EQ(errorText(), kCannotOpen);
    EXPECT_EQ(vault->LoadFromFile(BStr(), VARIANT_FALSE), E_FAIL);
    EXPECT_EQ(errorText(), kCannotOpen);
}

TEST_F(ParamVaultServer, SaveThenLoadGivesTheSamePairsInWindows1251WithCrLf)
{
    // A Cyrillic name with a blank tests the path conversion, and an empty set must produce a
    // zero-byte file.
    const QString file = dir.filePath("Панель 1.tsl");
    ASSERT_EQ(vault->SaveToFile(path(file)), S_OK);
    EXPECT_EQ(readAll(file), "");  // an empty set saves an empty file

    put("Transmitter", "Pindrel Morlit");
    put("NotesText", "Заметка\r++вторая строка ёЁ №");
    put("Empty", "");
    // A null value is stored as "" and reads back as empty, not null.
    ASSERT_EQ(vault->put_ParameterValue(text("NullValue"), BStr()), S_OK);
    put("Зона", "Вход");
    put("Replaced", "first");
    put("Replaced", "second");
    // The line feed inside this name is written as CR LF, as checked below, and loading turns it
    // back into a single line feed in the name.
    put("Caption\nwith a break", "1");  // a key holding a line break
    ASSERT_EQ(vault->SaveToFile(path(file)), S_OK);

    const std::string bytes = readAll(file);
    EXPECT_NE(bytes.find("\xC7\xEE\xED\xE0=\xC2\xF5\xEE\xE4\r\n"), std::string::npos);  // Зона=Вход
    EXPECT_NE(bytes.find("Caption\r\nwith a break=1\r\n"), std::string::npos);
    // Every LF in the saved file must be preceded by CR.
    for (std::size_t lf = bytes.find('\n'); lf != std::string::npos; lf = bytes.find('\n', lf + 1))
        EXPECT_TRUE(lf > 0 && bytes[lf - 1] == '\r') << "bare line feed at " << lf;

    ASSERT_EQ(vault->Clear(), S_OK);
    EXPECT_EQ(get("Transmitter"), "<null>");
    ASSERT_EQ(vault->LoadFromFile(path(file), VARIANT_FALSE), S_OK);
    EXPECT_EQ(get("Transmitter"), "Pindrel Morlit");
    EXPECT_EQ(get("NotesText"), "Заметка\r++вторая строка ёЁ №");
    EXPECT_EQ(get("Empty"), "");
    EXPECT_EQ(get("NullValue"), "");
    EXPECT_EQ(get("Зона"), "Вход");
    EXPECT_EQ(get("Replaced"), "second");
    EXPECT_EQ(get("Caption\nwith a break"), "1");

    // Saving again reproduces the file byte for byte.
    const QString again = dir.filePath("again.tsl");
    ASSERT_EQ(vault->SaveToFile(path(again)), S_OK);
    // Saving the same set twice gives identical bytes, so the write order is stable.
    EXPECT_EQ(readAll(again), bytes);
}

TEST_F(ParamVaultServer, ReadsAFileWrittenByAnotherProgram)
{
    const QString file = dir.filePath("old.tsl");
    // CR LF lines, Windows-1251 Cyrillic, a caption key over two lines, no line end at the end.
    writeAll(file,
             "Date=01.02.2007 10:11:12\r\nProgMode=Direct\r\nmeNotes=\xCE\xE1\xFA\xE5\xEA\xF2\r++\r\n"
             "\xCF\xEE\xE4\xEF\xE8\xF1\xFC\r\n\xEA\xEB\xFE\xF7\xE0=1\r\nTransmitter=Pindrel");
    ASSERT_EQ(vault->LoadFromFile(path(file), VARIANT_FALSE), S_OK);
    EXPECT_EQ(get("Date"), "01.02.2007 10:11:12");
    EXPECT_EQ(get("ProgMode"), "Direct");
    EXPECT_EQ(get("meNotes"), "Объект\r++");
    EXPECT_EQ(get("Подпись\nключа"), "1");
    EXPECT_EQ(get("Transmitter"), "Pindrel");
}

TEST_F(ParamVaultServer, PutRefusesTextTheFileCannotHold)
{
    put("Keep", "value");
    // Each case must fail with E_INVALIDARG and leave a non-empty description; the trailing
    // comments give the reason the file could not hold the text.
    const struct {
        QString name;
        QString value;
    } refused[] = {
        {QStringLiteral("Name\u4E2D"), QStringLiteral("v")},        // no Windows-1251 byte
        {QStringLiteral("Keep"), QStringLiteral("caf\u00E9")},
        {QStringLiteral("Keep"), QString::fromUtf8("smile \xF0\x9F\x98\x80")},
        {QStringLiteral("a=b"), QStringLiteral("c")},               // would read back as name "a"
        {QStringLiteral("Keep"), QStringLiteral("line\nbreak")},    // would read back as a new line
        {QStringLiteral("\nKey"), QStringLiteral("v")},             // an empty line is skipped on reading
        {QStringLiteral("Two\n\nbreaks"), QStringLiteral("v")},
        {QStringLiteral(" \t\nKey"), QStringLiteral("v")},       // so is a line of blanks
        {QStringLiteral("Two\n\r\nbreaks"), QStringLiteral("v")},  // a lone CR is a blank line too
    };
    for (const auto& c : refused) {
        EXPECT_EQ(vault->put_ParameterValue(text(c.name), text(c.value)), E_INVALIDARG) << c.name.toStdString();
        const QString why = errorText();
        EXPECT_NE(why, "<none>");
        EXPECT_FALSE(why.isEmpty());
    }
    // No refused put changed anything: Keep keeps its value, and neither the refused names nor the
    // part of "a=b" before '=' exist.
    EXPECT_EQ(get("Keep"), "value");
    EXPECT_EQ(get("Name\u4E2D"), "<null>");
    EXPECT_EQ(get("a=b"), "<null>");
    EXPECT_EQ(get("a"), "<null>");
}

TEST_F(ParamVaultServer, FailedSaveReportsAndKeepsTheOldFile)
{
    // Each failed save reports cannot-open, the existing file keeps its old bytes, and the
    // in-memory set is untouched.
    const QString file = dir.filePath("set.tsl");
    writeAll(file, "old=1\r\n");
    put("new", "2");
    EXPECT_EQ(vault->SaveToFile(path(dir.filePath("no/such/folder/set.tsl"))), E_FAIL);
    EXPECT_EQ(errorText(), kCannotOpen);
    EXPECT_EQ(vault->SaveToFile(path(dir.path())), E_FAIL);  // a folder in the way
    EXPECT_EQ(errorText(), kCannotOpen);
    EXPECT_EQ(vault->SaveToFile(BStr()), E_FAIL);
    EXPECT_EQ(errorText(), kCannotOpen);
    EXPECT_EQ(readAll(file), "old=1\r\n");
    EXPECT_EQ(get("new"), "2");
}

TEST_F(ParamVaultServer, LateBoundMembersAndErrorInfoSupport)
{
    // The same members reached by DISPID through IDispatch must behave as the early-bound calls
    // do.
    ComPtr<IDispatch> disp = vault.as<IDispatch>();
    ASSERT_TRUE(disp);
    const QString file = dir.filePath("late.tsl");

    EXPECT_EQ(dispatchCall(disp.get(), DISPID_ParamVault_ParameterValue, DISPATCH_PROPERTYPUT,
                           {Variant(text("Ключ")), Variant(text("Значение"))}),
              S_OK);
    Variant result;
    EXPECT_EQ(dispatchCall(disp.get(), DISPID_ParamVault_ParameterValue, DISPATCH_PROPERTYGET,
                           {Variant(text("Ключ"))}, &result),
              S_OK);
    EXPECT_EQ(result.bstr().toQString(), "Значение");
    EXPECT_EQ(dispatchCall(disp.get(), DISPID_ParamVault_SaveToFile, DISPATCH_METHOD, {Variant(path(file))}), S_OK);
    EXPECT_EQ(dispatchCall(disp.get(), DISPID_ParamVault_Clear, DISPATCH_METHOD, {}), S_OK);
    EXPECT_EQ(dispatchCall(disp.get(), DISPID_ParamVault_LoadFromFile, DISPATCH_METHOD,
                           {Variant(path(file)), Variant::fromBool(false)}),
              S_OK);
    EXPECT_EQ(get("Ключ"), "Значение");

    // A failing member answers its own code with the description as exception information.
    ExcepInfo excep;
    EXPECT_EQ(dispatchCall(disp.get(), DISPID_ParamVault_LoadFromFile, DISPATCH_METHOD,
                           {Variant(path(file)), Variant::fromBool(false)}, nullptr, &excep),
              E_FAIL);
    EXPECT_EQ(excep.description, kDuplicate);
    EXPECT_EQ(excep.source, "ParamVault.ParamVault.1");
    // Silent mode through late binding still returns E_FAIL for a missing file.
    EXPECT_EQ(dispatchCall(disp.get(), DISPID_ParamVault_LoadFromFile, DISPATCH_METHOD,
                           {Variant(path(dir.filePath("missing"))), Variant::fromBool(true)}),
              E_FAIL);
    EXPECT_EQ(dispatchCall(disp.get(), DISPID_ParamVault_ParameterValue, DISPATCH_PROPERTYPUT,
                           {Variant(text("x")), Variant(text("\u4E2D"))}),
              E_INVALIDARG);
    // DISPID 5 is not in the table, so the call fails as member-not-found.
    EXPECT_EQ(dispatchCall(disp.get(), 5, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);

    ComPtr<ISupportErrorInfo> support = vault.as<ISupportErrorInfo>();
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IParamVault_::iid), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IDispatch::iid), S_FALSE);
}

TEST_F(ParamVaultServer, RandomBytesNeverCrashTheLoader)
{
    // The fixed seed makes a failing round reproducible from its round number.
    std::mt19937 rng(7151);
    const QString file = dir.filePath("random.tsl");
    // Biased towards the bytes that matter to the reader.
    const std::string special = std::string("=\r\n\0\x98\xFF", 6);
    for (int round = 0; round < 400; ++round) {
        // Files range from 0 to 599 bytes, so the empty file is among the inputs.
        std::string bytes(rng() % 600, '\0');
        for (auto& b : bytes)
            b = rng() % 3 == 0 ? special[rng() % special.size()] : static_cast<char>(rng() % 256);
        writeAll(file, bytes);
        ASSERT_EQ(vault->Clear(), S_OK);
        // Odd rounds load in silent mode, even rounds report errors.
        const HRESULT h = vault->LoadFromFile(path(file), round % 2 ? VARIANT_TRUE : VARIANT_FALSE);
        ASSERT_TRUE(h == S_OK || h == E_FAIL) << round;
        clearErrorInfo();
        BStr value;
        EXPECT_EQ(vault->get_ParameterValue(text("A"), &value), S_OK);
        // Whatever was loaded saves and loads again.
        const QString copy = dir.filePath("copy.tsl");
        ASSERT_EQ(vault->SaveToFile(path(copy)), S_OK);
        ASSERT_EQ(vault->Clear(), S_OK);
        // Whatever the loader accepted must save and load again without failure, so the saver
        // never writes a file the loader refuses.
        ASSERT_EQ(vault->LoadFromFile(path(copy), VARIANT_FALSE), S_OK) << round;
    }
}
