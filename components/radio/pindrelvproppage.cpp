/*
 * Edits the two frequencies of a V image through a TPindrelVFrequenciesHEXCode_ the page owns.
 * Until SetHEXCode supplies one, the read and form methods return false and FollowEntries does
 * nothing. RepresentMemoryMap reads the image into both edits, and FormMemoryMap writes both
 * entries back through SetFrequencies. FollowEntries runs on every entry change and codes the
 * entries into a scratch copy, so each HEX edit shows the code its number would get.
 * m_representing keeps FollowEntries quiet while the image itself is shown.
 */
#include "pindrelvproppage.h"

#include <algorithm>
#include <array>
#include <utility>

#include <QCheckBox>
#include <QScopeGuard>

#include "radiocontrol.h"

TPindrelVFrequenciesPropPage_::TPindrelVFrequenciesPropPage_(IModificationObserver_& observer)
    : TFrequenciesPropPageBase_(12, pindrelv::CorrectFrequency, observer)
{
    // Either entry can change the common step and so both codes, which is why both edits trigger
    // the same recoding.
    for (TFrequencyEdit_* edit : {&m_firstFrequencyEdit, &m_secondFrequencyEdit})
        connect(edit, &TFrequencyEdit_::entryChanged, this, &TPindrelVFrequenciesPropPage_::FollowEntries);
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
    // The earlier flag is kept and restored by the guard on every exit, so the edit changes below,
    // which fire entryChanged, cannot overwrite the image's own texts.
    const bool representing = std::exchange(m_representing, true);
    const auto done = qScopeGuard([this, representing] { m_representing = representing; });
    bool result = true;
    // An unreadable frequency counts as 0 for the first and 1 for the second, so the two differ.
    std::int32_t shown[2] = {0, 1};
    TFrequencyEdit_* edits[2] = {&m_firstFrequencyEdit, &m_secondFrequencyEdit};
    const std::array<bool, 2> hexEntries = m_code->HEXEntriesOfImage();
    for (int i = 0; i < 2; ++i) {
        std::int32_t frequency = 0;
        try {
            frequency = m_code->GetFrequency(i + 1);
            shown[i] = frequency;
        } catch (const IHEXCode_::THEXCodeConversionError_& e) {
            radio::ShowReadError(this, e.Message());
            result = false;
        }
        // A code the numbers would write otherwise keeps its digits.
        if (hexEntries[i])
            edits[i]->SetFrequencyHEXCode(m_code->GetStringRepresentation(i + 1), frequency);
        else
            edits[i]->SetFrequencyNumericalValue(frequency);
    }
    // Example: when both are unreadable they keep 0 and 1, so the flag is checked; two readable
    // equal frequencies leave it unchecked.
    m_secondFrequencyUsing->setChecked(shown[0] != shown[1]);
    DepictSecondFrequencyUsingFlag();
    // The image's own texts, also of a frequency that could not be read: HEX entry starts from them.
    for (int i = 0; i < 2; ++i)
        edits[i]->ShowHEXCodeOfNumber(m_code->GetStringRepresentation(i + 1));
    return result;
}

bool TPindrelVFrequenciesPropPage_::FormMemoryMap(EDestination_)
{
    if (!m_code)
        return false;
    try {
        // A refused entry can leave earlier parts already written into the bound image; the code
        // tests show this for the step and the first code.
        SetFrequencies(*m_code);
    } catch (const IHEXCode_::THEXCodeConversionError_& e) {
        radio::ShowFormError(this, e.Message());
        return false;
    }
    return true;
}

void TPindrelVFrequenciesPropPage_::SetFrequencies(TPindrelVFrequenciesHEXCode_& code) const
{
    const auto entry = [](const TFrequencyEdit_& edit) {
        // The bool picks which half SetFrequencies uses: a number with an empty text, or 0 with
        // the HEX text.
        return edit.isNumericalValue() ? TPindrelVFrequenciesHEXCode_::TEntry_{true, edit.GetFrequencyNumericalValue(), {}}
                                       : TPindrelVFrequenciesHEXCode_::TEntry_{false, 0, edit.GetFrequencyHEXCode()};
    };
    code.SetFrequencies(entry(m_firstFrequencyEdit), entry(m_secondFrequencyEdit));
}

void TPindrelVFrequenciesPropPage_::FollowEntries()
{
    if (!m_code || m_representing)
        return;
    // Coded into a copy of the bytes: the image changes only when it is formed.
    std::array<std::uint8_t, TPindrelVFrequenciesHEXCode_::ImageBytes> bytes{};
    // ImageBytes bytes are copied from the bound image, so the scratch code writes only into this
    // copy.
    std::copy_n(m_code->GetHEXCodeBytes(), bytes.size(), bytes.begin());
    TPindrelVFrequenciesHEXCode_ scratch(bytes.data());
    QString texts[2];
    try {
        SetFrequencies(scratch);
        texts[0] = scratch.GetStringRepresentation(1);
        texts[1] = scratch.GetStringRepresentation(2);
    } catch (const IHEXCode_::THEXCodeConversionError_&) {
    }
    // When an entry is refused, both texts stay empty and both HEX edits receive empty strings.
    m_firstFrequencyEdit.ShowHEXCodeOfNumber(texts[0]);
    m_secondFrequencyEdit.ShowHEXCodeOfNumber(texts[1]);
}
