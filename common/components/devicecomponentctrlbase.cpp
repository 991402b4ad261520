/*
 * Connects the dispatch members to the hooks of a derived control. A counter raised by nesting
 * TInternalChangesMode_ guards silences NotifyModification while the control changes its own
 * pages, so building pages or showing a bound image sends no WM_DEVICE_MODIFIED. A representation
 * that must still report a change sets m_modifiedWhileBinding and gets one notice after the guard
 * closes. Binding checks the image, stores the host's array pointer, then runs LinkToMemoryMap and
 * AdjustMemoryMap and sets the modified flag, before RepresentMemoryMap or FormMemoryMap run.
 * Saving to a parameter set clears it and writes the date and programming mode.
 */
#include "common/components/devicecomponentctrlbase.h"

#include <utility>

#include "common/components/exceptions.h"
#include "common/components/strings.h"
#include "interfaces/parameterkeys.h"
#include "interfaces/paramvault.h"
#include "interfaces/windowmessages.h"
#include "platform/base/clock.h"
#include "platform/base/debug.h"
#include "platform/com/dispatch.h"
#include "platform/com/errorinfo.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/windowmessage.h"

using namespace platform::com;

CDeviceComponentCtrlBase_::TInternalChangesMode_::TInternalChangesMode_(CDeviceComponentCtrlBase_& control)
    : m_control(control)
{
    // The guard's lifetime brackets the counter, so an exception unwinding through a guard still
    // restores it.
    ++m_control.m_internalChanges;
}

CDeviceComponentCtrlBase_::TInternalChangesMode_::~TInternalChangesMode_()
{
    --m_control.m_internalChanges;
}

CDeviceComponentCtrlBase_::CDeviceComponentCtrlBase_() : QWidget(nullptr), m_sheet(this)
{
    m_sheet.hide();
}

CDeviceComponentCtrlBase_::~CDeviceComponentCtrlBase_() = default;

void CDeviceComponentCtrlBase_::NotifyModification()
{
    // A notice goes out only at depth zero, and is dropped (not deferred) inside any guard.
    if (m_internalChanges == 0)
        platform::ui::sendMessage(parentWidget(), WM_DEVICE_MODIFIED, 0, 0);
}

bool CDeviceComponentCtrlBase_::Create()
{
    // A repeated call does not rebuild the pages. A failed call leaves m_created false, so a later
    // call tries again.
    if (m_created)
        return true;
    // Changes the pages make to themselves while they are built send no notice.
    TInternalChangesMode_ guard(*this);
    try {
        InitProperiesPages();
        m_sheet.fillParent();
        // A refusal here is only logged, and creation still succeeds.
        if (!m_sheet.Initialize())
            platform::debugOutput("device control: a page refused to be left while the pages were made\n");
        m_sheet.show();
    } catch (const TException_& e) {
        // TException_ converts to a C string for the log text.
        platform::debugOutput(std::string("device control creation failed: ") + static_cast<const char*>(e) + "\n");
        return false;
    } catch (const std::exception& e) {
        platform::debugOutput(std::string("device control creation failed: ") + e.what() + "\n");
        return false;
    } catch (...) {
        platform::debugOutput("device control creation failed\n");
        return false;
    }
    m_created = true;
    return true;
}

std::span<std::uint8_t> CDeviceComponentCtrlBase_::GetMemoryMap() const
{
    // Before the first bind, or with an array that has no data, the result is an empty span.
    if (!m_memoryMap || !m_memoryMap->data)
        return {};
    // The span views the host's bytes directly and is not a copy.
    return {static_cast<std::uint8_t*>(m_memoryMap->data), m_memoryMap->count};
}

intptr_t CDeviceComponentCtrlBase_::SendMessageToParent(unsigned msg, intptr_t lParam) const
{
    // wParam carries this control's handle, so the parent can tell which control sent the message.
    return platform::ui::sendMessage(parentWidget(), msg, platform::ui::toHandle(this), lParam);
}

void CDeviceComponentCtrlBase_::SetDump(const Variant& image)
{
    // The image must be a one-dimensional array of VT_UI1 elements, each one byte long. It needs
    // data unless it is empty, and must hold at least MinimumMemoryMapSize() bytes.
    const SafeArray* a = image.isByteArray() ? image.array() : nullptr;
    const bool usable = a && a->dimensions == 1 && a->vt == VT_UI1 && a->elementSize == 1 &&
                        (a->data || a->count == 0) && a->count >= MinimumMemoryMapSize();
    if (!usable)
        throw DispatchError{DISP_E_TYPEMISMATCH, QString()};
    m_memoryMap = image.array();
    // Linking comes first, so the parameter objects point into the new image before its fixed
    // bytes are written.
    LinkToMemoryMap();
    AdjustMemoryMap();
    // Every accepted bind sets the control's modified flag, whether loading or saving.
    SetModifiedFlag();
}

bool CDeviceComponentCtrlBase_::LoadFromMemoryMap(const Variant& image)
{
    bool result = false;
    // The flag is reset first, so a request left by an earlier call that threw is not carried into
    // this one.
    m_modifiedWhileBinding = false;
    {
        TInternalChangesMode_ guard(*this);
        // If binding throws, the guard's destructor still lowers the counter as the exception
        // leaves.
        SetDump(image);
        result = RepresentMemoryMap();
    }
    // The guard has closed, so NotifyModification can send the requested notice, provided no outer
    // guard is open. exchange also clears the request.
    if (std::exchange(m_modifiedWhileBinding, false))
        NotifyModification();
    return result;
}

bool CDeviceComponentCtrlBase_::SaveToMemoryMap(const Variant& image, std::uint8_t destination)
{
    // No guard is opened here, so changes FormMemoryMap makes to the pages do send notices.
    SetDump(image);
    return FormMemoryMap(static_cast<EDestination_>(destination));
}

void CDeviceComponentCtrlBase_::SetFormat(std::uint8_t format)
{
    // Only 1 and 2 choose a set of default event codes. Any other value fails with E_NOTIMPL and a
    // message.
    switch (format) {
    case 1:
        RestoreDefaultZMFEventCodes();
        break;
    case 2:
        RestoreDefaultNewZMFEventCodes();
        break;
    default:
        throw DispatchError{E_NOTIMPL, ComponentCommonString(IDS_UnknownProtocolFormat)};
    }
}

std::uint8_t CDeviceComponentCtrlBase_::GetFormat() const
{
    throw DispatchError{E_NOTIMPL, ComponentCommonString(IDS_FormatPropertyIsWriteOnly)};
}

bool CDeviceComponentCtrlBase_::SaveToParamVault(IUnknown* set)
{
    // A null set succeeds without writing anything.
    if (!set)
        return true;
    ComPtr<IParamVault_> vault;
    // A failed query, or one that succeeds with a null pointer, both count as a set that is not a
    // parameter vault.
    if (FAILED(set->QueryInterface(IParamVault_::iid, vault.putVoid())) || !vault) {
        platform::debugOutput("device control: the parameter set does not answer IParamVault_\n");
        return false;
    }
    // Clearing first leaves only the entries written by this save and its overrides.
    if (FAILED(vault->Clear())) {
        platform::debugOutput("device control: the parameter set could not be cleared\n");
        return false;
    }
    const platform::LocalDateTime t = platform::localDateTime();
    // Each field is zero-padded to day.month.year hour:minute:second, so day 5 and hour 9 appear
    // as "05" and "09".
    const QString date = QStringLiteral("%1.%2.%3 %4:%5:%6")
                             .arg(t.day, 2, 10, QLatin1Char('0'))
                             .arg(t.month, 2, 10, QLatin1Char('0'))
                             .arg(t.year, 4, 10, QLatin1Char('0'))
                             .arg(t.hour, 2, 10, QLatin1Char('0'))
                             .arg(t.minute, 2, 10, QLatin1Char('0'))
                             .arg(t.second, 2, 10, QLatin1Char('0'));
    // A refusal of either entry fails the save. ProgMode is always written as Direct.
    if (FAILED(vault->put_ParameterValue(NParameterKeys_::Date, BStr::fromQString(date))) ||
        FAILED(vault->put_ParameterValue(NParameterKeys_::ProgMode, NParameterKeys_::Direct))) {
        platform::debugOutput("device control: the parameter set refused a value\n");
        return false;
    }
    return true;
}

bool CDeviceComponentCtrlBase_::CallSaveToParamVault(IUnknown* set)
{
    // Error info left from an earlier call is cleared, so a stale description is never shown.
    clearErrorInfo();
    // If the message box count changes during the save, the control has already shown its own
    // message, and no second box appears.
    const std::uint64_t shown = platform::ui::messageBoxCount();
    if (SaveToParamVault(set))
        return true;
    const auto error = takeErrorInfo();
    if (platform::ui::messageBoxCount() == shown) {
        // The parameter set's description is used when it has one; otherwise a general write-error
        // text is shown.
        const QString text = error && !error->description.isEmpty() ? error->description
                                                                    : ComponentCommonString(IDS_ParamVaultWriteError);
        platform::ui::messageBox(this, text, QString(), platform::ui::Icon::Warning, platform::ui::Buttons::Ok);
    }
    return false;
}

QString CDeviceComponentCtrlBase_::GetReadMemoryMapErrorMessageHeader()
{
    return ComponentCommonString(IDS_ReadMemoryMapErrorMessageHeader);
}

QString CDeviceComponentCtrlBase_::GetFormMemoryMapErrorMessageHeader()
{
    return ComponentCommonString(IDS_FormMemoryMapErrorMessageHeader);
}

QString CDeviceComponentCtrlBase_::GetReadObjectNumberErrorMessage()
{
    return ComponentCommonString(IDS_ReadObjectNumberErrorMessage);
}

QString CDeviceComponentCtrlBase_::GetReadCSFormatErrorMessage()
{
    return ComponentCommonString(IDS_ReadCSFormatErrorMessage);
}
