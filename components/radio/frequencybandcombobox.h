#pragma once
// The band choice of the NeoTransmitter: a drop-down list of the five bands bound to image byte 0
// and to the parameter "Transmitter".
#include <cstdint>

#include <QComboBox>

#include "common/components/modification.h"

struct IParamVault_;

class TFrequencyBandComboBox_ : public QComboBox, public TModifiableBase_ {
    Q_OBJECT
public:
    explicit TFrequencyBandComboBox_(IModificationObserver_& observer);

    // Places the combo (90 pixels wide) at the point and fills it with the five bands, none
    // selected.
    bool Create(QPoint topLeft, QWidget* parent, int id);

    // The band 1..5, 0 when none is selected.
    int GetBand() const;
    // Selects band 1..5; another value selects none.
    void SetBand(int band);

    // The band byte of the bound image.
    void SetHEXCode(std::uint8_t* band) { m_band = band; }
    // Selects the image's band; a byte outside 1..5 keeps the selection, shows the reading error
    // and answers false.
    bool RepresentMemoryMap();
    // Writes the selected band to the image byte.
    void FormMemoryMap();
    // A value of "Transmitter" naming a band selects it; anything else keeps the selection.
    void LoadFromParamVault(IParamVault_* set);
    // Writes "Transmitter" = the band's tag; nothing with no band selected. False when the set
    // refuses the value.
    bool SaveToParamVault(IParamVault_* set);

private:
    std::uint8_t* m_band = nullptr;
};
