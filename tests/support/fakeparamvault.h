#pragma once
// A parameter set held in a map, for tests of whatever loads and saves parameters.
#include <map>
#include <set>

#include <QString>

#include "interfaces/paramvault.h"
#include "platform/com/errorinfo.h"
#include "platform/com/unknown.h"

namespace tarselsa::test {

// A parameter set held in a map; Clear and the put of chosen names can be made to fail, the put
// with a text in the error object (as the real set gives one) when refusalText is set.
class FakeParamVault final : public platform::com::ComObject<IParamVault_> {
public:
    std::map<QString, QString> values;
    bool failClear = false;
    std::set<QString> refusedNames;
    QString refusalText;

    platform::com::HRESULT Invoke(platform::com::DISPID, std::uint16_t, std::vector<platform::com::Variant>&,
                                  platform::com::Variant*, platform::com::ExcepInfo*) override
    {
        return platform::com::E_NOTIMPL;
    }
    platform::com::HRESULT LoadFromFile(const platform::com::BStr&, platform::com::VARIANT_BOOL) override
    {
        return platform::com::E_NOTIMPL;
    }
    platform::com::HRESULT SaveToFile(const platform::com::BStr&) override { return platform::com::E_NOTIMPL; }
    platform::com::HRESULT get_ParameterValue(const platform::com::BStr& name, platform::com::BStr* value) override
    {
        const auto it = values.find(name.toQString());
        *value = it == values.end() ? platform::com::BStr() : platform::com::BStr::fromQString(it->second);
        return platform::com::S_OK;
    }
    platform::com::HRESULT put_ParameterValue(const platform::com::BStr& name, const platform::com::BStr& value) override
    {
        if (refusedNames.contains(name.toQString()))
            return refusalText.isEmpty()
                       ? platform::com::E_INVALIDARG
                       : platform::com::reportError(platform::com::E_INVALIDARG, refusalText, QStringLiteral("test"));
        values[name.toQString()] = value.toQString();
        return platform::com::S_OK;
    }
    platform::com::HRESULT Clear() override
    {
        if (failClear)
            return platform::com::E_FAIL;
        values.clear();
        return platform::com::S_OK;
    }
};

}  // namespace tarselsa::test
