#pragma once
// The "Частоты" page of the NeoTransmitter: the two numeric frequency groups and the band combo.
#include <cstdint>

#include "common/transmitters/frequencypages.h"
#include "frequencybandcombobox.h"

class QLabel;

class TNeoTransmitterFrequenciesPropPage_ : public TSimpleFrequenciesPropPage_ {
    Q_OBJECT
public:
    enum : int { IDC_LABEL_BAND = 3, IDC_COMBO_BAND = 4 };

    explicit TNeoTransmitterFrequenciesPropPage_(IModificationObserver_& observer);
    ~TNeoTransmitterFrequenciesPropPage_() override;

    // The band byte and the first PLL-word byte of the newly bound image.
    void SetHEXCodes(std::uint8_t* band, std::uint8_t* words);

    // The band, then the pair decoded without reporting its frequency faults (0 for a frequency
    // that cannot be read). False when the band or the pair is not valid.
    bool RepresentMemoryMap() override;
    // Refuses with a message when no band is chosen; else writes the band and the pair, and names
    // each frequency outside the band (the save goes on). False after a forming error.
    bool FormMemoryMap(EDestination_ destination) override;
    // The frequencies, then the band.
    bool LoadFromParamVault(IParamVault_* vault) override;
    // The frequencies and the band's tag; refused with a message when no band is chosen, so the
    // set never lacks its tag.
    bool SaveToParamVault(IParamVault_* vault) override;

    TFrequencyBandComboBox_& BandComboBox() { return m_band; }

protected:
    int OnCreate() override;

private:
    IModificationObserver_& m_observer;
    QLabel* m_label = nullptr;
    TFrequencyBandComboBox_ m_band;
    std::uint8_t* m_words = nullptr;
};
