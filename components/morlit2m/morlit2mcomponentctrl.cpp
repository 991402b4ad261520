/*
 * Ties three property pages (device, zones, areas) to one memory image and to a parameter set.
 * LinkToMemoryMap binds the zones and areas pages to the image and hands every page codes that
 * hold raw pointers at fixed offsets in it. After that, RepresentMemoryMap reads the image into
 * the pages and FormMemoryMap writes them back. LoadFromParamVault and SaveToParamVault move the
 * same values through an IParamVault_ instead. Event-format requests from the central-station
 * group fan out to the zones and areas pages, and the format changes also notify the host window.
 */
#include "morlit2mcomponentctrl.h"

#include "interfaces/paramvault.h"
#include "interfaces/windowmessages.h"
#include "morlit2mmemorymap.h"
#include "platform/com/errorinfo.h"
#include "platform/ui/messagebox.h"

using namespace platform::com;
using namespace NMorlit2M_;

namespace {

// A failure of the parameter set while it is being written.
struct TParamVaultFailure_ {
    // The failing HRESULT; it is shown as eight hex digits when the set supplies no error text.
    HRESULT hr;
};

// Turns a failed HRESULT into a throw, so the set writes in SaveToParamVault stop at the first
// failure and all land in one handler.
void Check(HRESULT hr)
{
    if (FAILED(hr))
        throw TParamVaultFailure_{hr};
}

}  // namespace

CMorlit2MComponentCtrl_::CMorlit2MComponentCtrl_()
    : m_devicePage(*this, *this), m_zonesPage(this), m_areasPage(this, this)
{
}

CMorlit2MComponentCtrl_::~CMorlit2MComponentCtrl_() = default;

int CMorlit2MComponentCtrl_::GetSerialPortNumber()
{
    return static_cast<int>(SendMessageToParent(WM_GET_SERIAL_PORT, 0));
}

void CMorlit2MComponentCtrl_::SetZMFFormatAsDefault()
{
    // The host hears of the change only after both pages have switched; the message argument is 1
    // here and 2 in SetNewZMFFormatAsDefault.
    m_zonesPage.SetZMFFormatAsDefault();
    m_areasPage.SetZMFFormatAsDefault();
    SendMessageToParent(WM_EVENT_FORMAT_CHANGED, 1);
}

void CMorlit2MComponentCtrl_::SetNewZMFFormatAsDefault()
{
    m_zonesPage.SetNewZMFFormatAsDefault();
    m_areasPage.SetNewZMFFormatAsDefault();
    SendMessageToParent(WM_EVENT_FORMAT_CHANGED, 2);
}

void CMorlit2MComponentCtrl_::RestoreDefaultZMFEventCodes()
{
    // Unlike the format setters, restoring event codes sends the host no message.
    m_zonesPage.RestoreDefaultZMFEventCodes();
    m_areasPage.RestoreDefaultZMFEventCodes();
}

void CMorlit2MComponentCtrl_::RestoreDefaultNewZMFEventCodes()
{
    m_zonesPage.RestoreDefaultNewZMFEventCodes();
    m_areasPage.RestoreDefaultNewZMFEventCodes();
}

bool CMorlit2MComponentCtrl_::RepresentMemoryMap()
{
    // Each page is read into its own variable before the results are combined, so a failing page
    // does not stop the others from reading; the result is true only when all three succeeded.
    const bool device = m_devicePage.RepresentMemoryMap();
    const bool zones = m_zonesPage.RepresentMemoryMap();
    const bool areas = m_areasPage.RepresentMemoryMap();
    // The areas page's reading may change key bytes; when it reports that, the control raises a
    // modification notice.
    if (m_areasPage.KeysChangedByRepresentation())
        NotifyModificationAfterBinding();
    return device && zones && areas;
}

bool CMorlit2MComponentCtrl_::FormMemoryMap(EDestination_)
{
    // The && stops at the first page that fails, so later pages do not write; the destination
    // argument is not used.
    return m_devicePage.FormMemoryMap() && m_zonesPage.FormMemoryMap() && m_areasPage.FormMemoryMap();
}

bool CMorlit2MComponentCtrl_::LoadFromParamVault(IUnknown* set)
{
    // The guard lives until the function returns, so all three pages load inside that mode.
    TInternalChangesMode_ guard(*this);
    ComPtr<IParamVault_> vault;
    // No set, or a set without IParamVault_, loads nothing and still counts as success;
    // SaveToParamVault treats the same case the same way.
    if (!set || FAILED(set->QueryInterface(IParamVault_::iid, vault.putVoid())) || !vault)
        return true;
    // The pages' own results are not checked; loading always answers true.
    m_devicePage.LoadFromParamVault(vault.get());
    m_zonesPage.LoadFromParamVault(vault.get());
    m_areasPage.LoadFromParamVault(vault.get());
    return true;
}

bool CMorlit2MComponentCtrl_::SaveToParamVault(IUnknown* set)
{
    ComPtr<IParamVault_> vault;
    if (!set || FAILED(set->QueryInterface(IParamVault_::iid, vault.putVoid())) || !vault)
        return true;
    try {
        // Emptying the set first means it ends up holding only DeviceType and what the pages write
        // now.
        Check(vault->Clear());
        Check(vault->put_ParameterValue(NParameterKeys_::DeviceType, BStr(u"Morlit-2M")));
        bool saved = m_devicePage.SaveToParamVault(vault.get());
        // The page call is on the left of &&, so every page saves even after an earlier one
        // failed; e.g. device fails, saved is false, zones and areas still write.
        saved = m_zonesPage.SaveToParamVault(vault.get()) && saved;
        saved = m_areasPage.SaveToParamVault(vault.get()) && saved;
        // A value the set refused: the set's own text, or the general one.
        if (!saved)
            throw TParamVaultFailure_{E_FAIL};
    } catch (const TException_& e) {
        // A TException_ thrown by a page is shown with its own message and the save answers false.
        platform::ui::messageBox(this, e.Message(), QString(), platform::ui::Icon::Warning, platform::ui::Buttons::Ok);
        return false;
    } catch (const TParamVaultFailure_& f) {
        // The set's error info is taken first; with no description, the code is formatted as eight
        // zero-padded hex digits, e.g. E_FAIL gives "80004005".
        const auto error = takeErrorInfo();
        QString text = error ? error->description : QString();
        if (text.isEmpty())
            text = QStringLiteral("Ошибка записи набора параметров (код 0x%1).").arg(static_cast<quint32>(f.hr), 8, 16,
                                                                                  QLatin1Char('0'));
        platform::ui::messageBox(this, text, QString(), platform::ui::Icon::Warning, platform::ui::Buttons::Ok);
        return false;
    }
    return true;
}

void CMorlit2MComponentCtrl_::LinkToMemoryMap()
{
    // Every code built below holds a raw pointer into this image.
    const std::span<std::uint8_t> span = GetMemoryMap();
    std::uint8_t* image = span.data();
    m_zonesPage.BindImage(span);
    m_areasPage.BindImage(span);
    // Builds an event code at byte offset at from the image start; the lambda captures the pointer
    // by value.
    const auto event = [image](std::size_t at) { return std::make_unique<TMorlit2MEventHEXCode_>(image + at); };

    // The central-station code gets both format copies, CSFormat1 and CSFormat2, and keeps them
    // equal.
    m_devicePage.SetHEXCodes(image + FramesNumber, image + PackagesNumber, image + PackagesInterval,
                             std::make_unique<TMorlit2MAutoTestIntervalHEXCode_>(image + AutoTestInterval),
                             std::make_unique<TMorlit2MCSFormatAndZMFVersionHEXCode_>(image + CSFormat1, image + CSFormat2));

    // The array has four slots, indexed z - 1 for z from 1 to Zones, so Zones must not exceed 4.
    std::array<TMorlit2MZoneHEXCodes_, 4> zones;
    for (int z = 1; z <= Zones; ++z) {
        // Each zone's fields sit at the zb offsets from its base; its events go in the order
        // alarm, restore, blocking, unblocking.
        const std::size_t b = ZoneBase(z);
        auto& c = zones[static_cast<std::size_t>(z - 1)];
        c.criterion = image + b + zbCriterion;
        c.entrance = std::make_unique<TMorlit2MEntranceOrExitDelayHEXCode_>(image + b + zbEntranceDelay);
        c.exit = std::make_unique<TMorlit2MEntranceOrExitDelayHEXCode_>(image + b + zbExitDelay);
        c.filter = std::make_unique<TFilterHEXCode_>(image + b + zbFilter);
        c.reg = std::make_unique<TMorlit2MZoneConfigurationRegisterHEXCode_>(image + b + zbRegister);
        c.events = {event(b + zbAlarm), event(b + zbRestore), event(b + zbBlocking), event(b + zbUnblocking)};
    }
    m_zonesPage.SetHEXCodes(std::move(zones), std::make_unique<TFilterHEXCode_>(image + ArmDisarmFilter),
                            image + ArmDisarmCriterion);

    // One object-number code each for areas 1 and 2.
    std::array<std::unique_ptr<TMorlit2MObjectNumberHEXCode_>, 2> objectNumbers{
        std::make_unique<TMorlit2MObjectNumberHEXCode_>(image + ObjectNumberOffset(1)),
        std::make_unique<TMorlit2MObjectNumberHEXCode_>(image + ObjectNumberOffset(2))};
    // Two areas of eleven event codes; the inner loop runs to AreaEvents, which must not exceed
    // 11.
    std::array<std::array<std::unique_ptr<TMorlit2MEventHEXCode_>, 11>, 2> events;
    for (int area = 1; area <= 2; ++area)
        for (int k = 0; k < AreaEvents; ++k)
            events[static_cast<std::size_t>(area - 1)][static_cast<std::size_t>(k)] = event(AreaEventOffset(area, k));
    // The areas page gets its own register codes for the four zones, separate objects from those
    // the zones page holds.
    std::array<std::unique_ptr<TMorlit2MZoneConfigurationRegisterHEXCode_>, 4> registers;
    for (int z = 1; z <= Zones; ++z)
        registers[static_cast<std::size_t>(z - 1)] =
            std::make_unique<TMorlit2MZoneConfigurationRegisterHEXCode_>(image + ZoneBase(z));
    m_areasPage.SetHEXCodes(std::move(objectNumbers), std::move(events), std::move(registers),
                            std::make_unique<TMorlit2MTouchMemoryKeysHEXCode_>(image + KeySlots));
}

void CMorlit2MComponentCtrl_::AdjustMemoryMap()
{
    // Adjustment works on the whole image through the namespace-level function.
    NMorlit2M_::AdjustMemoryMap(GetMemoryMap());
}

void CMorlit2MComponentCtrl_::InitProperiesPages()
{
    // The sheet shows the pages in this order: device, zones, areas.
    Sheet().addPage(&m_devicePage, QStringLiteral("Прибор"));
    Sheet().addPage(&m_zonesPage, QStringLiteral("Шлейфы"));
    Sheet().addPage(&m_areasPage, QStringLiteral("Области"));
}

std::size_t CMorlit2MComponentCtrl_::MinimumMemoryMapSize() const
{
    return ImageSize;
}
