// The Helvo server as a client outside the system uses it: registered with regsvr, created by class
// id or ProgID, driven through its late-bound members.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "helvo/helvo.h"
#include "platform/com.h"
#include "platform/registry/registry.h"
#include "platform/registry/testregistry.h"
#include "tests/support/testsupport.h"

using namespace platform::com;
using namespace HelvoLib;
using platform::reg::Hive;
using platform::reg::Registry;

namespace {

// The module path must match the InprocServer32 value that registration writes.
QString modulePath() { return tarselsa::test::libDir() + "/Helvo.so"; }

// These are the descriptions the server puts in the error info for each refusal. They are compared
// character for character.
const QString kChecksum = QStringLiteral("Не сошлась контрольная сумма.");
const QString kNotFound = QStringLiteral("Не удалось извлечь значение частоты.");
const QString kBadText = QStringLiteral(
    "Строковое представление HEX-кода должно иметь вид XX-XX-XX-XX-XX, где X - шестнадцатиричная цифра.");
const QString kNotByteArray = QStringLiteral("HEX-код должен быть байтовым массивом.");
const QString kNullArray = QStringLiteral("HEX-код содержит нулевой указатель.");
const QString kWrongLength = QStringLiteral("HEX-код должен состоять из 5 байтов.");

// Builds an array of b.size() elements of type vt. With VT_I2 each byte is widened to int16, which
// gives a correctly sized array of the wrong type. The array is handed to the Variant through
// owningArray.
Variant bytes(std::vector<std::uint8_t> b, VARTYPE vt = VT_UI1)
{
    SafeArray* array = nullptr;
    EXPECT_EQ(safeArrayCreate(vt, 0, std::uint32_t(b.size()), &array), S_OK);
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (vt == VT_UI1) static_cast<std::uint8_t*>(array->data)[i] = b[i];
        else static_cast<std::int16_t*>(array->data)[i] = b[i];
    }
    return Variant::owningArray(array);
}

// Holds the HRESULT of a late-bound call together with the description the server returned in the
// exception info.
struct Outcome {
    HRESULT code;
    QString description;
};

class HelvoServer : public ::testing::Test {
protected:
    // Runs in this order: the application is started, the module is registered into the fixture's
    // scoped test registry, and the object is created by class id. The error info is then cleared,
    // so later takeErrorInfo checks see only errors raised by the test itself.
    void SetUp() override
    {
        tarselsa::test::application();
        ASSERT_EQ(tarselsa::test::runRegsvr({modulePath()}), 0);
        ASSERT_EQ(createInstance(CLSID_PindrelFrequencyHEXCode, code), S_OK);
        clearErrorInfo();
    }

    // Goes through dispatchCall by DISPID, as an automation client would. Every failure must name
    // kProgId as its source.
    Outcome call(DISPID id, std::uint16_t kind, std::vector<Variant> args = {}, Variant* result = nullptr)
    {
        ExcepInfo info;
        const HRESULT h = dispatchCall(code.get(), id, kind, std::move(args), result, &info);
        if (FAILED(h)) {
            EXPECT_EQ(info.source, QString::fromLatin1(kProgId));
        }
        return {h, info.description};
    }
    Outcome put(DISPID id, Variant value) { return call(id, DISPATCH_PROPERTYPUT, {std::move(value)}); }
    Outcome putText(const char* text) { return put(DISPID_StringRepresentation, Variant(BStr::fromUtf8(text))); }
    Variant get(DISPID id)
    {
        Variant v;
        // Expects S_OK. A property get that is meant to fail, such as Frequency of a code outside
        // the table, goes through call instead.
        EXPECT_EQ(call(id, DISPATCH_PROPERTYGET, {}, &v).code, S_OK) << id;
        return v;
    }
    QString text() { return get(DISPID_StringRepresentation).bstr().toQString(); }
    // Compares against VARIANT_FALSE, so any nonzero VARIANT_BOOL counts as true.
    bool retrainingNeeded() { return get(DISPID_RetrainingNeeded).boolVal() != VARIANT_FALSE; }

    // Declared before code. Members are destroyed in reverse order, so the object is released
    // while the scoped registry still exists.
    platform::reg::ScopedTestRegistry registry;
    ComPtr<IFrequencyHEXCode2_> code;
};

}  // namespace

TEST(HelvoModule, RegistersEveryIdentityAndUnregistersThem)
{
    // Uses a registry of its own rather than the fixture's, since the fixture would register and
    // create an object first.
    platform::reg::ScopedTestRegistry registry;
    auto& r = Registry::instance();
    ASSERT_EQ(tarselsa::test::runRegsvr({modulePath()}), 0);
    const std::string cls = "CLSID\\{39268925-A012-43AA-954F-B86ECAB9E16F}";
    auto str = [&](const std::string& key, const std::string& name = "") {
        return r.getString(Hive::ClassesRoot, key, name).value_or("<missing>");
    };
    EXPECT_EQ(str(cls), "PindrelFrequencyHEXCode Class");
    EXPECT_EQ(str(cls + "\\ProgID"), "Brondal.Helvo.PindrelFrequencyHEXCode.1");
    EXPECT_EQ(str(cls + "\\VersionIndependentProgID"), "Brondal.Helvo.PindrelFrequencyHEXCode");
    EXPECT_EQ(QString::fromStdString(str(cls + "\\InprocServer32")), QFileInfo(modulePath()).absoluteFilePath());
    EXPECT_EQ(str(cls + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(str(cls, "AppID"), "{7F59D403-67E4-445E-A683-3C8A3BEEDC9A}");
    EXPECT_EQ(str(cls + "\\TypeLib"), "{01ADD166-91A5-4D09-BE9D-2227F9BB68C4}");
    EXPECT_EQ(str("AppID\\{7F59D403-67E4-445E-A683-3C8A3BEEDC9A}"), "Helvo");
    EXPECT_EQ(str("AppID\\Helvo.DLL", "AppID"), "{7F59D403-67E4-445E-A683-3C8A3BEEDC9A}");
    EXPECT_EQ(str("TypeLib\\{01ADD166-91A5-4D09-BE9D-2227F9BB68C4}\\1.2"), "Helvo 1.2 Type Library");

    // Resolving the version-independent ProgID must give the same class id the header declares.
    CLSID byProgId{};
    EXPECT_EQ(clsidFromProgId(QStringLiteral("Brondal.Helvo.PindrelFrequencyHEXCode"), &byProgId), S_OK);
    EXPECT_EQ(byProgId, CLSID_PindrelFrequencyHEXCode);
    {
        ComPtr<IFrequencyHEXCode_> object;
        ASSERT_EQ(createInstance(byProgId, object), S_OK);
        auto module = loadModule(modulePath());
        ASSERT_TRUE(module && module->canUnloadNow);
        // S_FALSE while an object is alive and S_OK once it is released shows that the module
        // counts its live objects.
        EXPECT_EQ(module->canUnloadNow(), S_FALSE);
        object = nullptr;
        EXPECT_EQ(module->canUnloadNow(), S_OK);
    }

    // After unregistering, every key written above must be gone, including both ProgIDs, the AppID
    // keys and the type library.
    ASSERT_EQ(tarselsa::test::runRegsvr({"-u", modulePath()}), 0);
    for (const std::string& key : {cls, std::string("Brondal.Helvo.PindrelFrequencyHEXCode"),
                                  std::string("Brondal.Helvo.PindrelFrequencyHEXCode.1"),
                                  std::string("AppID\\{7F59D403-67E4-445E-A683-3C8A3BEEDC9A}"),
                                  std::string("AppID\\Helvo.DLL"),
                                  std::string("TypeLib\\{01ADD166-91A5-4D09-BE9D-2227F9BB68C4}")})
        EXPECT_FALSE(r.keyExists(Hive::ClassesRoot, key)) << key;
}

TEST_F(HelvoServer, NewObjectHoldsTheLowestFrequency)
{
    // A new object starts at the table's first entry.
    EXPECT_EQ(get(DISPID_Frequency).i4(), 146'000'000);
    EXPECT_EQ(text(), QStringLiteral("02-33-0f-fa-3e"));
    EXPECT_FALSE(retrainingNeeded());  // 146 000 000 x 140 = 1022 x 20 000 000
    const Variant hex = get(DISPID_HexCode);
    ASSERT_TRUE(hex.isByteArray());
    ASSERT_EQ(safeArrayCount(hex.array()), 5u);
    const auto* b = static_cast<const std::uint8_t*>(hex.array()->data);
    EXPECT_EQ(std::vector<std::uint8_t>(b, b + 5), (std::vector<std::uint8_t>{0x02, 0x33, 0x0F, 0xFA, 0x3E}));
}

// Each of the three setters, Frequency, text and byte array, replaces the code, and the getters
// then reflect the new code.
TEST_F(HelvoServer, FrequencyAndTextSetTheCode)
{
    ASSERT_EQ(put(DISPID_Frequency, Variant(std::int32_t(146'012'500))).code, S_OK);
    EXPECT_EQ(text(), QStringLiteral("02-3f-10-52-a3"));
    EXPECT_TRUE(retrainingNeeded());  // the code describes about 146 013 986 Hz

    ASSERT_EQ(putText("02-33-13-0A-52").code, S_OK);
    EXPECT_EQ(get(DISPID_Frequency).i4(), 174'000'000);
    EXPECT_FALSE(retrainingNeeded());

    // 0x02 + 0x53 + 0x12 + 0x82 = 0xE9 mod 256, so the bytes pass the checksum and map to 160 000
    // 000.
    ASSERT_EQ(put(DISPID_HexCode, bytes({0x02, 0x53, 0x12, 0x82, 0xE9})).code, S_OK);
    EXPECT_EQ(get(DISPID_Frequency).i4(), 160'000'000);
}

TEST_F(HelvoServer, RefusedValuesLeaveTheCode)
{
    struct Case {
        const char* what;
        DISPID member;
        Variant value;
        HRESULT code;
        QString description;
    };
    const Case cases[] = {
        {"checksum", DISPID_StringRepresentation, Variant(BStr(u"02-33-13-0A-53")), E_INVALIDARG, kChecksum},
        {"no hyphens", DISPID_StringRepresentation, Variant(BStr(u"0233130A52")), E_INVALIDARG, kBadText},
        {"leading blank", DISPID_StringRepresentation, Variant(BStr(u" 02-33-13-0A-52")), E_INVALIDARG, kBadText},
        {"sign", DISPID_StringRepresentation, Variant(BStr(u"+2-33-13-0A-52")), E_INVALIDARG, kBadText},
        {"trailing text", DISPID_StringRepresentation, Variant(BStr(u"02-33-13-0A-52-77")), E_INVALIDARG, kBadText},
        {"null text", DISPID_StringRepresentation, Variant(BStr()), E_INVALIDARG, kBadText},
        {"word array", DISPID_HexCode, bytes({2, 0x33, 0x13, 0x0A, 0x52}, VT_I2), E_INVALIDARG, kNotByteArray},
        {"scalar", DISPID_HexCode, Variant(std::int32_t(5)), E_INVALIDARG, kNotByteArray},
        {"null array", DISPID_HexCode, Variant::sharingArray(nullptr), E_INVALIDARG, kNullArray},
        {"four bytes", DISPID_HexCode, bytes({2, 0x33, 0x13, 0x0A}), E_INVALIDARG, kWrongLength},
        {"six bytes", DISPID_HexCode, bytes({2, 0x33, 0x13, 0x0A, 0x52, 0}), E_INVALIDARG, kWrongLength},
        {"bad checksum bytes", DISPID_HexCode, bytes({2, 0x33, 0x13, 0x0A, 0x53}), E_INVALIDARG, kChecksum},
        {"off the table", DISPID_Frequency, Variant(std::int32_t(146'006'250)), E_INVALIDARG,
         QStringLiteral("Для частоты 146006250 Гц  не удалось сгенерировать\nHEX-код. Обратитесь в службу "
                        "технической поддержки\n\"Брондал\".")},
    };
    // Moves the object off its default code first, so a refused put that reset the code would show
    // up as a change.
    ASSERT_EQ(put(DISPID_Frequency, Variant(std::int32_t(150'000'000))).code, S_OK);
    for (const Case& c : cases) {
        // Each refused value must return E_INVALIDARG with its own description and leave both the
        // text and the frequency as they were.
        const Outcome o = put(c.member, c.value);
        EXPECT_EQ(o.code, c.code) << c.what;
        EXPECT_EQ(o.description, c.description) << c.what;
        EXPECT_EQ(text(), QStringLiteral("02-53-11-5a-c0")) << c.what;
        EXPECT_EQ(get(DISPID_Frequency).i4(), 150'000'000) << c.what;
    }
}

TEST_F(HelvoServer, CodeOutsideTheTableHasNoFrequencyAndNeedsRetuning)
{
    // 03-23 gives R = 200, outside the table's range. The checksum 0x03 + 0x23 + 0x0F + 0xFA =
    // 303, and 303 mod 256 = 0x2F, so the put is accepted.
    ASSERT_EQ(putText("03-23-0f-fa-2f").code, S_OK);  // checksum right, not a table code
    const Outcome o = call(DISPID_Frequency, DISPATCH_PROPERTYGET);
    EXPECT_EQ(o.code, E_FAIL);
    EXPECT_EQ(o.description, kNotFound);

    // Direct calls: the retraining answer is S_OK and leaves the failed lookup's error object.
    VARIANT_BOOL needed = VARIANT_FALSE;
    // A direct call through the interface, not through dispatch. It answers S_OK and true, and the
    // error info taken afterwards still carries the not-found description and the ProgID.
    EXPECT_EQ(code->get_RetrainingNeeded(&needed), S_OK);
    EXPECT_EQ(needed, VARIANT_TRUE);
    auto error = takeErrorInfo();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description, kNotFound);
    EXPECT_EQ(error->source, QString::fromLatin1(kProgId));

    // A code with R = 0 never asks for retuning.
    ASSERT_EQ(putText("00-03-00-00-03").code, S_OK);
    EXPECT_FALSE(retrainingNeeded());
}

TEST_F(HelvoServer, EveryInterfaceOfTheChainReportsErrors)
{
    ComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(code.as(support), S_OK);
    // Each interface of the chain reports S_OK, while plain IDispatch reports S_FALSE. The object
    // also answers a query for the base IHEXCode_.
    for (const IID& id : {IHEXCode_::iid, IFrequencyHEXCode_::iid, IFrequencyHEXCode2_::iid})
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(id), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IDispatch::iid), S_FALSE);
    ComPtr<IHEXCode_> base;
    EXPECT_EQ(code.as(base), S_OK);
}
