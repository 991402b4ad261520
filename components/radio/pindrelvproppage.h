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

    // Shows both frequencies (a frequency that cannot be read shows 0 after its message);
    // "Использование двух частот" is checked when they differ. False after a reading error.
    bool RepresentMemoryMap();
    // Writes the common step and both codes from the numbers or HEX texts entered; false after
    // the forming error.
    bool FormMemoryMap(EDestination_ destination);

private:
    std::unique_ptr<TPindrelVFrequenciesHEXCode_> m_code;
};
