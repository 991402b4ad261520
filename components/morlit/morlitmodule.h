/*
 * Describes the base Morlit module as one constant table: the class identifiers, program
 * identifiers and names under which its control, property page, descriptor, type library and
 * application are registered, the module file name, and the device's title, tag and fixed answers.
 */
#pragma once
// The identities and fixed answers of the base Morlit panel.
#include "common/components/module/devicemoduletable.h"
#include "morlitmemorymap.h"

// The image size and default image come from the memory map, so the table follows ImageSize and
// the factory image built there; writesCategoryDescription is false.
inline constexpr TDeviceModuleTable_ kMorlitModule{
    .controlClsid = platform::com::makeGuid("{8C0D5B60-937D-4846-A815-37C6A20886BF}"),
    .controlProgId = u"MORLITCOMPONEN.MorlitComponenCtrl.1",
    .userTypeName = u"MorlitComponent Control",
    .miscStatus = 0x20191,
    .propertyPageClsid = platform::com::makeGuid("{D3B5245F-8DB3-4053-950C-E35D993F7E22}"),
    .propertyPageProgId = u"MORLITCOMPON.MorlitComponPropPage.1",
    .propertyPageName = u"CMorlitComponent Property Page",
    .propertyPageCaption = u"General",
    .descriptorClsid = platform::com::makeGuid("{B842E78E-D9DF-4B39-A35E-929AD89DF79C}"),
    .descriptorProgId = u"MorlitComponent.MorlitDescriptor.1",
    .descriptorVersionIndependentProgId = u"MorlitComponent.MorlitDescriptor",
    .descriptorRegistryText = u"MorlitDescriptor Class",
    .libid = platform::com::makeGuid("{A9B734C9-58C3-4AAA-9197-AD01A1FA12C3}"),
    .typeLibHelpString = u"MorlitComponent ActiveX Control module",
    .appId = platform::com::makeGuid("{F0D8FD6E-C7E3-4879-B644-3BE0127C632E}"),
    .appIdName = u"MorlitComponent",
    .moduleFileName = u"MorlitComponent.DLL",
    .deviceTitle = u"Morlit-V (Брондал)",
    .eepromImageSize = static_cast<std::int32_t>(NMorlit_::ImageSize),
    .deviceFlags = 3,
    .defaultImage = NMorlit_::DefaultImage(),
    .tagKey = u"Transmitter",
    .tag = u"Pindrel Morlit",
    .writesCategoryDescription = false,
};
