#pragma once
// The SIM page of the GSM transmitters 3.0 to 1.1: one SIM block in three groups, the transmit
// mode deciding which edits of the other two are enabled.
#include <cstdint>
#include <optional>
#include <span>

#include "common/components/modification.h"
#include "components/gsm/gsmgroups.h"
#include "components/gsm/gsmmodel.h"
#include "interfaces/paramvault.h"
#include "platform/ui/propertysheet.h"
#include "platform/ui/windowmessage.h"

class TGsmSimPage_ : public platform::ui::PropertyPage, public TModifiableBase_, public platform::ui::MessageHandler {
    Q_OBJECT
public:
    // The image is bound whole; the page's block starts at 0 (SIM1) or 256 (SIM2).
    void LinkToMemoryMap(std::span<std::uint8_t> image);
    bool RepresentMemoryMap();
    // The mode group, the GPRS group, the voice group; the first refusal stops the rest.
    bool FormMemoryMap();
    void LoadFromParamVault(IParamVault_& set);
    // The mode group, the GPRS group, the voice group; a value the set refuses stops the rest.
    bool SaveToParamVault(IParamVault_& set);

    std::optional<intptr_t> handleMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

    gsm::ESim_ Sim() const { return m_sim; }
    CTransmitModeEdit& ModeGroup() { return *m_mode; }
    CGprsPropertiesEdit& GprsGroup() { return *m_gprs; }
    CVoicePropertiesEdit& VoiceGroup() { return *m_voice; }

protected:
    TGsmSimPage_(IModificationObserver_& observer, gsm::EGsmModel_ model, gsm::ESim_ sim, const QString& caption);

private:
    // Enables the edits of the GPRS and voice groups as the mode wants them.
    void ApplyMode(int mode);

    gsm::EGsmModel_ m_model;
    gsm::ESim_ m_sim;
    std::span<std::uint8_t> m_image;
    std::span<std::uint8_t> m_block;
    CTransmitModeEdit* m_mode = nullptr;
    CGprsPropertiesEdit* m_gprs = nullptr;
    CVoicePropertiesEdit* m_voice = nullptr;
};

// A SIM page of 3.0 or 2.0, for the SIM number it is made with.
class CSimPropPage : public TGsmSimPage_ {
    Q_OBJECT
public:
    CSimPropPage(IModificationObserver_& observer, gsm::EGsmModel_ model, gsm::ESim_ sim);
};

class CPindrelGsm12PropPage : public TGsmSimPage_ {
    Q_OBJECT
public:
    explicit CPindrelGsm12PropPage(IModificationObserver_& observer);
};

class CPindrelGsm11PropPage : public TGsmSimPage_ {
    Q_OBJECT
public:
    explicit CPindrelGsm11PropPage(IModificationObserver_& observer);
};
