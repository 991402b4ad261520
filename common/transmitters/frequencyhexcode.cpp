/*
 * Defines the frequency HEX-code interface's out-of-line default destructor.
 */
#include "common/transmitters/frequencyhexcode.h"

IFrequencyHEXCode_::~IFrequencyHEXCode_() = default;
