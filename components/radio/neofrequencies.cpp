/*
 * Builds the NeoTransmitter frequency pair in one of two ways: from two values, each checked with
 * neo::IsValidFrequency, or by decoding image bytes through neo::DecodeWords. The pair is written
 * back as two frequency words and a reference word using neo::EncodeWord and neo::EncodeReference.
 * Decoding faults mark the pair doubtful instead of throwing.
 */
#include "neofrequencies.h"

#include "radiocontrol.h"

namespace NAfterThoughts_ {

TNeoTransmitterFrequencies_::TNeoTransmitterFrequencies_(std::int32_t firstFrequency, std::int32_t secondFrequency)
    : TCoupledByRasterFrequencies_(firstFrequency, secondFrequency)
{
    if (!neo::IsValidFrequency(firstFrequency) || !neo::IsValidFrequency(secondFrequency))
        throw TInvalidValueException_(neo::text::kInvalidFrequency);
}

// Delegating decodes the bytes once, and that one result feeds both the base and the messages.
TNeoTransmitterFrequencies_::TNeoTransmitterFrequencies_(const std::uint8_t* bytes, bool report,
                                                         QWidget* messageParent)
    : TNeoTransmitterFrequencies_(neo::DecodeWords(bytes), report, messageParent)
{
}

TNeoTransmitterFrequencies_::TNeoTransmitterFrequencies_(const neo::TDecodedWords_& words, bool report,
                                                         QWidget* messageParent)
    : TCoupledByRasterFrequencies_(static_cast<ERasterFrequency_>(words.step), words.first, words.second)
{
    if (!words.reliable())
        MakeDoubtful();
    // Reference faults are shown whatever `report` says.
    for (const QString& message : words.referenceErrors)
        radio::ShowReadError(messageParent, message);
    if (report)
        for (const QString& message : words.frequencyErrors)
            radio::ShowReadError(messageParent, message);
}

TNeoTransmitterFrequencies_::~TNeoTransmitterFrequencies_() = default;

void TNeoTransmitterFrequencies_::WriteHEXCode(std::uint8_t* destination) const
{
    const std::int32_t step = GetRasterFrequency();
    // A step of 0 throws before any byte is written.
    if (step == 0)
        throw TInvalidValueException_(GetRasterFrequencyCalculationFailedErrorMessage());
    // Bytes 0..2 take the first word, 3..5 the second and 6..7 the reference. A later failure
    // leaves the earlier words already written.
    if (const char* error = neo::EncodeWord(destination, GetFirstFrequency(), step))
        throw TInvalidValueException_(error);
    if (const char* error = neo::EncodeWord(destination + 3, GetSecondFrequency(), step))
        throw TInvalidValueException_(error);
    if (const char* error = neo::EncodeReference(destination + 6, step))
        throw TInvalidValueException_(error);
}

}  // namespace NAfterThoughts_
