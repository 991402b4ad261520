/*
 * Holds an object number that is always 1..8150. The constructor goes through the assignment, so
 * both check with Validate before storing anything, and every refusal throws a copy of one shared
 * exception.
 */
#include "common/alarmpanels/objectnumber.h"

#include <algorithm>

QString TObjectNumber_::ErrorMessage()
{
    return QStringLiteral("Номер объекта должен принадлежать диапазону 1-8150!");
}

const TInvalidValueException_& TObjectNumber_::InvalidValueException()
{
    // Built once, on the first call, from ErrorMessage.
    static const TInvalidValueException_ exception(ErrorMessage());
    return exception;
}

TObjectNumber_::TObjectNumber_(long number)
{
    *this = number;
}

TObjectNumber_& TObjectNumber_::operator=(long number)
{
    Validate(number);
    m_number = static_cast<std::uint16_t>(number);
    return *this;
}

TObjectNumber_::~TObjectNumber_() = default;

long TObjectNumber_::Correct(long number)
{
    return std::clamp(number, min_idx_object, max_idx_object);
}

void TObjectNumber_::Validate(long number)
{
    if (!isCorrect(number))
        throw InvalidValueException();
}
