/*
 * Answers true for any image; a null result pointer gives E_POINTER.
 */
#include "blankunitdescriptor.h"

using namespace platform::com;

HRESULT CBlankUnitDescriptor_::RecognizeDump(const Variant&, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_TRUE;
    return S_OK;
}
