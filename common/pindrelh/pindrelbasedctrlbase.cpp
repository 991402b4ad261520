/*
 * Builds the H-family transmitter base on the radio transmitter base. It passes the ten-digit code
 * length and CorrectFrequency, which moves a typed frequency to the nearest frequency of the
 * reference table. LinkToMemoryMap checks that the image reaches byte 98, then gives the
 * frequencies page two codes over bytes 91 and 95. No auto-test interval code is made here.
 */
#include "common/pindrelh/pindrelbasedctrlbase.h"

#include "common/alarmpanels/hexcodes.h"
#include "common/pindrelh/pindrelhfrequencyhexcode.h"
#include "helvo/frequencycode.h"

CPindrelBasedComponentCtrlBase_::CPindrelBasedComponentCtrlBase_()
    : CRadioTransmitterComponentCtrlBase_(TPindrelHFrequencyHEXCode_::Digits, CorrectFrequency)
{
}

CPindrelBasedComponentCtrlBase_::~CPindrelBasedComponentCtrlBase_() = default;

std::int32_t CPindrelBasedComponentCtrlBase_::CorrectFrequency(std::int32_t frequency)
{
    return helvo::NearestFrequency(frequency);
}

// A code needs bytes 95..98, so the image must hold at least 95 + 4 = 99 bytes. A 98-byte image
// throws before the page gets any code.
void CPindrelBasedComponentCtrlBase_::LinkToMemoryMap()
{
    // A model whose image ends before the codes is a programming error; nothing is bound then.
    if (GetMemoryMap().size() < SecondFrequencyOffset + TPindrelHFrequencyHEXCode_::StoredBytes)
        throw TException_(QStringLiteral("Карта памяти слишком мала для частот радиопередатчика."));
    std::uint8_t* image = GetMemoryMap().data();
    // Both codes point into the bound image and are valid only while it stays bound.
    FrequenciesPage().SetHEXCodes(std::make_unique<TPindrelHFrequencyHEXCode_>(image + FirstFrequencyOffset),
                                  std::make_unique<TPindrelHFrequencyHEXCode_>(image + SecondFrequencyOffset));
}

std::unique_ptr<IAutoTestIntervalHEXCode_> CPindrelBasedComponentCtrlBase_::CreateAutoTestIntervalHEXCode()
{
    // The base has no such code; controls that need one override this.
    return nullptr;
}
