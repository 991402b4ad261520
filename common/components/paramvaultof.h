#pragma once
// The parameter-set interface of a set handed over as IUnknown.
#include "interfaces/paramvault.h"
#include "platform/com/unknown.h"

// IParamVault_ of `set`; an empty pointer for a null set or one without it.
inline platform::com::ComPtr<IParamVault_> ParamVaultOf(platform::com::IUnknown* set)
{
    platform::com::ComPtr<IParamVault_> vault;
    if (set && platform::com::FAILED(set->QueryInterface(IParamVault_::iid, vault.putVoid())))
        vault.reset();
    return vault;
}
