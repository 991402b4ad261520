/*
 * Out-of-line destructors that give the HEX-code types a single definition across modules.
 */
#include "common/components/hexcode.h"

IHEXCode_::THEXCodeConversionError_::~THEXCodeConversionError_() = default;

IHEXCode_::~IHEXCode_() = default;

THEXCodeBase_::~THEXCodeBase_() = default;
