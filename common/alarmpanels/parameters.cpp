#include "common/alarmpanels/parameters.h"

#include "interfaces/paramvault.h"

using namespace platform::com;

namespace alarmpanels {
namespace {

ComPtr<IParamVault_> vaultOf(IUnknown* set)
{
    ComPtr<IParamVault_> vault;
    if (FAILED(set->QueryInterface(IParamVault_::iid, vault.putVoid())))
        vault.reset();
    return vault;
}

}  // namespace

bool ReadParameter(IUnknown* set, const TParameterName_& key, std::optional<QString>& value)
{
    value.reset();
    if (!set)
        return true;
    const ComPtr<IParamVault_> vault = vaultOf(set);
    BStr stored;
    if (!vault || FAILED(vault->get_ParameterValue(BStr::fromQString(key.text()), &stored)))
        return false;
    if (!stored.isNull())
        value = stored.toQString();
    return true;
}

bool WriteParameter(IUnknown* set, const TParameterName_& key, const QString& value)
{
    if (!set)
        return true;
    const ComPtr<IParamVault_> vault = vaultOf(set);
    return vault && SUCCEEDED(vault->put_ParameterValue(BStr::fromQString(key.text()), BStr::fromQString(value)));
}

}  // namespace alarmpanels
