/*
 * Unit tests for the COM layer under platform::com, each checking behaviour through its public
 * calls only. Interfaces declare a static iid, and ComObject implements a list of them, while
 * ComPtr holds the references and makeComObject creates objects. BStr, SafeArray and Variant carry
 * values across those interfaces, and changeType coerces between them. DispatchTable and
 * dispatchCall route calls by DISPID and coerce arguments to the types each member declares.
 * Exceptions thrown by a member come back as ExcepInfo, and reportError with takeErrorInfo passes
 * error details on the current thread.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/com.h"

using namespace platform::com;

// Every accepted form must come back as one canonical text: upper case, with braces.
TEST(Guid, ParsesEitherCaseWithOrWithoutBracesAndPrintsUpperCase)
{
    const char* forms[] = {"{6DE417D2-BF71-43E6-A480-807F710EF22A}", "{6de417d2-bf71-43e6-a480-807f710ef22a}",
                           "6DE417D2-BF71-43e6-A480-807F710EF22A"};
    for (const char* f : forms) {
        const auto g = Guid::parse(f);
        ASSERT_TRUE(g) << f;
        EXPECT_EQ(g->toString(), "{6DE417D2-BF71-43E6-A480-807F710EF22A}");
    }
    // Rejected inputs include a missing closing brace, no dashes at all, a non-hex digit, the
    // wrong bracket kind and dashes moved from their fixed places.
    for (const char* bad : {"", "{6DE417D2-BF71-43E6-A480-807F710EF22A", "6DE417D2BF7143E6A480807F710EF22A",
                            "{6DE417D2-BF71-43E6-A480-807F710EF22G}", "(6DE417D2-BF71-43E6-A480-807F710EF22A)",
                            // dashes elsewhere than their four places
                            "{--DE417D-BF71-43E6-A480-807F710EF22A}", "{6DE417D2-BF71-43E6-A480-807F710EF2--}"})
        EXPECT_FALSE(Guid::parse(bad)) << bad;
    // constexpr makes makeGuid run at compile time, and the value it builds must equal the iid
    // that IUnknown declares.
    constexpr Guid c = makeGuid("{00000000-0000-0000-C000-000000000046}");
    EXPECT_EQ(c, IUnknown::iid);
}

namespace {
// IFoo names IUnknown as its Base, and IBar names IFoo; the test expects a query for IFoo to
// succeed on an object that lists only IBar.
struct IFoo : IUnknown {
    static constexpr IID iid = makeGuid("{11111111-0000-0000-0000-000000000001}");
    using Base = IUnknown;
    virtual int foo() = 0;
};
struct IBar : IFoo {
    static constexpr IID iid = makeGuid("{11111111-0000-0000-0000-000000000002}");
    using Base = IFoo;
    virtual int bar() = 0;
};
// IOther declares no Base, so it exercises a second, unrelated branch of the same object.
struct IOther : IUnknown {
    static constexpr IID iid = makeGuid("{11111111-0000-0000-0000-000000000003}");
    virtual int other() = 0;
};
// Counts the live Thing objects, so the test can see the object destroyed when its last ComPtr
// goes away.
int g_alive = 0;
class Thing final : public ComObject<IBar, IOther> {
public:
    Thing() { ++g_alive; }
    ~Thing() override { --g_alive; }
    int foo() override { return 1; }
    int bar() override { return 2; }
    int other() override { return 3; }
};
}  // namespace

TEST(Object, QueryInterfaceAnswersEveryInterfaceAndItsBasesAndCountsReferences)
{
    {
        // makeComObject hands back the first reference; the constructor has run exactly once.
        ComPtr<IBar> bar = makeComObject<Thing>();
        ASSERT_EQ(g_alive, 1);
        ComPtr<IFoo> foo = bar.as<IFoo>();  // base of IBar
        ComPtr<IOther> other = bar.as<IOther>();
        ASSERT_TRUE(foo && other);
        EXPECT_EQ(foo->foo() + other->other(), 4);

        // IUnknown identity is the same whichever interface it is asked from.
        ComPtr<IUnknown> u1 = foo.as<IUnknown>(), u2 = other.as<IUnknown>();
        EXPECT_EQ(u1.get(), u2.get());

        ComPtr<IDispatch> none;
        // A failed query returns E_NOINTERFACE and leaves the output pointer empty.
        EXPECT_EQ(bar.as(none), E_NOINTERFACE);
        EXPECT_FALSE(none);
        // A null output pointer is refused with E_POINTER, and the count checked below shows that
        // this call took no reference.
        EXPECT_EQ(bar->QueryInterface(IFoo::iid, nullptr), E_POINTER);
        // Five references are held here: bar, foo, other, u1 and u2. The empty `none` and the
        // refused query add nothing.
        EXPECT_EQ(static_cast<Thing*>(bar.get())->referenceCount(), 5u);
    }
    // Leaving the scope releases all five, which brings the count to zero and runs the destructor.
    EXPECT_EQ(g_alive, 0);
}

TEST(BStr, NullDiffersFromEmpty)
{
    // A default BStr is null, while one built from an empty literal is empty but not null, and the
    // two compare unequal.
    BStr null, empty(u""), text = BStr::fromQString(QStringLiteral("Дата"));
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_NE(null, empty);
    EXPECT_EQ(text.toQString(), QStringLiteral("Дата"));
    // length counts UTF-16 code units, so the four Cyrillic letters give 4.
    EXPECT_EQ(text.length(), 4u);
}

// A text that begins with a byte-order mark, either way round, keeps it: nothing is dropped or swapped.
TEST(BStr, ConversionsKeepEveryCodeUnit)
{
    const struct {
        const char* name;
        std::u16string text;
    } cases[] = {
        {"U+FEFF first", u"\uFEFFДата"},
        {"U+FFFE first", u"\uFFFEab"},
        {"U+FEFF alone", u"\uFEFF"},
        {"U+FFFE alone", u"\uFFFE"},
        {"two marks", u"\uFEFF\uFFFE1"},
        {"mark inside", u"a\uFEFFb"},
        {"NUL first", std::u16string(1, u'\0') + u"x"},
        {"lone surrogate", u"\xD800z"},
        {"empty", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BStr text(c.text);
        const QString q = text.toQString();
        // Sizes are compared first, so that a dropped or added unit fails before the content
        // check.
        ASSERT_EQ(q.size(), qsizetype(c.text.size()));
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(q.utf16()), std::size_t(q.size())), c.text);
        // Even the empty case must give an empty but non-null QString; only a null BStr maps to a
        // null QString, as checked after the loop.
        EXPECT_FALSE(q.isNull());
        // The round trip back through fromQString must give an equal BStr.
        EXPECT_EQ(BStr::fromQString(q), text);
        // UTF-8 has no form for a lone surrogate.
        if (c.name != std::string_view("lone surrogate")) {
            EXPECT_EQ(BStr::fromUtf8(text.toUtf8()), text);
        }
    }
    EXPECT_TRUE(BStr().toQString().isNull());
}

namespace {
// Builds a one-dimensional VT_UI1 array with lower bound 0 and one element per value; the caller
// must destroy it.
SafeArray* bytes(std::initializer_list<int> values)
{
    SafeArray* a = nullptr;
    EXPECT_EQ(safeArrayCreate(VT_UI1, 0, std::uint32_t(values.size()), &a), S_OK);
    int i = 0;
    for (int v : values) static_cast<std::uint8_t*>(a->data)[i++] = std::uint8_t(v);
    return a;
}
}  // namespace

TEST(SafeArray, RedimKeepsTheFirstBytesAndZeroFillsTheRest)
{
    SafeArray* a = bytes({1, 2, 3, 4});
    // safeArrayRedim takes the lower bound and the new element count. Growing from 4 to 6 keeps
    // 1,2,3,4 and zero-fills the last two bytes.
    ASSERT_EQ(safeArrayRedim(a, 0, 6), S_OK);
    const std::uint8_t grown[] = {1, 2, 3, 4, 0, 0};
    EXPECT_EQ(std::memcmp(a->data, grown, 6), 0);
    // Shrinking to 2 gives count 2 and bounds 0..1, so the upper bound equals the lower bound plus
    // the count minus one.
    ASSERT_EQ(safeArrayRedim(a, 0, 2), S_OK);
    EXPECT_EQ(a->count, 2u);
    EXPECT_EQ(static_cast<std::uint8_t*>(a->data)[1], 2);
    std::int32_t lb = -1, ub = -1;
    EXPECT_EQ(safeArrayGetLBound(a, 1, &lb), S_OK);
    EXPECT_EQ(safeArrayGetUBound(a, 1, &ub), S_OK);
    EXPECT_EQ(lb, 0);
    EXPECT_EQ(ub, 1);
    // The array has one dimension, so asking for dimension 2 gives DISP_E_BADINDEX.
    EXPECT_EQ(safeArrayGetUBound(a, 2, &ub), DISP_E_BADINDEX);
    EXPECT_EQ(safeArrayDestroy(a), S_OK);
}

TEST(SafeArray, LockedOrFixedSizeArraysAreLeftAlone)
{
    SafeArray* a = bytes({7, 8});
    ASSERT_EQ(safeArrayLock(a), S_OK);
    // While the array is locked, both resizing and destroying are refused with
    // DISP_E_ARRAYISLOCKED.
    EXPECT_EQ(safeArrayRedim(a, 0, 10), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(safeArrayDestroy(a), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(safeArrayUnlock(a), S_OK);
    // Locks are counted, so a second unlock with none held gives E_UNEXPECTED.
    EXPECT_EQ(safeArrayUnlock(a), E_UNEXPECTED);

    // With FADF_FIXEDSIZE set, the resize fails and leaves the count and the data as they were.
    a->features |= FADF_FIXEDSIZE;
    EXPECT_TRUE(FAILED(safeArrayRedim(a, 0, 10)));
    EXPECT_EQ(a->count, 2u);
    EXPECT_EQ(static_cast<std::uint8_t*>(a->data)[1], 8);
    EXPECT_EQ(safeArrayDestroy(a), S_OK);

    SafeArray* bad = nullptr;
    // Creating an array with a VT_BSTR element type is refused with E_INVALIDARG, as is a null
    // array passed to the calls below.
    EXPECT_EQ(safeArrayCreate(VT_BSTR, 0, 3, &bad), E_INVALIDARG);
    EXPECT_EQ(safeArrayRedim(nullptr, 0, 1), E_INVALIDARG);
    VARTYPE vt = 0;
    EXPECT_EQ(safeArrayGetVartype(nullptr, &vt), E_INVALIDARG);
}

TEST(Variant, SharedArrayStaysTheOwnersAndCopiesAreDeep)
{
    SafeArray* image = bytes({1, 2, 3});
    {
        // sharingArray holds the caller's array without owning it, so writes through the Variant
        // change image itself.
        Variant shared = Variant::sharingArray(image);
        EXPECT_EQ(shared.vt(), VT_ARRAY | VT_UI1);
        EXPECT_EQ(shared.array(), image);
        static_cast<std::uint8_t*>(shared.array()->data)[0] = 9;  // writes land in the owner's array

        // Copying a sharing Variant shares the same pointer again and still does not own it.
        Variant alsoShared = shared;
        EXPECT_EQ(alsoShared.array(), image);
        EXPECT_FALSE(alsoShared.ownsArray());

        Variant owning = Variant::owningArray(nullptr);
        SafeArray* dup = nullptr;
        ASSERT_EQ(safeArrayCopy(image, &dup), S_OK);
        owning = Variant::owningArray(dup);
        // Copying an owning Variant makes a new array, and the byte 9 shows its contents came
        // across. dup was copied from image after the write.
        Variant copy = owning;  // an owned array is copied
        EXPECT_NE(copy.array(), dup);
        EXPECT_TRUE(copy.ownsArray());
        EXPECT_EQ(static_cast<std::uint8_t*>(copy.array()->data)[0], 9);
        // Moving keeps both the shared pointer and the non-owning state.
        Variant moved = std::move(shared);
        EXPECT_EQ(moved.array(), image);
        EXPECT_FALSE(moved.ownsArray());
    }
    // The shared array survived every value above.
    EXPECT_EQ(static_cast<std::uint8_t*>(image->data)[0], 9);
    // The test still owns image, so it must destroy the array itself.
    EXPECT_EQ(safeArrayDestroy(image), S_OK);
}

TEST(Variant, CoercionTable)
{
    struct Case {
        Variant in;
        VARTYPE to;
        HRESULT expected;
        std::int64_t value;
    };
    // Each case gives a source value, a target type, the HRESULT expected and, on success, the
    // value expected. VT_UI1 holds 0..255, so 256 and -1 overflow. Text that does not parse as a
    // number gives a type mismatch. true becomes -1 as a VT_I4.
    const Case cases[] = {
        {Variant(std::int32_t(2)), VT_UI1, S_OK, 2},
        {Variant(std::int32_t(255)), VT_UI1, S_OK, 255},
        {Variant(std::int32_t(256)), VT_UI1, DISP_E_OVERFLOW, 0},
        {Variant(std::int32_t(-1)), VT_UI1, DISP_E_OVERFLOW, 0},
        {Variant(std::uint8_t(7)), VT_I4, S_OK, 7},
        {Variant(BStr(u"12")), VT_I4, S_OK, 12},
        {Variant(BStr(u"x")), VT_I4, DISP_E_TYPEMISMATCH, 0},
        {Variant::fromBool(true), VT_I4, S_OK, -1},
    };
    for (const auto& c : cases) {
        Variant out;
        EXPECT_EQ(changeType(out, c.in, c.to), c.expected) << c.value;
        if (c.expected == S_OK) {
            EXPECT_EQ(out.vt(), c.to);
            // Read the result through the accessor that matches the target type.
            EXPECT_EQ(c.to == VT_UI1 ? out.ui1() : out.i4(), c.value);
        }
    }
    SafeArray* a = bytes({1});
    Variant arr = Variant::owningArray(a), out;
    // An array cannot be coerced to a scalar type; the result is DISP_E_TYPEMISMATCH.
    EXPECT_EQ(changeType(out, arr, VT_I4), DISP_E_TYPEMISMATCH);
}

TEST(ErrorInfo, IsPerThreadAndTakenOnce)
{
    reportError(E_FAIL, QStringLiteral("Не удалось открыть файл!!!"), QStringLiteral("Src.Prog.1"));
    // The error was reported on the main thread, so another thread finds none.
    std::thread([] { EXPECT_FALSE(takeErrorInfo()); }).join();
    auto e = takeErrorInfo();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->description, QStringLiteral("Не удалось открыть файл!!!"));
    EXPECT_EQ(e->source, QStringLiteral("Src.Prog.1"));
    // Taking the error clears it, so a second take on the same thread finds nothing.
    EXPECT_FALSE(takeErrorInfo());
}

namespace {
class Dispatcher final : public ComObject<IDispatch> {
public:
    Dispatcher()
    {
        // Member 1 declares VT_VARIANT and then VT_UI1. The VARIANT parameter passes the array
        // through untouched, while the second argument is coerced to a byte.
        table.add(1, DISPATCH_METHOD, {VT_VARIANT, VT_UI1}, [this](std::vector<Variant>& a, Variant* r) {
            lastArray = a[0].array();
            lastByte = a[1].ui1();
            *r = Variant::fromBool(true);
            return S_OK;
        });
        // Member 5 is a property put only. Byte 3 throws a DispatchError carrying its own HRESULT
        // and text, and byte 4 throws a plain std::runtime_error.
        table.add(5, DISPATCH_PROPERTYPUT, {VT_UI1}, [](std::vector<Variant>& a, Variant*) -> HRESULT {
            if (a[0].ui1() == 3) throw DispatchError{E_NOTIMPL, QStringLiteral("Неизвестный формат протокола!")};
            if (a[0].ui1() == 4) throw std::runtime_error("boom");
            return S_OK;
        });
    }
    // Invoke forwards to the table, so lookup, coercion and exception handling all happen there.
    HRESULT Invoke(DISPID id, std::uint16_t flags, std::vector<Variant>& args, Variant* result, ExcepInfo* ex) override
    {
        return table.invoke(id, flags, args, result, ex);
    }
    DispatchTable table;
    SafeArray* lastArray = nullptr;
    std::uint8_t lastByte = 0;
};
}  // namespace

TEST(Dispatch, CoercesArgumentsKeepsArraysSharedAndTurnsExceptionsIntoErrors)
{
    ComPtr<Dispatcher> d = makeComObject<Dispatcher>();
    SafeArray* image = bytes({1, 2});
    Variant result;
    // A long destination coerces to the byte the member declares; the array arrives as the caller's.
    EXPECT_EQ(dispatchCall(d.get(), 1, DISPATCH_METHOD, {Variant::sharingArray(image), Variant(std::int32_t(2))},
                           &result),
              S_OK);
    EXPECT_EQ(d->lastArray, image);
    EXPECT_EQ(d->lastByte, 2);
    EXPECT_EQ(result.boolVal(), VARIANT_TRUE);

    // Member 1 takes two arguments, so passing one gives DISP_E_BADPARAMCOUNT.
    EXPECT_EQ(dispatchCall(d.get(), 1, DISPATCH_METHOD, {Variant()}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(dispatchCall(d.get(), 9, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);
    // Id 5 exists but is registered only for DISPATCH_PROPERTYPUT, so a get is answered as a
    // missing member.
    EXPECT_EQ(dispatchCall(d.get(), 5, DISPATCH_PROPERTYGET, {}), DISP_E_MEMBERNOTFOUND);
    // 300 does not fit the declared VT_UI1; the table reports this as DISP_E_TYPEMISMATCH, not as
    // an overflow.
    EXPECT_EQ(dispatchCall(d.get(), 5, DISPATCH_PROPERTYPUT, {Variant(std::int32_t(300))}), DISP_E_TYPEMISMATCH);

    ExcepInfo info;
    // A DispatchError becomes its own HRESULT, and its text goes into ExcepInfo.description.
    EXPECT_EQ(dispatchCall(d.get(), 5, DISPATCH_PROPERTYPUT, {Variant(std::uint8_t(3))}, nullptr, &info), E_NOTIMPL);
    EXPECT_EQ(info.description, QStringLiteral("Неизвестный формат протокола!"));
    // Any other std::exception becomes E_FAIL, with what() as the description.
    EXPECT_EQ(dispatchCall(d.get(), 5, DISPATCH_PROPERTYPUT, {Variant(std::uint8_t(4))}, nullptr, &info), E_FAIL);
    EXPECT_EQ(info.description, QStringLiteral("boom"));
    EXPECT_EQ(safeArrayDestroy(image), S_OK);
}
