/*
 * Checks at compile time that two window message numbers and the device descriptor interface id
 * keep their values. At run time it checks that the parameter key table has 261 distinct texts,
 * starts with Date, ends with "BalanceInterval2", and keeps a few stored spellings exactly as
 * listed.
 */
#include <gtest/gtest.h>

#include <set>

#include "interfaces/devicecomponent.h"
#include "interfaces/parameterkeys.h"
#include "interfaces/windowmessages.h"

namespace {

// A changed value here breaks the build instead of failing a test.
static_assert(WM_GET_SERIAL_PORT == 1263 && WM_DEVICE_MODIFIED == 1268);
static_assert(IDeviceDescriptor_::iid == platform::com::makeGuid("{b4651937-d742-4f11-b9ed-cdd1932c4346}"));

TEST(ParameterKeys, AllTextsAreDistinctAndKeepTheirStoredSpelling)
{
    const auto& all = NParameterKeys_::All;
    ASSERT_EQ(all.size(), 261u);
    std::set<std::u16string_view> distinct;
    for (const auto& key : all)
        distinct.insert(key.text);
    // The set drops repeats, so equal sizes mean that no two keys share a text.
    EXPECT_EQ(distinct.size(), all.size());

    EXPECT_EQ(all.front(), NParameterKeys_::Date);
    EXPECT_EQ(all.back().text, u"BalanceInterval2");
    for (std::u16string_view stored : {u"FirstZoneVibrtinCriterio", u"ArmDisarmZoneVibrtinCriterio",
                                       u"SecondAreaSeizureGroupArrivalEventCodeEventFrequency",
                                       u"FourthZoneDevibrtinEventFrequency", u"PindrelSIMSwitchInterval2"})
        EXPECT_TRUE(distinct.count(stored)) << QString::fromStdU16String(std::u16string(stored)).toStdString();

    // The two value texts sit right after "InitiallyDisconnected".
    const auto at = std::find(all.begin(), all.end(), NParameterKeys_::InitiallyDisconnected);
    ASSERT_NE(at, all.end());
    EXPECT_EQ(at[1].text, u"1");
    EXPECT_EQ(at[2].text, u"2");
    // The key survives a trip through BStr and back to QString unchanged.
    EXPECT_EQ(platform::com::BStr(NParameterKeys_::meNotes).toQString(), QStringLiteral("meNotes"));
}

}  // namespace
