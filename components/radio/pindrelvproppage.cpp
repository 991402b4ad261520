#include "pindrelvproppage.h"

#include <QCheckBox>

#include "radiocontrol.h"

TPindrelVFrequenciesPropPage_::TPindrelVFrequenciesPropPage_(IModificationObserver_& observer)
    : TFrequenciesPropPageBase_(12, pindrelv::CorrectFrequency, observer)
{
}

TPindrelVFrequenciesPropPage_::~TPindrelVFrequenciesPropPage_() = default;

void TPindrelVFrequenciesPropPage_::SetHEXCode(std::unique_ptr<TPindrelVFrequenciesHEXCode_> code)
{
    m_code = std::move(code);
}

bool TPindrelVFrequenciesPropPage_::RepresentMemoryMap()
{
    if (!m_code)
        return false;
    bool result = true;
    // An unreadable frequency counts as 0 for the first and 1 for the second, so the two differ.
    std::int32_t shown[2] = {0, 1};
    TFrequencyEdit_* edits[2] = {&m_firstFrequencyEdit, &m_secondFrequencyEdit};
    for (int i = 0; i < 2; ++i) {
        std::int32_t frequency = 0;
        try {
            frequency = m_code->GetFrequency(i + 1);
            shown[i] = frequency;
        } catch (const IHEXCode_::THEXCodeConversionError_& e) {
            radio::ShowReadError(this, e.Message());
            result = false;
        }
        edits[i]->SetFrequencyNumericalValue(frequency);
    }
    m_secondFrequencyUsing->setChecked(shown[0] != shown[1]);
    DepictSecondFrequencyUsingFlag();
    return result;
}

bool TPindrelVFrequenciesPropPage_::FormMemoryMap(EDestination_)
{
    if (!m_code)
        return false;
    const TFrequencyEdit_& first = m_firstFrequencyEdit;
    const TFrequencyEdit_& second = m_secondFrequencyEdit;
    try {
        if (first.isNumericalValue() && second.isNumericalValue())
            m_code->SetFrequencies(first.GetFrequencyNumericalValue(), second.GetFrequencyNumericalValue());
        else if (first.isNumericalValue())
            m_code->SetFrequencies(first.GetFrequencyNumericalValue(), second.GetFrequencyHEXCode());
        else if (second.isNumericalValue())
            m_code->SetFrequencies(first.GetFrequencyHEXCode(), second.GetFrequencyNumericalValue());
        else
            m_code->SetFrequencies(first.GetFrequencyHEXCode(), second.GetFrequencyHEXCode());
    } catch (const IHEXCode_::THEXCodeConversionError_& e) {
        radio::ShowFormError(this, e.Message());
        return false;
    }
    return true;
}
