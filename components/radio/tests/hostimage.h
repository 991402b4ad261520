/*
 * Lets a test act as the host. Image keeps the bytes in a safe array that the test owns and hands
 * the control a Variant over that same array, so a save can be read back with bytes() or copy().
 * call runs one dispatch method, expects S_OK and turns the result into a bool. load, save,
 * loadSet and saveSet are its four uses. newControl and newParamVault create objects by CLSID and
 * expect creation to succeed.
 */
#pragma once
// The host's image for the module tests: a byte array owned by the test and shared with the control;
// and the control's calls as the host makes them, each giving the control's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <QWidget>

#include "interfaces/devicecomponent.h"
#include "interfaces/paramvault.h"
#include "platform/com.h"

namespace radiotest {

using Bytes = std::vector<std::uint8_t>;

class Image {
public:
    explicit Image(const Bytes& content)
    {
        // The array has lower bound 0 and the content's length, and the content is copied in at
        // once.
        platform::com::safeArrayCreate(platform::com::VT_UI1, 0, static_cast<std::uint32_t>(content.size()), &m_array);
        std::copy(content.begin(), content.end(), bytes());
    }
    // The destructor destroys the array this Image created. Copying is deleted, so each array is
    // destroyed exactly once.
    ~Image() { platform::com::safeArrayDestroy(m_array); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    // The Variant is made with sharingArray, so the control reads and writes the same bytes that
    // this Image exposes.
    platform::com::Variant variant() const { return platform::com::Variant::sharingArray(m_array); }
    std::uint8_t* bytes() const { return static_cast<std::uint8_t*>(m_array->data); }
    Bytes copy() const { return {bytes(), bytes() + m_array->count}; }

private:
    platform::com::SafeArray* m_array = nullptr;
};

inline bool call(platform::com::IDispatch* c, platform::com::DISPID id, std::vector<platform::com::Variant> args)
{
    platform::com::Variant result;
    EXPECT_EQ(platform::com::dispatchCall(c, id, platform::com::DISPATCH_METHOD, std::move(args), &result),
              platform::com::S_OK);
    // Any result other than VARIANT_TRUE, including an empty one, counts as false.
    return result.boolVal() == platform::com::VARIANT_TRUE;
}
inline bool load(platform::com::IDispatch* c, const Image& image)
{
    return call(c, DISPID_DeviceComponent_LoadFromMemoryMap, {image.variant()});
}
inline bool save(platform::com::IDispatch* c, const Image& image, EDestination_ d = dstFile)
{
    // The destination goes through as a one-byte Variant after the image. Without an argument it
    // is dstFile.
    return call(c, DISPID_DeviceComponent_SaveToMemoryMap, {image.variant(), platform::com::Variant(std::uint8_t(d))});
}
inline bool loadSet(platform::com::IDispatch* c, IParamVault_* set)
{
    return call(c, DISPID_DeviceComponent_LoadFromParamVault,
                {platform::com::Variant(static_cast<platform::com::IUnknown*>(set))});
}
inline bool saveSet(platform::com::IDispatch* c, IParamVault_* set)
{
    return call(c, DISPID_DeviceComponent_SaveToParamVault,
                {platform::com::Variant(static_cast<platform::com::IUnknown*>(set))});
}

// A device control made as the host makes it, shown in `host`; a new, empty parameter set.
inline platform::com::ComPtr<platform::com::IDispatch> newControl(const platform::com::CLSID& clsid, QWidget* host)
{
    platform::com::ComPtr<platform::com::IDispatch> c;
    EXPECT_EQ(platform::com::createInstance(clsid, c), platform::com::S_OK);
    // The parent is set only when creation worked; after a failed EXPECT the empty pointer is
    // returned unchanged.
    if (c)
        c.as<IControlWidget_>()->SetParentWidget(host);
    return c;
}
inline platform::com::ComPtr<IParamVault_> newParamVault()
{
    platform::com::ComPtr<IParamVault_> v;
    EXPECT_EQ(platform::com::createInstance(CLSID_ParamVault, v), platform::com::S_OK);
    return v;
}

}  // namespace radiotest
