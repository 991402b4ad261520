/*
 * Runs the stand-alone transmitter's control over its memory map. Binding the image builds one
 * hex-code object per field at the model's offsets and hands the device and zone pages their own
 * objects. Reading goes through the radio base, then the fourteen event codes in one fixed order
 * with checks of object number and format low byte, then both pages. Forming runs the base, both
 * pages, then writes the codes. Loading and saving run the base first, and both pages only when
 * the set yields a vault.
 */
#include "pindrelsacomponentctrl.h"

#include "common/alarmpanels/eventhexcodeseries.h"
#include "common/components/paramvaultof.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/windowmessage.h"
#include "radiocontrol.h"
#include "radiomodels.h"

using namespace pindrelsa;

namespace {

using Error = IHEXCode_::THEXCodeConversionError_;

}  // namespace

CPindrelSAComponentCtrl_::CPindrelSAComponentCtrl_() : m_zonesPage(*this), m_devicePage(*this, *this) {}

CPindrelSAComponentCtrl_::~CPindrelSAComponentCtrl_() = default;

// Slots 2z and 2z+1 hold zone z's closing and opening edits, so zones fill 0..9 and the four
// device codes 10..13. Codes() must keep the same order, because reading and forming pair the two
// arrays by index.
std::array<TEventCodeEdit_*, CPindrelSAComponentCtrl_::num_EventCodes> CPindrelSAComponentCtrl_::CodeEdits()
{
    std::array<TEventCodeEdit_*, num_EventCodes> edits{};
    for (int zone = 0; zone < num_Zones; ++zone) {
        edits[static_cast<std::size_t>(2 * zone)] = &m_zonesPage.Zone(zone).ClosingEdit();
        edits[static_cast<std::size_t>(2 * zone + 1)] = &m_zonesPage.Zone(zone).OpeningEdit();
    }
    edits[10] = &m_devicePage.BatteryLowEdit();
    edits[11] = &m_devicePage.BlockingEdit();
    edits[12] = &m_devicePage.AutoTestEdit();
    edits[13] = &m_devicePage.ManualTestEdit();
    return edits;
}

// The pointers are null until LinkToMemoryMap has run.
std::array<TEventHEXCode_*, CPindrelSAComponentCtrl_::num_EventCodes> CPindrelSAComponentCtrl_::Codes()
{
    std::array<TEventHEXCode_*, num_EventCodes> codes{};
    for (std::size_t zone = 0; zone < num_Zones; ++zone) {
        codes[2 * zone] = m_closingCodes[zone].get();
        codes[2 * zone + 1] = m_openingCodes[zone].get();
    }
    codes[10] = m_batteryLowCode.get();
    codes[11] = m_blockingCode.get();
    codes[12] = m_autoTestCode.get();
    codes[13] = m_manualTestCode.get();
    return codes;
}

void CPindrelSAComponentCtrl_::LinkToMemoryMap()
{
    // The base binds its bytes first; every pointer below is taken from the same memory map.
    CPindrelBasedComponentCtrlBase_::LinkToMemoryMap();
    std::uint8_t* image = GetMemoryMap().data();
    // The device page and the zone page each get their own second-frequency object over the same
    // offset, and each page owns its object, so neither is shared.
    m_devicePage.SetHEXCodes(new TSecondFrequencyCriterionHEXCode_(image + SecondFrequencyFlagsOffset),
                             image + FramesOffset, image + PackagesOffset, image + IntervalOffset,
                             new TPindrelSAAutoTestIntervalHEXCode_(image + AutoTestIntervalOffset),
                             image + BlockingCriterionOffset, new TCSFormatAndZMFVersionHEXCode_(image + CSFormatOffset));
    m_zonesPage.SetHEXCode(new TSecondFrequencyCriterionHEXCode_(image + SecondFrequencyFlagsOffset));
    for (int zone = 0; zone < num_Zones; ++zone) {
        // Zone z's closing code starts at 12z and its opening code at 12z+6; for example, zone 2
        // uses 24 and 30.
        m_closingCodes[static_cast<std::size_t>(zone)] = std::make_unique<TEventHEXCode_>(image + ClosingCodeOffset(zone));
        m_openingCodes[static_cast<std::size_t>(zone)] = std::make_unique<TEventHEXCode_>(image + OpeningCodeOffset(zone));
    }
    m_manualTestCode = std::make_unique<TEventHEXCode_>(image + ManualTestCodeOffset);
    m_batteryLowCode = std::make_unique<TEventHEXCode_>(image + BatteryLowCodeOffset);
    m_blockingCode = std::make_unique<TEventHEXCode_>(image + BlockingCodeOffset);
    m_autoTestCode = std::make_unique<TEventHEXCode_>(image + AutoTestCodeOffset);
    // The control's own format object, over the same bytes as the one given to the device page.
    // Reading takes the ZMF version and the format low byte through it.
    m_csFormat = std::make_unique<TCSFormatAndZMFVersionHEXCode_>(image + CSFormatOffset);
}

void CPindrelSAComponentCtrl_::AdjustMemoryMap()
{
    radio::AdjustStandAloneImage(GetMemoryMap());
}

std::size_t CPindrelSAComponentCtrl_::MinimumMemoryMapSize() const
{
    return static_cast<std::size_t>(radio::kPindrelSAModule.eepromImageSize);
}

bool CPindrelSAComponentCtrl_::RepresentMemoryMap()
{
    bool result = true;
    // If the version can't be read, the codes are still read with the ZMF format, and the result
    // is false.
    TZMFVersion_ format = fvZMF;
    try {
        format = m_csFormat->GetZMFVersion();
    } catch (const Error&) {
        result = false;
    }
    // The base is read even after a format failure, so every field that can be shown is shown; a
    // failure only clears result.
    if (!CRadioTransmitterComponentCtrlBase_::RepresentMemoryMap())
        result = false;

    TEventHEXCodeSeriesReader_ reader(format, GetReadMemoryMapErrorMessageHeader());
    const auto codes = Codes();
    const auto edits = CodeEdits();
    for (std::size_t i = 0; i < num_EventCodes; ++i)
        if (const auto text = reader.Read(codes[i]))
            edits[i]->SetCode(*text);
    if (!reader.AllRead())
        result = false;

    // An empty object number shows the read error and fails the reading; a present one fills the
    // object-device edit.
    if (const auto object = reader.ObjectNumber()) {
        m_devicePage.ObjectDeviceEdit().SetObjectNumber(*object);
    } else {
        radio::ShowReadError(this, GetReadObjectNumberErrorMessage());
        result = false;
    }

    // The format's low byte is compared only when the reader has seen one. If the format can't be
    // read, an empty value goes to the comparison.
    if (reader.LoByteSeen()) {
        std::optional<std::uint8_t> formatLoByte;
        try {
            // Only the low 8 bits count; for example, a format of 0x1234 gives 0x34.
            formatLoByte = static_cast<std::uint8_t>(m_csFormat->GetCSFormat() & 0xFF);
        } catch (const Error&) {
            result = false;
        }
        if (!reader.LoBytesMatch(formatLoByte)) {
            platform::ui::messageBox(this, QString::fromUtf8(text::kCSFormatsDiffer), QString(),
                                     platform::ui::Icon::None, platform::ui::Buttons::Ok);
            result = false;
        }
    }

    if (!m_devicePage.RepresentMemoryMap())
        result = false;
    if (!m_zonesPage.RepresentMemoryMap())
        result = false;
    return result;
}

bool CPindrelSAComponentCtrl_::FormMemoryMap(EDestination_ destination)
{
    // Each stage returns at its first failure, so a later stage never writes after an earlier one
    // refused.
    if (!CRadioTransmitterComponentCtrlBase_::FormMemoryMap(destination))
        return false;
    if (!m_devicePage.FormMemoryMap() || !m_zonesPage.FormMemoryMap())
        return false;
    try {
        TCSPropertiesEdit_& cs = m_devicePage.CSPropertiesEdit();
        // Low byte, version and object number are all taken before any code is written, so a throw
        // here leaves every event-code byte as it was.
        const std::uint8_t loByte = cs.GetCSFormatLoByte();
        const TZMFVersion_ format = cs.GetZMFVersion();
        const long object = m_devicePage.ObjectDeviceEdit().GetObjectNumber();
        if (!TObjectNumber_::isCorrect(object))
            throw Error(TObjectNumber_::ErrorMessage());
        const TEventHEXCodeSeriesWriter_ writer{format, static_cast<std::uint16_t>(object), loByte};
        const auto codes = Codes();
        const auto edits = CodeEdits();
        for (std::size_t i = 0; i < num_EventCodes; ++i)
            writer.Write(*codes[i], edits[i]->GetCode());
    } catch (const Error& e) {
        // A conversion error from the object check or from a code write is shown once and fails
        // the form. Codes written before the error stay written.
        radio::ShowFormError(this, e.Message());
        return false;
    }
    return true;
}

bool CPindrelSAComponentCtrl_::LoadFromParamVault(platform::com::IUnknown* set)
{
    TInternalChangesMode_ guard(*this);
    bool result = CRadioTransmitterComponentCtrlBase_::LoadFromParamVault(set);
    // Each page call sits left of the &&, so it still runs after an earlier failure, and a failure
    // can only clear result.
    if (ParamVaultOf(set)) {
        result = m_devicePage.LoadFromParamVault(set) && result;
        result = m_zonesPage.LoadFromParamVault(set) && result;
    }
    return result;
}

bool CPindrelSAComponentCtrl_::SaveToParamVault(platform::com::IUnknown* set)
{
    // A key the set refuses makes the save fail: a set missing keys must not pass for a whole one.
    bool result = radio::SaveDeviceTag(set, radio::kPindrelSAModule.tag,
                                       CRadioTransmitterComponentCtrlBase_::SaveToParamVault(set));
    if (ParamVaultOf(set)) {
        result = m_devicePage.SaveToParamVault(set) && result;
        result = m_zonesPage.SaveToParamVault(set) && result;
    }
    return result;
}

void CPindrelSAComponentCtrl_::InitProperiesPages()
{
    CRadioTransmitterComponentCtrlBase_::InitProperiesPages();
    Sheet().addPage(&m_devicePage, m_devicePage.windowTitle());
    Sheet().addPage(&m_zonesPage, m_zonesPage.windowTitle());
}

void CPindrelSAComponentCtrl_::SetZMFFormatAsDefault()
{
    m_zonesPage.SetZMFFormatAsDefault();
    m_devicePage.SetZMFFormatAsDefault();
    SendMessageToParent(platform::ui::WM_EVENT_FORMAT_CHANGED, 1);
}

void CPindrelSAComponentCtrl_::SetNewZMFFormatAsDefault()
{
    m_zonesPage.SetNewZMFFormatAsDefault();
    m_devicePage.SetNewZMFFormatAsDefault();
    SendMessageToParent(platform::ui::WM_EVENT_FORMAT_CHANGED, 2);
}

// Only the edits' codes change here; unlike the two Set...AsDefault methods, the host is not told.
void CPindrelSAComponentCtrl_::RestoreDefaultZMFEventCodes()
{
    m_zonesPage.RestoreDefaultZMFEventCodes();
    m_devicePage.RestoreDefaultZMFEventCodes();
}

void CPindrelSAComponentCtrl_::RestoreDefaultNewZMFEventCodes()
{
    m_zonesPage.RestoreDefaultNewZMFEventCodes();
    m_devicePage.RestoreDefaultNewZMFEventCodes();
}
