#pragma once
// The object number under which a device reports to its central station: 1..8150.
#include <cstdint>

#include <QString>

#include "common/components/exceptions.h"

class TObjectNumber_ {
public:
    static constexpr long min_idx_object = 1;
    static constexpr long max_idx_object = 8150;
    static constexpr int max_sz_idx_Object = 4;  // digits of an object-number edit
    static QString ErrorMessage();
    // The error every refused number throws (a copy of it).
    static const TInvalidValueException_& InvalidValueException();

    TObjectNumber_() = default;
    // Throws TInvalidValueException_ for a number outside 1..8150.
    TObjectNumber_(long number);
    TObjectNumber_(const TObjectNumber_&) = default;
    TObjectNumber_& operator=(const TObjectNumber_&) = default;
    // The same check; the number is unchanged when refused.
    TObjectNumber_& operator=(long number);
    virtual ~TObjectNumber_();

    operator std::uint16_t() const { return m_number; }

    // Above 8150 gives 8150, below 1 gives 1: the correction of object-number edits.
    static long Correct(long number);
    static bool isCorrect(long number) { return number >= min_idx_object && number <= max_idx_object; }
    static void Validate(long number);

private:
    std::uint16_t m_number = 1;
};
