#pragma once
// The "Частоты" page of the V transmitter: the two frequency groups of the frequency page base
// over the V code (twelve HEX digits per frequency, one common step).
#include <memory>

#include "common/transmitters/frequencypages.h"
#include "pindrelvcode.h"

class TPindrelVFrequenciesPropPage_ : public TFrequenciesPropPageBase_ {
    Q_OBJECT
public:
    explicit TPindrelVFrequenciesPropPage_(IModificationObserver_& observer);
    ~TPindrelVFrequenciesPropPage_() override;

    // The code of the newly bound image; the previous one is destroyed.
    void SetHEXCode(std::unique_ptr<TPindrelVFrequenciesHEXCode_> code);

    // Shows both frequencies (a frequency that cannot be read shows 0 after its message) and the
    // image's HEX texts of both; "Использование двух частот" is checked when they differ. A code
    // the numbers would not write again as it is (a frequency off the numeric entry's steps, or
    // a step other than theirs) is shown in HEX entry. False after a reading error.
    bool RepresentMemoryMap();
    // Writes the common step and both codes from the numbers or HEX texts entered; false after
    // the forming error.
    bool FormMemoryMap(EDestination_ destination);

private:
    // Each entry into the code: a number, or the HEX text in HEX entry.
    void SetFrequencies(TPindrelVFrequenciesHEXCode_& code) const;
    // The HEX edit of a frequency in numeric entry shows its code. The two codes share the step,
    // so both follow every change of either entry; a pair without a code shows zeros.
    void FollowEntries();

    std::unique_ptr<TPindrelVFrequenciesHEXCode_> m_code;
    bool m_representing = false;  // the image is being shown: its own texts win
};
