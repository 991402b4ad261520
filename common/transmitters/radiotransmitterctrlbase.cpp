/*
 * Implements the transmitter control's memory-map and parameter-set hooks by forwarding them to
 * its frequencies page, with the control itself as that page's modification observer.
 */
#include "common/transmitters/radiotransmitterctrlbase.h"

#include "common/components/paramvaultof.h"

using namespace platform::com;

CRadioTransmitterComponentCtrlBase_::CRadioTransmitterComponentCtrlBase_(unsigned digits,
                                                                         TFrequencyCorrection_ correction)
    : m_frequenciesPage(static_cast<int>(digits), correction, *this)
{
}

CRadioTransmitterComponentCtrlBase_::~CRadioTransmitterComponentCtrlBase_() = default;

bool CRadioTransmitterComponentCtrlBase_::RepresentMemoryMap()
{
    m_frequenciesPage.RepresentMemoryMap();
    // True even when the page showed nothing because it had no codes yet.
    return true;
}

bool CRadioTransmitterComponentCtrlBase_::FormMemoryMap(EDestination_ destination)
{
    return m_frequenciesPage.FormMemoryMap(destination);
}

bool CRadioTransmitterComponentCtrlBase_::LoadFromParamVault(IUnknown* set)
{
    TInternalChangesMode_ guard(*this);
    // The page's own answer is dropped; the guard keeps the set's values from counting as a user
    // modification.
    if (const ComPtr<IParamVault_> vault = ParamVaultOf(set))
        m_frequenciesPage.LoadFromParamVault(vault.get());
    return true;
}

bool CRadioTransmitterComponentCtrlBase_::SaveToParamVault(IUnknown* set)
{
    // The device base saves first, even for a null set. With a vault the page's keys follow and
    // both answers must hold; without one the base's answer stands.
    const bool saved = CDeviceComponentCtrlBase_::SaveToParamVault(set);
    if (const ComPtr<IParamVault_> vault = ParamVaultOf(set))
        return m_frequenciesPage.SaveToParamVault(vault.get()) && saved;
    return saved;
}

void CRadioTransmitterComponentCtrlBase_::InitProperiesPages()
{
    Sheet().addPage(&m_frequenciesPage, m_frequenciesPage.windowTitle());
}
