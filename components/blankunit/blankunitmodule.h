/*
 * One constant table holds the identifiers and names under which the placeholder's control,
 * property page, descriptor, type library and application are registered, along with the values
 * its descriptor reports. The control reads its minimum memory map size from eepromImageSize. The
 * registration test expects these strings verbatim in the registry.
 */
#pragma once
// The identities and fixed answers of the placeholder device.
#include "common/components/module/devicemoduletable.h"

// Designated initialisers must follow the declaration order of the table's members; the registry
// test expects miscStatus written as a decimal number.
inline constexpr TDeviceModuleTable_ kBlankUnitModule{
    .controlClsid = platform::com::makeGuid("{CCB04877-A814-4C66-8D13-9BFA153FD469}"),
    .controlProgId = u"BLANKUNITCOMPON.BlankUnitComponCtrl.1",
    .userTypeName = u"BlankUnitComponent Control",
    .miscStatus = 0x20191,
    .propertyPageClsid = platform::com::makeGuid("{348C2562-4AB1-42C6-9C25-CA40F3B066F2}"),
    .propertyPageProgId = u"BLANKUNITCOMP.BlankUnitCompPropPage.1",
    .propertyPageName = u"BlankUnitComponent Property Page",
    .propertyPageCaption = u"General",
    .descriptorClsid = platform::com::makeGuid("{DDB278E9-1924-42F8-B136-E935D284DA61}"),
    .descriptorProgId = u"BlankUnitComponent.DeviceDescriptor.1",
    .descriptorVersionIndependentProgId = u"BlankUnitComponent.DeviceDescriptor",
    .descriptorRegistryText = u"DeviceDescriptor Class",
    .libid = platform::com::makeGuid("{01E970D0-AE93-47A1-9E0B-CFE61D26F6E1}"),
    .typeLibHelpString = u"Blank Unit Component ActiveX Control module",
    .appId = platform::com::makeGuid("{D33AC925-4301-4003-8E37-0235B6171E8C}"),
    .appIdName = u"BlankUnitComponent",
    .moduleFileName = u"BlankUnitComponent.DLL",
    .deviceTitle = u"Фиктивное устройство",
    .eepromImageSize = 128,
    .deviceFlags = 0,
    .defaultImage = {},
    .tagKey = {},
    .tag = {},
    .writesCategoryDescription = true,
};
