#pragma once
// The per-model values of a device module: its identities, registry texts and the descriptor's
// fixed answers. A device module fills one of these and hands it to TARSELSA_DEVICE_MODULE.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/com/guid.h"

struct TDeviceModuleTable_ {
    // Device control.
    platform::com::CLSID controlClsid{};
    std::u16string_view controlProgId{};
    std::u16string_view userTypeName{};      // string 1: the control class key's text
    std::uint32_t miscStatus = 0x20191;    // OLEMISC bits

    // Stock property page of the control.
    platform::com::CLSID propertyPageClsid{};
    std::u16string_view propertyPageProgId{};
    std::u16string_view propertyPageName{};  // string 2: the page class key's text
    std::u16string_view propertyPageCaption = u"General";  // string 200

    // Descriptor.
    platform::com::CLSID descriptorClsid{};
    std::u16string_view descriptorProgId{};
    std::u16string_view descriptorVersionIndependentProgId{};
    std::u16string_view descriptorRegistryText{};  // text of its ProgID and CLSID keys

    // Type library (version 1.0, locale 0x409) and AppID.
    platform::com::Guid libid{};
    std::u16string_view typeLibHelpString{};
    platform::com::Guid appId{};
    std::u16string_view appIdName{};
    std::u16string_view moduleFileName{};  // the AppID key named after the module file

    // The descriptor's fixed answers.
    std::u16string_view deviceTitle{};
    std::int32_t eepromImageSize = 0;
    std::uint32_t deviceFlags = 0;
    std::span<const std::uint8_t> defaultImage{};  // empty: all zero; else eepromImageSize bytes

    // Device tag of a parameter set: the value of tagKey equals tag exactly. An empty key: the
    // model recognises no parameter set. A model that writes one of several tags (one per variant)
    // lists them in tagSet instead; the set is then recognised when its value equals any of them.
    std::u16string_view tagKey{};
    std::u16string_view tag{};
    std::span<const std::u16string_view> tagSet{};

    // Writes the description of CATID_DeviceComponents on registration and removes it on
    // unregistration once no registered class implements the category any more.
    bool writesCategoryDescription = false;
};

// True when `value` is the model's tag: equal to one of the tag set, or to the tag when the set
// is empty. Compared exactly (case included).
inline bool IsDeviceTag(const TDeviceModuleTable_& table, std::u16string_view value)
{
    if (table.tagSet.empty())
        return !table.tag.empty() && value == table.tag;
    return std::find(table.tagSet.begin(), table.tagSet.end(), value) != table.tagSet.end();
}
