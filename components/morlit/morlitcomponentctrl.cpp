/*
 * Bridges the Morlit memory image and the control's two property pages. LinkToMemoryMap must run
 * first: it builds the hex-code objects over the image buffer and hands them out, some to the
 * device and zones pages and some kept here for the fourteen event codes, initial states and
 * format. RepresentMemoryMap reads the image into the pages, and FormMemoryMap writes the pages
 * back. Parameter-vault load and save run the radio base first and then both pages, and save adds
 * the device tag. Every event code is read or written through one series reader or writer, which
 * also carries the object number and format low byte.
 */
#include "morlitcomponentctrl.h"

#include "common/alarmpanels/eventhexcodeseries.h"
#include "common/alarmpanels/uisupport.h"
#include "common/components/paramvaultof.h"
#include "interfaces/parameterkeys.h"
#include "interfaces/windowmessages.h"
#include "morlitmodule.h"
#include "morlitstrings.h"

using namespace NMorlit_;
using namespace platform::com;
using TError = IHEXCode_::THEXCodeConversionError_;

namespace {

// Saved under the "Transmitter" key by SaveToParamVault.
const TParameterKey_ kDeviceTag{kMorlitModule.tag};

// The auto-test interval spans two separate image bytes, high and low. The caller owns the
// returned object.
std::unique_ptr<IAutoTestIntervalHEXCode_> MakeAutoTestIntervalHEXCode(std::uint8_t* image)
{
    return std::make_unique<TMorlitAutoTestIntervalHEXCode_>(image + AutoTestIntervalHigh, image + AutoTestIntervalLow);
}

}  // namespace

// The control serves as the zones page's owner and as both the device and the modification
// observer of the device page.
CMorlitComponentCtrl_::CMorlitComponentCtrl_() : m_zonesPage(*this), m_devicePage(*this, *this) {}

CMorlitComponentCtrl_::~CMorlitComponentCtrl_() = default;

// The device page changes before the zones page; the parent is then told with 1, where
// SetNewZMFFormatAsDefault sends 2.
void CMorlitComponentCtrl_::SetZMFFormatAsDefault()
{
    m_devicePage.SetZMFFormatAsDefault();
    m_zonesPage.SetZMFFormatAsDefault();
    SendMessageToParent(WM_EVENT_FORMAT_CHANGED, 1);
}

void CMorlitComponentCtrl_::SetNewZMFFormatAsDefault()
{
    m_devicePage.SetNewZMFFormatAsDefault();
    m_zonesPage.SetNewZMFFormatAsDefault();
    SendMessageToParent(WM_EVENT_FORMAT_CHANGED, 2);
}

void CMorlitComponentCtrl_::RestoreDefaultZMFEventCodes()
{
    m_devicePage.RestoreDefaultZMFEventCodes();
    m_zonesPage.RestoreDefaultZMFEventCodes();
}

void CMorlitComponentCtrl_::RestoreDefaultNewZMFEventCodes()
{
    m_devicePage.RestoreDefaultNewZMFEventCodes();
    m_zonesPage.RestoreDefaultNewZMFEventCodes();
}

// Until LinkToMemoryMap has run, this returns false with no message.
bool CMorlitComponentCtrl_::RepresentMemoryMap()
{
    if (!m_csFormat || !m_initialStates)
        return false;
    bool result = true;
    const TZMFVersion_ format = m_csFormat->GetZMFVersion();
    // A base failure only clears the result; the event codes and pages are still represented.
    if (!CRadioTransmitterComponentCtrlBase_::RepresentMemoryMap())
        result = false;

    const QString header = GetReadMemoryMapErrorMessageHeader();
    TEventHEXCodeSeriesReader_ reader(format, header);
    for (int z = 0; z < Zones; ++z) {
        // The zone's initial state picks which of its two slots holds the alarm code; the other
        // slot fills the restore code. For example, if AlarmSlot gives 1, slot 0 becomes the
        // restore code.
        const int alarmSlot = AlarmSlot(m_initialStates->Get(z));
        for (int slot = 0; slot < 2; ++slot) {
            const auto text = reader.Read(&ZoneCode(z, slot));
            if (text && slot == alarmSlot)
                m_zonesPage.Zone(z).SetAlarmCode(*text);
            else if (text)
                m_zonesPage.Zone(z).SetRestoreCode(*text);
        }
    }
    for (int c = 0; c < DeviceCodes; ++c)
        if (const auto text = reader.Read(m_deviceCodes[static_cast<std::size_t>(c)].get()))
            m_devicePage.SetCode(c, *text);
    // AllRead is false when any of the codes read above failed to decode.
    result = reader.AllRead() && result;

    if (const auto object = reader.ObjectNumber()) {
        m_devicePage.SetObjectNumber(*object);
    } else {
        alarmpanels::ShowValueError(this, header, GetReadObjectNumberErrorMessage());
        result = false;
    }

    // Stays empty when the format cannot be converted, and the empty value is still passed to
    // LoBytesMatch.
    std::optional<std::uint8_t> formatLoByte;
    try {
        formatLoByte = static_cast<std::uint8_t>(m_csFormat->GetCSFormat() & 0xFF);
    } catch (const TError&) {
        result = false;
    }
    if (!reader.LoBytesMatch(formatLoByte)) {
        alarmpanels::ShowValueError(this, QString(), MorlitComponentString(IDS_MorlitCSFormatsDiffer));
        result = false;
    }

    // Each page call sits left of the && so both pages are represented even after an earlier
    // failure.
    result = m_devicePage.RepresentMemoryMap() && result;
    return m_zonesPage.RepresentMemoryMap() && result;
}

bool CMorlitComponentCtrl_::FormMemoryMap(EDestination_ destination)
{
    // Unlike RepresentMemoryMap, the first failing step ends the call.
    if (!CRadioTransmitterComponentCtrlBase_::FormMemoryMap(destination))
        return false;
    if (!m_devicePage.FormMemoryMap() || !m_zonesPage.FormMemoryMap())
        return false;
    try {
        TEventHEXCodeSeriesWriter_ writer;
        writer.loByte = m_devicePage.GetCSFormatLoByte();
        writer.format = m_devicePage.GetZMFVersion();
        const long object = m_devicePage.GetObjectNumber();
        // Checked before the value is narrowed to 16 bits.
        TObjectNumber_::Validate(object);
        writer.objectNumber = static_cast<std::uint16_t>(object);
        for (int z = 0; z < Zones; ++z) {
            const TMorlitZonePropertiesEdit_& zone = m_zonesPage.Zone(z);
            const int state = zone.GetInitialState();
            // The slots follow the zone's initial state, so the alarm and restore codes swap slots
            // when that state changes.
            writer.Write(ZoneCode(z, AlarmSlot(state)), zone.GetAlarmCode());
            writer.Write(ZoneCode(z, RestoreSlot(state)), zone.GetRestoreCode());
        }
        for (int c = 0; c < DeviceCodes; ++c)
            writer.Write(*m_deviceCodes[static_cast<std::size_t>(c)], m_devicePage.GetCode(c));
    } catch (const TError& e) {
        alarmpanels::ShowValueError(this, GetFormMemoryMapErrorMessageHeader(), e.Message());
        return false;
    } catch (const TInvalidValueException_& e) {
        alarmpanels::ShowValueError(this, GetFormMemoryMapErrorMessageHeader(), e.Message());
        return false;
    }
    return true;
}

bool CMorlitComponentCtrl_::LoadFromParamVault(IUnknown* set)
{
    // Held for the whole load, including both pages.
    TInternalChangesMode_ guard(*this);
    const bool result = CRadioTransmitterComponentCtrlBase_::LoadFromParamVault(set);
    // The pages load only when the set yields a vault. Their results are not combined, so only the
    // base result is returned.
    if (const ComPtr<IParamVault_> vault = ParamVaultOf(set)) {
        m_devicePage.LoadFromParamVault(vault.get());
        m_zonesPage.LoadFromParamVault(vault.get());
    }
    return result;
}

bool CMorlitComponentCtrl_::SaveToParamVault(IUnknown* set)
{
    // Every step runs even after a failure; any false makes the result false.
    bool result = CRadioTransmitterComponentCtrlBase_::SaveToParamVault(set);
    if (const ComPtr<IParamVault_> vault = ParamVaultOf(set)) {
        result = SUCCEEDED(vault->put_ParameterValue(NParameterKeys_::Transmitter, kDeviceTag)) && result;
        result = m_devicePage.SaveToParamVault(vault.get()) && result;
        result = m_zonesPage.SaveToParamVault(vault.get()) && result;
    }
    return result;
}

void CMorlitComponentCtrl_::LinkToMemoryMap()
{
    // The hex codes below point straight into the buffer from GetMemoryMap.
    CPindrelBasedComponentCtrlBase_::LinkToMemoryMap();
    std::uint8_t* image = GetMemoryMap().data();

    // The second-frequency byte gets two objects, one for each page. The initial-states and format
    // bytes likewise get one object for a page and one kept here.
    m_devicePage.SetHEXCodes(std::make_unique<TSecondFrequencyCriterionHEXCode_>(image + SecondFrequencyFlags),
                             image + FramesNumber, image + PackagesNumber, image + PackagesInterval,
                             MakeAutoTestIntervalHEXCode(image), image + BlockingCriterion,
                             std::make_unique<TCSFormatAndZMFVersionHEXCode_>(image + CSFormat));

    TMorlitZonesHEXCodes_ zones;
    zones.exitTime = image + ExitTime;
    zones.secondFrequency = std::make_unique<TSecondFrequencyCriterionHEXCode_>(image + SecondFrequencyFlags);
    zones.hour24 = std::make_unique<T24HourZonesHEXCode_>(image + Hour24Flags);
    zones.initialStates = std::make_unique<TInitialStatesHEXCode_>(image + InitialStates);
    zones.exitDelays = std::make_unique<TExitDelaysHEXCode_>(image + ExitDelayFlags);
    for (std::size_t z = 0; z < Zones; ++z) {
        zones.entranceDelays[z] = image + EntranceDelays[z];
        zones.filters[z] = std::make_unique<TFilterHEXCode_>(image + Filters[z]);
    }
    m_zonesPage.SetHEXCodes(std::move(zones));

    // Each zone has two event-code slots, at offsets from ZoneSlotOffset.
    for (int z = 0; z < Zones; ++z)
        for (int slot = 0; slot < 2; ++slot)
            m_zoneCodes[static_cast<std::size_t>(z)][static_cast<std::size_t>(slot)] =
                std::make_unique<TEventHEXCode_>(image + ZoneSlotOffset(z, slot));
    for (std::size_t c = 0; c < DeviceCodes; ++c)
        m_deviceCodes[c] = std::make_unique<TEventHEXCode_>(image + DeviceCodeOffsets[c]);
    m_initialStates = std::make_unique<TInitialStatesHEXCode_>(image + InitialStates);
    m_csFormat = std::make_unique<TCSFormatAndZMFVersionHEXCode_>(image + CSFormat);
}

void CMorlitComponentCtrl_::AdjustMemoryMap()
{
    NMorlit_::AdjustMemoryMap(GetMemoryMap());
}

void CMorlitComponentCtrl_::InitProperiesPages()
{
    // Base pages first, then the device page and then the zones page.
    CRadioTransmitterComponentCtrlBase_::InitProperiesPages();
    Sheet().addPage(&m_devicePage, m_devicePage.windowTitle());
    Sheet().addPage(&m_zonesPage, m_zonesPage.windowTitle());
}

// A fresh object over the current image on each call.
std::unique_ptr<IAutoTestIntervalHEXCode_> CMorlitComponentCtrl_::CreateAutoTestIntervalHEXCode()
{
    return MakeAutoTestIntervalHEXCode(GetMemoryMap().data());
}
