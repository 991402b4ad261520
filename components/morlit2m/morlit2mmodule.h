/*
 * Holds one constant table for the shared device-module code: the COM registration identities of
 * the control, its property page, descriptor, type library and application, the module file, the
 * device title and tag, and the image size and factory image taken from the memory map.
 */
#pragma once
// The identities and fixed answers of the Morlit-2M panel.
#include "common/components/module/devicemoduletable.h"
#include "morlit2mmemorymap.h"

// Filled with designated initializers at compile time; eepromImageSize narrows ImageSize (256) to
// int32 and defaultImage comes from DefaultImage(), so changes to the memory map reach this table
// without edits here.
inline constexpr TDeviceModuleTable_ kMorlit2MModule{
    .controlClsid = platform::com::makeGuid("{AF879744-D987-455C-838D-2D7623BFB1BD}"),
    .controlProgId = u"MORLIT2MCOMPON.Morlit2MComponCtrl.1",
    .userTypeName = u"Morlit2MComponent Control",
    .miscStatus = 0x20191,
    .propertyPageClsid = platform::com::makeGuid("{A7BE482C-7F08-4145-880E-7A28455C3ED6}"),
    .propertyPageProgId = u"MORLIT2MCOMP.Morlit2MCompPropPage.1",
    .propertyPageName = u"Morlit2MComponent Property Page",
    .propertyPageCaption = u"General",
    .descriptorClsid = platform::com::makeGuid("{BE8360BC-4FC1-4EF7-BE31-30D5D184FDB7}"),
    .descriptorProgId = u"Morlit2MComponent.Morlit2MDescrip.1",
    .descriptorVersionIndependentProgId = u"Morlit2MComponent.Morlit2MDescripto",
    .descriptorRegistryText = u"Morlit2MDescriptor Class",
    .libid = platform::com::makeGuid("{F8C67D3F-BD59-4C1E-A9D1-242611271C3B}"),
    .typeLibHelpString = u"Morlit2MComponent ActiveX Control module",
    .appId = platform::com::makeGuid("{0B025BFC-7F1C-4F43-B3C2-A8A8ED1AEE21}"),
    .appIdName = u"Morlit2MComponent",
    .moduleFileName = u"Morlit2MComponent.DLL",
    .deviceTitle = u"Morlit-2M (Брондал)",
    .eepromImageSize = static_cast<std::int32_t>(NMorlit2M_::ImageSize),
    .deviceFlags = 1,
    .defaultImage = NMorlit2M_::DefaultImage(),
    .tagKey = u"DeviceType",
    .tag = u"Morlit-2M",
    .writesCategoryDescription = false,
};
