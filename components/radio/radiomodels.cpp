/*
 * Defines the five module tables, the signature tests the descriptors run on an image and the
 * adjusters each control applies on load. Four of the signature tests compare the model code at
 * kModelCodeOffset; the neo test checks byte 0 and a fixed signature. Each adjuster overwrites
 * fixed ranges, mostly from the model's own default image, so only the ranges it skips keep the
 * device's values.
 */
#include "radiomodels.h"

#include <algorithm>

#include "interfaces/parameterkeys.h"

namespace radio {
namespace {

using platform::com::makeGuid;

// Shared by the V, U and old V tables; the stand-alone table adds DeviceFlag_EventCodeFormats to
// it, and the neo table sets no flag.
constexpr std::uint32_t kTransmitterFlags = DeviceFlag_MeNotesKey;

// Copies the inclusive range first..last into the same positions; both spans must hold last + 1
// bytes. Example: 8, 11 copies bytes 8, 9, 10 and 11.
void CopyRange(std::span<std::uint8_t> image, std::span<const std::uint8_t> source, std::size_t first,
               std::size_t last)
{
    std::copy(source.begin() + first, source.begin() + last + 1, image.begin() + first);
}

}  // namespace

// Each table gives one model's COM identities for the control, property page, descriptor, type
// library and app. It also gives the model's title, image size, flags and default image, and the
// value written under the Transmitter key.
const TDeviceModuleTable_ kPindrelSAModule{
    .controlClsid = makeGuid("{7A5A2107-1F1C-4129-A964-55A95C1BF9C8}"),
    .controlProgId = u"PINDRELSACOMPONENT.PindrelSAComponentCtrl.1",
    .userTypeName = u"PindrelSAComponent Control",
    .miscStatus = 0x20191,
    .propertyPageClsid = makeGuid("{176BE6D0-7F27-46E5-B7F5-8375C3428054}"),
    .propertyPageProgId = u"PINDRELSACOMPONE.PindrelSAComponePropPage.1",
    .propertyPageName = u"PindrelSAComponent Property Page",
    .descriptorClsid = makeGuid("{4302B7C6-FFAD-450B-8B2E-6AA97DFC5EBC}"),
    .descriptorProgId = u"PindrelSAComponent.PindrelSADescriptor.1",
    .descriptorVersionIndependentProgId = u"PindrelSAComponent.PindrelSADescriptor",
    .descriptorRegistryText = u"PindrelSADescriptor Class",
    .libid = makeGuid("{466C31E2-08A0-41FF-A6EF-76E70B84709C}"),
    .typeLibHelpString = u"PindrelSAComponent ActiveX Control module",
    .appId = makeGuid("{E9656D9B-D670-4AC9-BCF9-118D101C4F89}"),
    .appIdName = u"PindrelSAComponent",
    .moduleFileName = u"PindrelSAComponent.DLL",
    .deviceTitle = u"Pindrel Stand-Alone (Rilo)",
    .eepromImageSize = 256,
    .deviceFlags = DeviceFlag_EventCodeFormats | DeviceFlag_MeNotesKey,
    .defaultImage = kStandAloneDefaultImage,
    .tagKey = NParameterKeys_::Transmitter.text,
    .tag = u"Pindrel Standalone",
};

// The tag here is the value CPindrelVComponentCtrl_ writes on save.
const TDeviceModuleTable_ kPindrelVModule{
    .controlClsid = makeGuid("{CF8F054D-8845-41A8-AF64-6B455C70371A}"),
    .controlProgId = u"PINDRELVCOMPONENT.PindrelVComponentCtrl.1",
    .userTypeName = u"PindrelVComponent Control",
    .miscStatus = 0x20191,
    .propertyPageClsid = makeGuid("{6C4B95C8-6502-4FFB-B112-79673E59288B}"),
    .propertyPageProgId = u"PINDRELVCOMPONEN.PindrelVComponenPropPage.1",
    .propertyPageName = u"PindrelVComponent Property Page",
    .descriptorClsid = makeGuid("{48C8822D-4A43-46EE-ACC1-2F9A96DA705B}"),
    .descriptorProgId = u"PindrelVComponent.PindrelVDescriptor.1",
    .descriptorVersionIndependentProgId = u"PindrelVComponent.PindrelVDescriptor",
    .descriptorRegistryText = u"PindrelVDescriptor Class",
    .libid = makeGuid("{5C1A7DF9-CCB9-44A1-BB5A-AB8058604CE0}"),
    .typeLibHelpString = u"PindrelVComponent ActiveX Control module",
    .appId = makeGuid("{1587CF1F-ADFA-466B-9559-3119862D92A6}"),
    .appIdName = u"PindrelVComponent",
    .moduleFileName = u"PindrelVComponent.DLL",
    .deviceTitle = u"Pindrel-V (Rilo)",
    .eepromImageSize = 128,
    .deviceFlags = kTransmitterFlags,
    .defaultImage = kPindrelVDefaultImage,
    .tagKey = NParameterKeys_::Transmitter.text,
    .tag = u"Pindrel-V",
};

const TDeviceModuleTable_ kPindrelUModule{
    .controlClsid = makeGuid("{B85B92DF-3A8C-4162-806C-67C490A66C63}"),
    .controlProgId = u"PINDRELUCOMPONENT.PindrelUComponentCtrl.1",
    .userTypeName = u"PindrelUComponent Control",
    .miscStatus = 0x20191,
    .propertyPageClsid = makeGuid("{F4152FD8-CFF3-47E5-A2C0-BE374BEC0F2C}"),
    .propertyPageProgId = u"PINDRELUCOMPONEN.PindrelUComponenPropPage.1",
    .propertyPageName = u"PindrelUComponent Property Page",
    .descriptorClsid = makeGuid("{ED4604E3-864B-4F94-97AB-D9DABC8D2A37}"),
    .descriptorProgId = u"PindrelUComponent.PindrelUDescriptor.1",
    .descriptorVersionIndependentProgId = u"PindrelUComponent.PindrelUDescriptor",
    .descriptorRegistryText = u"PindrelUDescriptor Class",
    .libid = makeGuid("{88B788E4-EE2D-478F-9FB1-150A3AF534B7}"),
    .typeLibHelpString = u"PindrelUComponent ActiveX Control module",
    .appId = makeGuid("{64E24302-655E-4DBB-8101-0B739400FCDF}"),
    .appIdName = u"PindrelUComponent",
    .moduleFileName = u"PindrelUComponent.DLL",
    .deviceTitle = u"Pindrel-U (Rilo)",
    .eepromImageSize = 128,
    .deviceFlags = kTransmitterFlags,
    .defaultImage = kPindrelUDefaultImage,
    .tagKey = NParameterKeys_::Transmitter.text,
    .tag = u"Pindrel-U",
};

// Same 256-byte size as the stand-alone, with the old V default image and model code.
const TDeviceModuleTable_ kPindrelModule{
    .controlClsid = makeGuid("{B1EADEED-FC2A-4F49-9682-A7FA2E217065}"),
    .controlProgId = u"PINDRELCOMPONENT.PindrelComponentCtrl.1",
    .userTypeName = u"PindrelComponent Control",
    .miscStatus = 0x20191,
    .propertyPageClsid = makeGuid("{D2C468B3-ADE2-4526-856C-DB7734602ED2}"),
    .propertyPageProgId = u"PINDRELCOMPONENT.PindrelComponentPropPage.1",
    .propertyPageName = u"PindrelComponent Property Page",
    .descriptorClsid = makeGuid("{6312129C-8AC6-42C9-9ECC-60AC72E26CB5}"),
    .descriptorProgId = u"PindrelComponent.PindrelDescriptor.1",
    .descriptorVersionIndependentProgId = u"PindrelComponent.PindrelDescriptor",
    .descriptorRegistryText = u"PindrelDescriptor Class",
    .libid = makeGuid("{FFFCEA76-B899-4A01-9EB1-0A3BB1FE1B47}"),
    .typeLibHelpString = u"PindrelComponent ActiveX Control module",
    .appId = makeGuid("{04F90A7E-1BC6-4B71-93BB-84C94DEA9322}"),
    .appIdName = u"PindrelComponent",
    .moduleFileName = u"PindrelComponent.DLL",
    .deviceTitle = u"Pindrel V (старый)",
    .eepromImageSize = 256,
    .deviceFlags = kTransmitterFlags,
    .defaultImage = kPindrelDefaultImage,
    .tagKey = NParameterKeys_::Transmitter.text,
    .tag = u"Pindrel",
};

// Carries neo::kBandTags as a tag set in place of a single tag, and sets no device flags.
const TDeviceModuleTable_ kNeoTransmitterModule{
    .controlClsid = makeGuid("{D62FEB8E-DD19-4EEA-9125-BE3D9903F065}"),
    .controlProgId = u"Brondal.TarselSA.NeoTransmitterCoCtrl.1",
    .userTypeName = u"NeoTransmitterComponent Control",
    .miscStatus = 0x30091,
    .propertyPageClsid = makeGuid("{27E68E76-2230-4E1E-9363-95FA8B3482BB}"),
    .propertyPageProgId = u"Brondal.TarselSA.NeoTransmitterPropPage.1",
    .propertyPageName = u"NeoTransmitterComponent Property Page",
    .descriptorClsid = makeGuid("{A37EDA0D-BC9C-47FB-B552-40DBDA7509D3}"),
    .descriptorProgId = u"Brondal.TarselSA.NeoTransmitterDescriptor.1",
    .descriptorVersionIndependentProgId = u"Brondal.TarselSA.NeoTransmitterDescriptor",
    .descriptorRegistryText = u"NeoTransmitterDescriptor Class",
    .libid = makeGuid("{EB93FB91-2C96-45C4-873E-2D43F4AFC7E7}"),
    .typeLibHelpString = u"NeoTransmitterComponent ActiveX Control module",
    .appId = makeGuid("{CAD80F1A-19CF-420B-8005-681DBCCE0139}"),
    .appIdName = u"NeoTransmitterComponent",
    .moduleFileName = u"NeoTransmitterComponent.DLL",
    .deviceTitle = u"Новый радиопередатчик (Rilo)",
    .eepromImageSize = 128,
    .deviceFlags = 0,
    .defaultImage = kNeoTransmitterDefaultImage,
    .tagKey = NParameterKeys_::Transmitter.text,
    .tagSet = neo::kBandTags,
};

// Only byte 123 is compared, so any image holding the model's code there passes, whatever its
// other bytes are; the same holds for the next three tests.
bool IsStandAloneImage(std::span<const std::uint8_t> image)
{
    return image[kModelCodeOffset] == mcStandAlone;
}

bool IsPindrelVImage(std::span<const std::uint8_t> image)
{
    return image[kModelCodeOffset] == mcV;
}

bool IsPindrelUImage(std::span<const std::uint8_t> image)
{
    return image[kModelCodeOffset] == mcU;
}

bool IsPindrelImage(std::span<const std::uint8_t> image)
{
    return image[kModelCodeOffset] == mcOldV;
}

// Byte 0 must be a band number from 1 to neo::kBands.size(), and bytes 9..15 must equal
// kNeoTransmitterSignature; a byte 0 of 0 fails.
bool IsNeoTransmitterImage(std::span<const std::uint8_t> image)
{
    return image[0] >= 1 && image[0] <= neo::kBands.size() &&
           std::equal(kNeoTransmitterSignature.begin(), kNeoTransmitterSignature.end(), image.begin() + 9);
}

// Only bytes 88, 89 and the model code change: the top bit of 88 is cleared and 89 is set to 5.
// The event codes, the frequencies and the rest stay as loaded.
void AdjustStandAloneImage(std::span<std::uint8_t> image)
{
    image[88] &= 0x7F;
    image[89] = 5;
    image[kModelCodeOffset] = mcStandAlone;
}

// Keeps bytes 0..5, 7, 12 and 13, which the code tests show hold the two frequency codes, the step
// code and the step bytes. Byte 6 becomes 0, and 8..11 and 14..127 come from the default, the
// model code included.
void AdjustPindrelVImage(std::span<std::uint8_t> image)
{
    image[6] = 0;
    CopyRange(image, kPindrelVDefaultImage, 8, 11);
    CopyRange(image, kPindrelVDefaultImage, 14, 127);
}

// Keeps 0..5 and 115..122. There the default holds 01 A0 2F / 01 88 33 and 01 90 00 00 / 01 F4 00
// 00, the divider and plain parts the code tests give for 400 and 500 MHz.
void AdjustPindrelUImage(std::span<std::uint8_t> image)
{
    CopyRange(image, kPindrelUDefaultImage, 6, 114);
    CopyRange(image, kPindrelUDefaultImage, 123, 127);
}

// Ranges 84..90 and 99..255 come from the default, so the model code at 123 is forced as well.
void AdjustPindrelImage(std::span<std::uint8_t> image)
{
    CopyRange(image, kPindrelDefaultImage, 84, 90);
    CopyRange(image, kPindrelDefaultImage, 99, 255);
}

// Bytes 0..8 stay: the band byte IsNeoTransmitterImage tests, then the two frequency words and the
// reference word the code tests decode. The signature, the FF fill of 16..125 and bytes 126 and
// 127 are written over.
void AdjustNeoTransmitterImage(std::span<std::uint8_t> image)
{
    std::copy(kNeoTransmitterSignature.begin(), kNeoTransmitterSignature.end(), image.begin() + 9);
    std::fill(image.begin() + 16, image.begin() + 126, 0xFF);
    image[126] = 0x23;
    image[127] = 0x16;
}

}  // namespace radio
