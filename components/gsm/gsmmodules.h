/*
 * Holds one constant module record for each of the five transmitter models, and ModuleTable picks
 * the record for an EGsmModel_ value. Each record carries the COM identities (class ids, prog ids,
 * type library, app id and DLL name), the device title, a 512-byte EEPROM image size, an empty
 * default image, and the tag value stored under the key "Transmitter". The five records have the
 * same shape. Only their identifiers, titles and tags differ, plus one flag on the 1.0 record.
 * Nothing here depends on call order, because every record is an inline constexpr object with
 * static storage.
 */
#pragma once
// The identities and fixed answers of the five GSM transmitter modules.
#include "common/components/module/devicemoduletable.h"
#include "components/gsm/gsmmodel.h"

namespace gsm {

// The 3.0 record. Its eepromImageSize of 512 matches kImageSize in gsmmodel.h. The records of 2.0,
// 1.2 and 1.1 keep the same miscStatus, deviceFlags, empty defaultImage and false
// writesCategoryDescription. The identity strings and GUIDs must stay exactly as written, since
// each one names this module and no other.
inline constexpr TDeviceModuleTable_ kGsm30Module{
    .controlClsid = platform::com::makeGuid("{F9890195-A0AB-4D19-A8EA-B85347FDF43D}"),
    .controlProgId = u"PINDRELGSM30COMPON.PindrelGsm30ComponCtrl.1",
    .userTypeName = u"PindrelGsm30Component Control",
    .miscStatus = 0x20191,
    .propertyPageClsid = platform::com::makeGuid("{19758671-5979-4B7D-8A92-B7459DB88B8A}"),
    .propertyPageProgId = u"PINDRELGSM30COMP.PindrelGsm30CompPropPage.1",
    .propertyPageName = u"PindrelGsm30Component Property Page",
    .propertyPageCaption = u"General",
    .descriptorClsid = platform::com::makeGuid("{EC7573B9-7A7A-4651-B8D0-BED36C7F0124}"),
    .descriptorProgId = u"PindrelGsm30Component.PindrelGsm30DeviceD.1",
    .descriptorVersionIndependentProgId = u"PindrelGsm30Component.PindrelGsm30DeviceDes",
    .descriptorRegistryText = u"PindrelGsm30DeviceDescriptor Class",
    .libid = platform::com::makeGuid("{35AD02B5-92DF-4055-BBAB-68B10D04731A}"),
    .typeLibHelpString = u"PindrelGsm30Component ActiveX Control module",
    .appId = platform::com::makeGuid("{2A9E0B10-1BDD-4E72-95F5-8ECBD5F71509}"),
    .appIdName = u"PindrelGsm30Component",
    .moduleFileName = u"PindrelGsm30Component.DLL",
    .deviceTitle = u"Pindrel GSM 3.0 (Брондал)",
    .eepromImageSize = 512,
    .deviceFlags = 0,
    .defaultImage = {},
    .tagKey = u"Transmitter",
    .tag = u"Pindrel GSM 3.0",
    .writesCategoryDescription = false,
};

// The 2.0 record differs from the 3.0 one only in its GUIDs, its prog ids and names built on
// "Gsm20", its title and its tag.
inline constexpr TDeviceModuleTable_ kGsm20Module{
    .controlClsid = platform::com::makeGuid("{B8F798AD-D5ED-4BB2-9173-AB37FDF0F946}"),
    .controlProgId = u"PINDRELGSM20COMPON.PindrelGsm20ComponCtrl.1",
    .userTypeName = u"PindrelGsm20Component Control",
    .miscStatus = 0x20191,
    .propertyPageClsid = platform::com::makeGuid("{83A42B5D-9093-455E-9ED0-B7C4955A0A25}"),
    .propertyPageProgId = u"PINDRELGSM20COMP.PindrelGsm20CompPropPage.1",
    .propertyPageName = u"PindrelGsm20Component Property Page",
    .propertyPageCaption = u"General",
    .descriptorClsid = platform::com::makeGuid("{5394C597-5C95-4B62-AD3B-03C76D05B1F3}"),
    .descriptorProgId = u"PindrelGsm20Component.PindrelGsm20DeviceD.1",
    .descriptorVersionIndependentProgId = u"PindrelGsm20Component.PindrelGsm20DeviceDes",
    .descriptorRegistryText = u"PindrelGsm20DeviceDescriptor Class",
    .libid = platform::com::makeGuid("{43A8D0BD-2634-4539-B33E-0D1D2C5983E8}"),
    .typeLibHelpString = u"PindrelGsm20Component ActiveX Control module",
    .appId = platform::com::makeGuid("{2AA352E0-FFAE-4407-9ED8-A4914E20E676}"),
    .appIdName = u"PindrelGsm20Component",
    .moduleFileName = u"PindrelGsm20Component.DLL",
    .deviceTitle = u"Pindrel GSM 2.0 (Брондал)",
    .eepromImageSize = 512,
    .deviceFlags = 0,
    .defaultImage = {},
    .tagKey = u"Transmitter",
    .tag = u"Pindrel GSM 2.0",
    .writesCategoryDescription = false,
};

// The 1.2 record follows the same pattern. Only its GUIDs, the "Gsm12" names, the title and the
// tag change.
inline constexpr TDeviceModuleTable_ kGsm12Module{
    .controlClsid = platform::com::makeGuid("{FA3F4A99-9C2B-4581-9E7C-98D78193A247}"),
    .controlProgId = u"PINDRELGSM12COMPON.PindrelGsm12ComponCtrl.1",
    .userTypeName = u"PindrelGsm12Component Control",
    .miscStatus = 0x20191,
    .propertyPageClsid = platform::com::makeGuid("{1E8DCA38-DF6F-4259-B27E-B0AF8F4A3740}"),
    .propertyPageProgId = u"PINDRELGSM12COMP.PindrelGsm12CompPropPage.1",
    .propertyPageName = u"PindrelGsm12Component Property Page",
    .propertyPageCaption = u"General",
    .descriptorClsid = platform::com::makeGuid("{8D909EA7-1A05-42F4-AFF9-7B573D379C2E}"),
    .descriptorProgId = u"PindrelGsm12Component.PindrelGsm12DeviceD.1",
    .descriptorVersionIndependentProgId = u"PindrelGsm12Component.PindrelGsm12DeviceDes",
    .descriptorRegistryText = u"PindrelGsm12DeviceDescriptor Class",
    .libid = platform::com::makeGuid("{A476FD6D-77D3-44F5-BB4C-14C0A8B031C2}"),
    .typeLibHelpString = u"PindrelGsm12Component ActiveX Control module",
    .appId = platform::com::makeGuid("{997B2189-28A1-4575-9E76-1B63ABA2F503}"),
    .appIdName = u"PindrelGsm12Component",
    .moduleFileName = u"PindrelGsm12Component.DLL",
    .deviceTitle = u"Pindrel GSM 1.2 (Брондал)",
    .eepromImageSize = 512,
    .deviceFlags = 0,
    .defaultImage = {},
    .tagKey = u"Transmitter",
    .tag = u"Pindrel GSM 1.2",
    .writesCategoryDescription = false,
};

// The 1.1 record likewise changes only its GUIDs, the "Gsm11" names, the title and the tag.
inline constexpr TDeviceModuleTable_ kGsm11Module{
    .controlClsid = platform::com::makeGuid("{FC56F164-9D86-4761-ACAD-702F255ED4AD}"),
    .controlProgId = u"PINDRELGSM11COMPON.PindrelGsm11ComponCtrl.1",
    .userTypeName = u"PindrelGsm11Component Control",
    .miscStatus = 0x20191,
    .propertyPageClsid = platform::com::makeGuid("{1E2D9CE1-ED83-4C20-8757-9CC6F86D1B2C}"),
    .propertyPageProgId = u"PINDRELGSM11COMP.PindrelGsm11CompPropPage.1",
    .propertyPageName = u"PindrelGsm11Component Property Page",
    .propertyPageCaption = u"General",
    .descriptorClsid = platform::com::makeGuid("{539915B1-B3F7-4F9D-AF79-4CA57FF5001A}"),
    .descriptorProgId = u"PindrelGsm11Component.PindrelGsm11DeviceD.1",
    .descriptorVersionIndependentProgId = u"PindrelGsm11Component.PindrelGsm11DeviceDes",
    .descriptorRegistryText = u"PindrelGsm11DeviceDescriptor Class",
    .libid = platform::com::makeGuid("{A2C449F2-0285-488B-82BA-C512792EA0A9}"),
    .typeLibHelpString = u"PindrelGsm11Component ActiveX Control module",
    .appId = platform::com::makeGuid("{99311F30-5664-4B90-9074-322EA5807570}"),
    .appIdName = u"PindrelGsm11Component",
    .moduleFileName = u"PindrelGsm11Component.DLL",
    .deviceTitle = u"Pindrel GSM 1.1 (Брондал)",
    .eepromImageSize = 512,
    .deviceFlags = 0,
    .defaultImage = {},
    .tagKey = u"Transmitter",
    .tag = u"Pindrel GSM 1.1",
    .writesCategoryDescription = false,
};

// The 1.0 record is the only one of the five with writesCategoryDescription set to true. Its
// identity strings also break the pattern of the others: they write "GSM10" in upper case, and the
// descriptor ids end in "Descrip" and "Descripto" instead of "DeviceD" and "DeviceDes". Keep these
// spellings exactly as written; bringing them in line with the other records would change the
// module's identity.
inline constexpr TDeviceModuleTable_ kGsm10Module{
    .controlClsid = platform::com::makeGuid("{C7212001-1928-40CA-B6C3-CFA6B4FA2B52}"),
    .controlProgId = u"PINDRELGSM10COMPON.PindrelGSM10ComponCtrl.1",
    .userTypeName = u"PindrelGSM10Component Control",
    .miscStatus = 0x20191,
    .propertyPageClsid = platform::com::makeGuid("{9157B5A2-EFC8-42DE-9ED7-9BE88820DC33}"),
    .propertyPageProgId = u"PINDRELGSM10COMP.PindrelGSM10CompPropPage.1",
    .propertyPageName = u"PindrelGSM10Component Property Page",
    .propertyPageCaption = u"General",
    .descriptorClsid = platform::com::makeGuid("{CE544DAB-2293-4803-922F-76B11216A11F}"),
    .descriptorProgId = u"PindrelGSM10Component.PindrelGSM10Descrip.1",
    .descriptorVersionIndependentProgId = u"PindrelGSM10Component.PindrelGSM10Descripto",
    .descriptorRegistryText = u"PindrelGSM10Descriptor Class",
    .libid = platform::com::makeGuid("{18D504C1-F9E5-4F17-8A2E-A147DB948F23}"),
    .typeLibHelpString = u"PindrelGSM10Component ActiveX Control module",
    .appId = platform::com::makeGuid("{8DA94974-8B51-4C82-A5F5-1D127C302D7F}"),
    .appIdName = u"PindrelGSM10Component",
    .moduleFileName = u"PindrelGSM10Component.DLL",
    .deviceTitle = u"Pindrel GSM 1.0 (Брондал)",
    .eepromImageSize = 512,
    .deviceFlags = 0,
    .defaultImage = {},
    .tagKey = u"Transmitter",
    .tag = u"Pindrel GSM 1.0",
    .writesCategoryDescription = true,
};

// The module table of a model.
constexpr const TDeviceModuleTable_& ModuleTable(EGsmModel_ model)
{
    // The switch returns a reference to a static constexpr record, so the caller may keep that
    // reference for the life of the program. For example, ModuleTable(EGsmModel_::Gsm12) yields
    // kGsm12Module. The function is constexpr, so the lookup also works in constant expressions.
    switch (model) {
    case EGsmModel_::Gsm30:
        return kGsm30Module;
    case EGsmModel_::Gsm20:
        return kGsm20Module;
    case EGsmModel_::Gsm12:
        return kGsm12Module;
    case EGsmModel_::Gsm11:
        return kGsm11Module;
    // The default covers Gsm10, and also any value cast into EGsmModel_ outside the five
    // enumerators. Such a value gets the 1.0 record instead of leaving the function without a
    // return. When a model is added to the enum, it needs its own case here, or it will silently
    // get the 1.0 record.
    default:
        return kGsm10Module;
    }
}

}  // namespace gsm
