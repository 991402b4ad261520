// The answers every model's descriptor shares: default image, image and parameter-set recognition.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "common/components/module/devicedescriptor.h"
#include "interfaces/paramvault.h"
#include "platform/com.h"

using namespace platform::com;

namespace {

// Only three bytes for an eight-byte image, so the default image must be these followed by five
// zeros. Byte 0 is also what TTestDescriptor_ takes as its signature.
constexpr std::array<std::uint8_t, 3> kFactoryStart{0xAA, 0x01, 0x02};

// Only the fields the descriptor answers from are set. Since tagSet is empty, only the exact
// single tag is recognised.
constexpr TDeviceModuleTable_ kModel{
    .controlClsid = makeGuid("{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"),
    .descriptorClsid = makeGuid("{1A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"),
    .descriptorProgId = u"Test.DeviceDescriptor.1",
    .deviceTitle = u"Прибор (тест)",
    .eepromImageSize = 8,
    .deviceFlags = DeviceFlag_MeNotesKey,
    .defaultImage = kFactoryStart,
    .tagKey = u"Transmitter",
    .tag = u"Прибор-1",
};

// Signature: byte 0 is 0xAA.
class TTestDescriptor_ final : public CDeviceDescriptorBase_ {
public:
    using CDeviceDescriptorBase_::CDeviceDescriptorBase_;

protected:
    // The dump test expects the size check to come first: an image one byte short is refused even
    // though it starts with 0xAA.
    bool RecognizeSignature(std::span<const std::uint8_t> image) const override { return image[0] == 0xAA; }
};

// A parameter set backed by a map. Only the parameter getter and setter work, so a recognition
// that answers S_OK needed nothing else from the set.
class FakeSet final : public ComObject<IParamVault_> {
public:
    std::map<std::u16string, std::u16string> values;
    HRESULT Invoke(DISPID, std::uint16_t, std::vector<Variant>&, Variant*, ExcepInfo*) override { return E_NOTIMPL; }
    HRESULT LoadFromFile(const BStr&, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT SaveToFile(const BStr&) override { return E_NOTIMPL; }
    HRESULT get_ParameterValue(const BStr& name, BStr* value) override
    {
        // A missing name answers an empty string with S_OK, not an error. The "no tag" case relies
        // on this: it fills "Other", so reading "Transmitter" gives an empty value.
        const auto it = values.find(std::u16string(name.view()));
        *value = it == values.end() ? BStr() : BStr(it->second);
        return S_OK;
    }
    HRESULT put_ParameterValue(const BStr& name, const BStr& value) override
    {
        values[std::u16string(name.view())] = std::u16string(value.view());
        return S_OK;
    }
    HRESULT Clear() override { return E_NOTIMPL; }
};

// Something that is no parameter set.
class NotASet final : public ComObject<ISupportErrorInfo> {
public:
    // Any object without IParamVault_. RecognizeParamVault must answer S_OK and VARIANT_FALSE for
    // it rather than fail.
    HRESULT InterfaceSupportsErrorInfo(const IID&) override { return S_FALSE; }
};

// Owns a zero-based byte safe array that the dump test's Variants only share, so this destructor
// is the one place it is destroyed.
struct Bytes {
    explicit Bytes(std::vector<std::uint8_t> content)
    {
        safeArrayCreate(VT_UI1, 0, static_cast<std::uint32_t>(content.size()), &array);
        std::copy(content.begin(), content.end(), static_cast<std::uint8_t*>(array->data));
    }
    ~Bytes() { safeArrayDestroy(array); }
    SafeArray* array = nullptr;
};

// The module count is 1 while the descriptor lives and 0 after it, so the descriptor holds one
// count for its whole life. The image is 3 table bytes plus 5 zeros, giving 8.
TEST(DeviceDescriptor, DefaultImageIsTheTablesImageZeroFilledAndLivesWithTheDescriptor)
{
    ModuleCount count;
    {
        auto d = makeComObject<TTestDescriptor_>(kModel, &count);
        EXPECT_EQ(count.value(), 1);
        Variant image;
        ASSERT_EQ(d->get_DefaultMemoryMap(&image), S_OK);
        ASSERT_TRUE(image.isByteArray());
        // The Variant borrows the descriptor's array instead of owning it, with one lock on it, so
        // clearing the Variant does not destroy the descriptor's image.
        EXPECT_FALSE(image.ownsArray());
        EXPECT_EQ(image.array()->locks, 1u);
        const auto* b = static_cast<const std::uint8_t*>(image.array()->data);
        EXPECT_EQ(std::vector<std::uint8_t>(b, b + image.array()->count),
                  (std::vector<std::uint8_t>{0xAA, 0x01, 0x02, 0, 0, 0, 0, 0}));
        BStr title, clsid;
        std::uint32_t flags = 0;
        EXPECT_EQ(d->get_DeviceTitle(&title), S_OK);
        EXPECT_EQ(title.toQString(), QStringLiteral("Прибор (тест)"));
        EXPECT_EQ(d->get_DeviceCLSID(&clsid), S_OK);
        // The device CLSID is the control's ({0A…}), not the descriptor's own ({1A…}).
        EXPECT_EQ(clsid.toQString(), QStringLiteral("{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"));
        EXPECT_EQ(d->get_DeviceFlags(&flags), S_OK);
        EXPECT_EQ(flags, DeviceFlag_MeNotesKey);
        EXPECT_EQ(d->get_DeviceTitle(nullptr), E_POINTER);
    }
    EXPECT_EQ(count.value(), 0);
}

TEST(DeviceDescriptor, RecognizeDumpChecksTypeThenSizeThenSignature)
{
    // With a null module count the descriptor still works and counts nothing.
    auto d = makeComObject<TTestDescriptor_>(kModel, nullptr);
    Bytes oneShort({0xAA, 0, 0, 0, 0, 0, 0});
    Bytes exact({0xAA, 0, 0, 0, 0, 0, 0, 0});
    Bytes longer({0xAA, 0, 0, 0, 0, 0, 0, 0, 9, 9});
    Bytes wrongSignature({0x55, 0, 0, 0, 0, 0, 0, 0});
    SafeArray* words = nullptr;
    // Eight elements, the right count, but 16-bit words. The element type is checked as well, so
    // this is a type mismatch. The Variant below owns it.
    ASSERT_EQ(safeArrayCreate(VT_I2, 0, 8, &words), S_OK);
    // From the cases: only a byte array passes the type check; 7 bytes is refused, while 8 or 10
    // bytes pass, so extra bytes beyond eepromImageSize are allowed.
    const struct {
        const char* name;
        Variant image;
        HRESULT code;
        VARIANT_BOOL answer;
    } cases[] = {
        {"empty", Variant(), DISP_E_TYPEMISMATCH, VARIANT_FALSE},
        {"long", Variant(std::int32_t(8)), DISP_E_TYPEMISMATCH, VARIANT_FALSE},
        {"byte", Variant(std::uint8_t(0xAA)), DISP_E_TYPEMISMATCH, VARIANT_FALSE},
        {"one byte short", Variant::sharingArray(oneShort.array), S_OK, VARIANT_FALSE},
        {"exact size", Variant::sharingArray(exact.array), S_OK, VARIANT_TRUE},
        {"longer", Variant::sharingArray(longer.array), S_OK, VARIANT_TRUE},
        {"wrong signature", Variant::sharingArray(wrongSignature.array), S_OK, VARIANT_FALSE},
        {"array of words", Variant::owningArray(words), DISP_E_TYPEMISMATCH, VARIANT_FALSE},
    };
    for (const auto& c : cases) {
        // 7 is neither VARIANT_TRUE nor VARIANT_FALSE, so the check proves the method writes
        // VARIANT_FALSE even when it fails with DISP_E_TYPEMISMATCH.
        VARIANT_BOOL answer = 7;
        EXPECT_EQ(d->RecognizeDump(c.image, &answer), c.code) << c.name;
        EXPECT_EQ(answer, c.answer) << c.name;
    }
    // Late-bound, the type mismatch keeps its code.
    EXPECT_EQ(dispatchCall(d.get(), DISPID_DeviceDescriptor_RecognizeDump, DISPATCH_METHOD, {Variant(std::int32_t(1))}),
              DISP_E_TYPEMISMATCH);
}

TEST(DeviceDescriptor, RecognizeParamVaultComparesTheTagExactly)
{
    auto d = makeComObject<TTestDescriptor_>(kModel, nullptr);
    // Both the key and the value are compared exactly: a case change in either, or a trailing
    // blank, means no match.
    const struct {
        const char* name;
        const char16_t* key;
        const char16_t* value;
        VARIANT_BOOL answer;
    } cases[] = {
        {"same tag", u"Transmitter", u"Прибор-1", VARIANT_TRUE},
        {"tag differs in case", u"Transmitter", u"прибор-1", VARIANT_FALSE},
        {"tag with a blank", u"Transmitter", u"Прибор-1 ", VARIANT_FALSE},
        {"key differs in case", u"transmitter", u"Прибор-1", VARIANT_FALSE},
        {"no tag", u"Other", u"Прибор-1", VARIANT_FALSE},
    };
    for (const auto& c : cases) {
        // A fresh set each case, so no value from an earlier case is found.
        auto set = makeComObject<FakeSet>();
        set->values[c.key] = c.value;
        VARIANT_BOOL answer = 7;
        EXPECT_EQ(d->RecognizeParamVault(set.get(), &answer), S_OK) << c.name;
        EXPECT_EQ(answer, c.answer) << c.name;
        // A count of 1 after the call shows the descriptor released every reference it took on the
        // set.
        EXPECT_EQ(set->referenceCount(), 1u) << c.name;
    }
    const auto notASet = makeComObject<NotASet>();
    // A null set and an object that is no parameter set both answer S_OK with VARIANT_FALSE.
    for (IUnknown* set : {static_cast<IUnknown*>(nullptr), static_cast<IUnknown*>(notASet.get())}) {
        VARIANT_BOOL answer = 7;
        EXPECT_EQ(d->RecognizeParamVault(set, &answer), S_OK);
        EXPECT_EQ(answer, VARIANT_FALSE);
    }
}

// Two tags and no single tag: with tagSet non-empty, IsDeviceTag looks only in the set.
constexpr std::u16string_view kBandTags[] = {u"Прибор low", u"Прибор high"};
constexpr TDeviceModuleTable_ kModelWithBands{
    .descriptorClsid = makeGuid("{2A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"),
    .eepromImageSize = 8,
    .tagKey = u"Transmitter",
    .tagSet = kBandTags,
};

TEST(DeviceDescriptor, RecognizeParamVaultAcceptsEveryTagOfATagSetExactly)
{
    auto d = makeComObject<TTestDescriptor_>(kModelWithBands, nullptr);
    const struct {
        const char16_t* value;
        VARIANT_BOOL answer;
    } cases[] = {
        {u"Прибор low", VARIANT_TRUE}, {u"Прибор high", VARIANT_TRUE}, {u"Прибор", VARIANT_FALSE},
        {u"прибор low", VARIANT_FALSE}, {u"", VARIANT_FALSE},
    };
    // "Прибор" is a prefix of both tags but equals neither, so it is refused. The empty value is
    // refused too.
    for (const auto& c : cases) {
        auto set = makeComObject<FakeSet>();
        set->values[u"Transmitter"] = c.value;
        VARIANT_BOOL answer = 7;
        EXPECT_EQ(d->RecognizeParamVault(set.get(), &answer), S_OK);
        EXPECT_EQ(answer, c.answer) << QString::fromStdU16String(c.value).toStdString();
    }
}

}  // namespace
