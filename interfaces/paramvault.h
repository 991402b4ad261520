#pragma once
// The parameter set: named text values kept by the ParamVault in-process server and stored as
// .tsl files. Create it by CLSID (createInstance(CLSID_ParamVault, ptr)) and use IParamVault_.
#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/vartype.h"

inline constexpr platform::com::CLSID CLSID_ParamVault = platform::com::makeGuid("{57040AC6-4E1C-4161-9CED-56F67E15B9C2}");
inline constexpr platform::com::Guid LIBID_ParamVaultLib = platform::com::makeGuid("{624A0A7D-F060-4285-BD6D-6C0AB979F979}");
inline constexpr platform::com::Guid APPID_ParamVault = platform::com::makeGuid("{B3F66630-E75B-41FC-A907-9B8331C77C7D}");
inline constexpr const char* kParamVaultProgId = "ParamVault.ParamVault.1";
inline constexpr const char* kParamVaultVersionIndependentProgId = "ParamVault.ParamVault";

// Member numbers of IParamVault_ for late-bound calls.
enum : platform::com::DISPID {
    DISPID_ParamVault_LoadFromFile = 1,
    DISPID_ParamVault_SaveToFile = 2,
    DISPID_ParamVault_ParameterValue = 3,
    DISPID_ParamVault_Clear = 4,
};

// Names and values are compared exactly as stored (case-sensitive, no trimming). Every text must be
// representable in Windows-1251, the code page of the file.
struct IParamVault_ : platform::com::IDispatch {
    static constexpr platform::com::IID iid = platform::com::makeGuid("{0267E7C3-4748-478D-82C3-6ED663729942}");
    using Base = platform::com::IDispatch;

    // Adds the pairs of a .tsl file to the set (it does not clear the set first). E_FAIL when the
    // file cannot be read (error object unless silent) or names a parameter the set already holds.
    virtual platform::com::HRESULT LoadFromFile(const platform::com::BStr& str_file_path,
                                                platform::com::VARIANT_BOOL flag_silent_mode) = 0;
    // Writes the whole set; the old file is replaced only when everything was written.
    virtual platform::com::HRESULT SaveToFile(const platform::com::BStr& str_file_path) = 0;
    // A null text for an unknown name; an empty (non-null) text for a name stored with "".
    virtual platform::com::HRESULT get_ParameterValue(const platform::com::BStr& str_parameter_name,
                                                      platform::com::BStr* pVal) = 0;
    // Inserts or replaces; a null value stores "". E_INVALIDARG for a text the file cannot hold.
    virtual platform::com::HRESULT put_ParameterValue(const platform::com::BStr& str_parameter_name,
                                                      const platform::com::BStr& value) = 0;
    virtual platform::com::HRESULT Clear() = 0;
};
