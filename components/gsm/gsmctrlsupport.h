#pragma once
// What the GSM controls share around the parameter set.
#include <optional>

#include "common/components/paramvaultof.h"
#include "interfaces/paramvault.h"
#include "platform/com/unknown.h"

namespace gsm {

using ::ParamVaultOf;

// The value of `key`, or nothing when the set does not hold it.
inline std::optional<QString> ParamValue(IParamVault_& vault, const TParameterKey_& key)
{
    platform::com::BStr value;
    if (platform::com::FAILED(vault.get_ParameterValue(key, &value)) || value.isNull())
        return std::nullopt;
    return value.toQString();
}

// Puts key = value; false when the set refuses the value.
[[nodiscard]] inline bool PutParamValue(IParamVault_& vault, const TParameterKey_& key, const QString& value)
{
    return platform::com::SUCCEEDED(vault.put_ParameterValue(key, platform::com::BStr::fromQString(value)));
}

}  // namespace gsm
