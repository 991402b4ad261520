#pragma once
// The control base of the devices with an H-family radio transmitter (the base Morlit panel, the
// stand-alone and the old V transmitters): the radio transmitter control base whose two frequencies
// are H-family codes in image bytes 91..94 and 95..98 (see pindrelhfrequencyhexcode.h).
//
// A derived control:
// 1. Constructs this base first (default constructor).
// 2. Calls this LinkToMemoryMap first from its own, then binds its own codes (or uses it as its
//    LinkToMemoryMap). Bytes 91..98 belong to this base: no derived control binds them.
// 3. Implements AdjustMemoryMap, both RestoreDefault hooks and MinimumMemoryMapSize (at least 99).
// 4. Calls RepresentMemoryMap, FormMemoryMap, LoadFromParamVault, SaveToParamVault and
//    InitProperiesPages of CRadioTransmitterComponentCtrlBase_ as base operations; "Частоты" is the
//    first tab.
// 5. May override CreateAutoTestIntervalHEXCode (the base answers an empty pointer; nothing here
//    calls it).
// Typed frequencies are corrected to the nearest frequency of the reference table, with a beep.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/transmitters/radiotransmitterctrlbase.h"

class IAutoTestIntervalHEXCode_;

class CPindrelBasedComponentCtrlBase_ : public CRadioTransmitterComponentCtrlBase_ {
    Q_OBJECT
public:
    static constexpr std::size_t FirstFrequencyOffset = 91;
    static constexpr std::size_t SecondFrequencyOffset = 95;

    CPindrelBasedComponentCtrlBase_();

    // The correction of typed frequencies: the nearest frequency of the reference table (of two at
    // the same distance, the higher).
    static std::int32_t CorrectFrequency(std::int32_t frequency);

protected:
    ~CPindrelBasedComponentCtrlBase_() override;

    // Hands the frequencies page the two codes over the newly bound image.
    void LinkToMemoryMap() override;

    // An auto-test interval code over the model's bytes, owned by the caller; none here.
    virtual std::unique_ptr<IAutoTestIntervalHEXCode_> CreateAutoTestIntervalHEXCode();
};
