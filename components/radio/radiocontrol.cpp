/*
 * Writes a control's device tag into a parameter set after its other keys, and shows the read and
 * form error boxes: the base class's header joined to the message, with no icon and an OK button.
 */
#include "radiocontrol.h"

#include "common/components/devicecomponentctrlbase.h"
#include "common/components/paramvaultof.h"
#include "interfaces/parameterkeys.h"
#include "platform/ui/messagebox.h"

using namespace platform::com;

namespace radio {

bool SaveDeviceTag(IUnknown* set, std::u16string_view tag, bool saved)
{
    const auto vault = ParamVaultOf(set);
    // If this is not a parameter set, no tag is written and the earlier result is returned
    // unchanged; otherwise the tag is written even when saved is false.
    if (!vault)
        return saved;
    return SUCCEEDED(vault->put_ParameterValue(NParameterKeys_::Transmitter, BStr(std::u16string(tag)))) && saved;
}

void ShowReadError(QWidget* parent, const QString& text)
{
    platform::ui::messageBox(parent, CDeviceComponentCtrlBase_::GetReadMemoryMapErrorMessageHeader() + text, QString(),
                             platform::ui::Icon::None, platform::ui::Buttons::Ok);
}

void ShowFormError(QWidget* parent, const QString& text)
{
    platform::ui::messageBox(parent, CDeviceComponentCtrlBase_::GetFormMemoryMapErrorMessageHeader() + text, QString(),
                             platform::ui::Icon::None, platform::ui::Buttons::Ok);
}

}  // namespace radio
