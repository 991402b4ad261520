/*
 * Integration tests for a loadable COM module, each running inside its own scoped test registry.
 * The module is registered and unregistered through the regsvr helper. It is then used through the
 * registry lookups: createInstance by CLSID, ProgId conversion and category search. Further tests
 * check that registry entries pointing at anything other than a module file are never loaded, and
 * that regsvr fails with a message when it is given a missing module or no arguments.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QProcess>

#include "platform/registry/registry.h"
#include "platform/registry/testregistry.h"
#include "testmodule.h"
#include "tests/support/testsupport.h"

using namespace testmodule;
using platform::reg::Hive;
using platform::reg::Registry;

namespace {

// Returns the exit code of the helper; on request, the helper's output is written to `output`.
int regsvr(const QStringList& args, QString* output = nullptr) { return tarselsa::test::runRegsvr(args, output); }

// The module under test is the shared library built alongside the tests, found in the library
// directory.
QString modulePath() { return tarselsa::test::libDir() + "/libplatform_testmodule.so"; }

}  // namespace

TEST(Module, RegisteredCreatedByClsidAndProgIdFoundByCategoryAndUnregistered)
{
    platform::reg::ScopedTestRegistry registry;
    // Written before registration, this value shows later that unregistering leaves unrelated keys
    // alone.
    Registry::instance().setString(Hive::CurrentUser, "Software\\Keep", "x", "1");

    ASSERT_EQ(regsvr({modulePath()}), 0);

    ComPtr<IGreeter> greeter;
    ASSERT_EQ(createInstance(kClsid, greeter), S_OK);
    BStr text;
    EXPECT_EQ(greeter->Greet(BStr(u"мир"), &text), S_OK);
    EXPECT_EQ(text.toQString(), QStringLiteral("Hello, мир"));

    // Failure through the error object, announced by ISupportErrorInfo.
    EXPECT_EQ(greeter->Greet(BStr(), &text), E_INVALIDARG);
    // The failing Greet also recorded an error object on this thread, which is taken here.
    auto err = takeErrorInfo();
    ASSERT_TRUE(err);
    EXPECT_EQ(err->description, QStringLiteral("No name"));
    ComPtr<ISupportErrorInfo> sei = greeter.as<ISupportErrorInfo>();
    ASSERT_TRUE(sei);
    // ISupportErrorInfo answers S_OK for IGreeter, which reports errors that way, and S_FALSE for
    // IDispatch.
    EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IGreeter::iid), S_OK);
    EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IDispatch::iid), S_FALSE);

    CLSID byProgId{}, byIndependent{};
    // Both the versioned and the version-independent ProgId must resolve to the same CLSID.
    EXPECT_EQ(clsidFromProgId(kProgId, &byProgId), S_OK);
    EXPECT_EQ(clsidFromProgId(kIndependentProgId, &byIndependent), S_OK);
    EXPECT_EQ(byProgId, kClsid);
    EXPECT_EQ(byIndependent, kClsid);
    EXPECT_EQ(clsidFromProgId(QStringLiteral("No.Such.1"), &byProgId), CO_E_CLASSSTRING);
    EXPECT_EQ(progIdFromClsid(kClsid), QString(kProgId));

    const auto found = classesOfCategory(kCategory);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], kClsid);
    // The description is looked up under the locale key "400".
    EXPECT_EQ(categoryDescription(kCategory, QStringLiteral("400")), QStringLiteral("Тестовые компоненты"));

    // A class that requires a category is not offered.
    Registry::instance().createKey(Hive::ClassesRoot,
                                   "CLSID\\" + kClsid.toString() + "\\Required Categories\\" + kAppId.toString());
    // Once the class lists kAppId under Required Categories, the category search no longer returns
    // it.
    EXPECT_TRUE(classesOfCategory(kCategory).empty());
    Registry::instance().deleteKey(Hive::ClassesRoot, "CLSID\\" + kClsid.toString() + "\\Required Categories");

    // Through the dispatch table, with a long coerced to the byte property.
    Variant level;
    // Dispatch id 2 is the byte property; the 42 passed as a long is coerced on put and read back
    // unchanged.
    EXPECT_EQ(dispatchCall(greeter.get(), 2, DISPATCH_PROPERTYPUT, {Variant(std::int32_t(42))}), S_OK);
    EXPECT_EQ(dispatchCall(greeter.get(), 2, DISPATCH_PROPERTYGET, {}, &level), S_OK);
    EXPECT_EQ(level.ui1(), 42);
    greeter.reset();

    // With "-u", regsvr unregisters the module.
    ASSERT_EQ(regsvr({"-u", modulePath()}), 0);
    EXPECT_EQ(createInstance(kClsid, greeter), REGDB_E_CLASSNOTREG);
    // Unregistration removed everything the module wrote, and nothing else.
    for (const char* shared : {"CLSID", "AppID", "TypeLib", "Component Categories"})
        EXPECT_TRUE(Registry::instance().subKeys(Hive::ClassesRoot, shared).value_or(std::vector<std::string>{}).empty())
            << shared;
    EXPECT_FALSE(Registry::instance().keyExists(Hive::ClassesRoot, kProgId));
    EXPECT_FALSE(Registry::instance().keyExists(Hive::ClassesRoot, kIndependentProgId));
    EXPECT_EQ(Registry::instance().getString(Hive::CurrentUser, "Software\\Keep", "x"), "1");
}

TEST(Module, RegisteredPathThatIsNoModuleFileIsNeverLoaded)
{
    platform::reg::ScopedTestRegistry registry;
    const std::string key = "CLSID\\" + kClsid.toString() + "\\InprocServer32";
    // A bare name was looked up on the library path and loaded; a pipe or a device blocked the open.
    for (const char* path : {"libc.so.6", "/", "/dev/null", "lib/libplatform_testmodule.so"}) {
        SCOPED_TRACE(path);
        // The empty value name sets the default value of the InprocServer32 key, which holds the
        // module path.
        ASSERT_TRUE(Registry::instance().setString(Hive::ClassesRoot, key, "", path));
        ComPtr<IGreeter> greeter;
        // Each path must fail with CO_E_DLLNOTFOUND and leave the pointer empty.
        EXPECT_EQ(createInstance(kClsid, greeter), CO_E_DLLNOTFOUND);
        EXPECT_FALSE(greeter);
    }
}

TEST(Module, RegsvrFailsClearlyOnAMissingModule)
{
    platform::reg::ScopedTestRegistry registry;
    QString err;
    EXPECT_NE(regsvr({"/nonexistent/libnothing.so"}, &err), 0);
    // A load failure must give a nonzero exit code, and the output must say "cannot load".
    EXPECT_TRUE(err.contains("cannot load")) << err.toStdString();
    // With no arguments at all, regsvr also exits nonzero.
    EXPECT_NE(regsvr({}, &err), 0);
}
