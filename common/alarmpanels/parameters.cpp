/*
 * Reads and writes one key through the parameter-vault interface that ParamVaultOf finds on a set.
 */
#include "common/alarmpanels/parameters.h"

#include "common/components/paramvaultof.h"
#include "interfaces/paramvault.h"

using namespace platform::com;

namespace alarmpanels {

bool ReadParameter(IUnknown* set, const TParameterName_& key, std::optional<QString>& value)
{
    // Cleared first, so a null set or a failed read never leaves an older value in place.
    value.reset();
    if (!set)
        return true;
    const ComPtr<IParamVault_> vault = ParamVaultOf(set);
    BStr stored;
    if (!vault || FAILED(vault->get_ParameterValue(BStr::fromQString(key.text()), &stored)))
        return false;
    // A null stored string means the key is absent: the value stays empty and the read still
    // succeeds.
    if (!stored.isNull())
        value = stored.toQString();
    return true;
}

bool WriteParameter(IUnknown* set, const TParameterName_& key, const QString& value)
{
    if (!set)
        return true;
    const ComPtr<IParamVault_> vault = ParamVaultOf(set);
    return vault && SUCCEEDED(vault->put_ParameterValue(BStr::fromQString(key.text()), BStr::fromQString(value)));
}

}  // namespace alarmpanels
