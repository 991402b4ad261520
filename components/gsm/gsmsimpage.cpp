/*
 * Builds one SIM page from three groups (transmit mode, GPRS, voice) placed by model, and binds
 * the groups to the page's block of the image. Memory-map and parameter-set calls are passed to
 * the groups in that order. A transmit-mode-changed message carries the new mode, and the page
 * then enables or disables the GPRS and voice edits from the model's field-state table.
 */
#include "components/gsm/gsmsimpage.h"

#include "platform/ui/fonts.h"

using gsm::EGsmModel_;
using F = gsm::EGsmField_;

namespace {

struct TPlacement_ {
    QRect mode, gprs, voice;
};

// Fixed rectangles per model. 3.0 and 2.0 stack the mode group over the voice group on the left,
// with GPRS on the right. Every other model centres the mode group on top, with GPRS and voice
// side by side below it.
TPlacement_ placement(EGsmModel_ model)
{
    switch (model) {
    case EGsmModel_::Gsm30:
        return {{10, 10, 324, 76}, {340, 10, 324, 377}, {10, 86, 324, 301}};
    case EGsmModel_::Gsm20:
        return {{10, 10, 324, 76}, {340, 10, 324, 350}, {10, 86, 324, 274}};
    default:
        return {{174, 10, 324, 46}, {10, 60, 324, 355}, {340, 60, 324, 355}};
    }
}

}  // namespace

TGsmSimPage_::TGsmSimPage_(IModificationObserver_& observer, EGsmModel_ model, gsm::ESim_ sim, const QString& caption)
    : TModifiableBase_(observer), m_model(model), m_sim(sim)
{
    setWindowTitle(caption);
    setFont(platform::ui::dialogFont(8));
    const TPlacement_ p = placement(model);
    m_mode = new CTransmitModeEdit(observer, model, sim);
    m_gprs = new CGprsPropertiesEdit(observer, model, sim);
    m_voice = new CVoicePropertiesEdit(observer, model, sim);
    const std::pair<QWidget*, QRect> groups[] = {{m_mode, p.mode}, {m_gprs, p.gprs}, {m_voice, p.voice}};
    const char* ids[] = {"330", "300", "340"};
    for (std::size_t i = 0; i < 3; ++i) {
        // Parenting each group to the page makes the page own it, so the group is deleted with the
        // page.
        groups[i].first->setParent(this);
        groups[i].first->setGeometry(groups[i].second);
        groups[i].first->setObjectName(QString::fromLatin1(ids[i]));
    }
    // The width is the rightmost group edge plus 10: for 3.0 the GPRS rect ends at 340+324-1 =
    // 663, giving 673. The height uses only GPRS and voice, since the mode group lies above them
    // in every layout: 3.0 gives 10+377-1+10 = 396, and the default layout gives 60+355-1+10 =
    // 424.
    setMinimumSize(p.gprs.united(p.voice).united(p.mode).bottomRight().x() + 10,
                   p.gprs.united(p.voice).bottom() + 10);
    // A new page starts with the field states of mode 3 until a loaded mode replaces them.
    ApplyMode(3);
}

void TGsmSimPage_::LinkToMemoryMap(std::span<std::uint8_t> image)
{
    m_image = image;
    // The groups see only this block, so their field offsets are the same for both SIMs. A SIM2
    // field is written at its offset plus the SIM2 start, as with the SIM2 APN at 256 + 96.
    m_block = image.subspan(m_sim == gsm::ESim_::Sim2 ? gsm::kSim2Offset : 0, gsm::kBlockSize);
    m_mode->LinkToMemoryMap(m_block);
    m_gprs->LinkToMemoryMap(m_block);
    m_voice->LinkToMemoryMap(m_block);
}

bool TGsmSimPage_::RepresentMemoryMap()
{
    // All three groups run even after one fails, so every group shows its data. Forming, below,
    // stops at the first refusal instead.
    const bool mode = m_mode->RepresentMemoryMap();
    const bool gprs = m_gprs->RepresentMemoryMap();
    const bool voice = m_voice->RepresentMemoryMap();
    return mode && gprs && voice;
}

bool TGsmSimPage_::FormMemoryMap()
{
    return m_mode->FormMemoryMap() && m_gprs->FormMemoryMap() && m_voice->FormMemoryMap();
}

void TGsmSimPage_::LoadFromParamVault(IParamVault_& set)
{
    m_mode->LoadFromParamVault(set);
    m_gprs->LoadFromParamVault(set);
    m_voice->LoadFromParamVault(set);
}

bool TGsmSimPage_::SaveToParamVault(IParamVault_& set)
{
    return m_mode->SaveToParamVault(set) && m_gprs->SaveToParamVault(set) && m_voice->SaveToParamVault(set);
}

std::optional<intptr_t> TGsmSimPage_::handleMessage(unsigned msg, intptr_t wParam, intptr_t)
{
    if (msg != WM_TRANSMIT_MODE_CHANGED)
        return std::nullopt;
    // The new mode arrives in wParam. Answering 0 marks the message handled; any other message
    // returns nullopt and is left to other handlers.
    ApplyMode(static_cast<int>(wParam));
    return 0;
}

void TGsmSimPage_::ApplyMode(int mode)
{
    const gsm::TGsmFieldStates_ states = gsm::FieldStates(m_model, m_sim, mode);
    // The GPRS group is switched as a whole by the state of its APN field, while voice edits are
    // switched row by row.
    m_gprs->EnableControls(states.enabled[gsm::Index(F::Apn)]);
    for (const F f : gsm::VoiceRows())
        m_voice->EnableEdit(f, states.enabled[gsm::Index(f)]);
}

CSimPropPage::CSimPropPage(IModificationObserver_& observer, EGsmModel_ model, gsm::ESim_ sim)
    : TGsmSimPage_(observer, model, sim, QStringLiteral("SIM1"))
{
}

CPindrelGsm12PropPage::CPindrelGsm12PropPage(IModificationObserver_& observer)
    : TGsmSimPage_(observer, EGsmModel_::Gsm12, gsm::ESim_::Sim1, QStringLiteral("Параметры"))
{
}

CPindrelGsm11PropPage::CPindrelGsm11PropPage(IModificationObserver_& observer)
    : TGsmSimPage_(observer, EGsmModel_::Gsm11, gsm::ESim_::Sim1, QStringLiteral("Параметры"))
{
}
