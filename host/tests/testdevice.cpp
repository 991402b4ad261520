// A device module for the host's tests: a 256-byte device with both descriptor flags, recognised
// by byte 0 = 0x5A or by "Transmitter" = "HostTestDevice". Its control can be told to refuse to
// form the image, and it logs what happens to it, through the exported HostTestDevice_ functions.
// Its field can be told to refuse to be left holding "no", with or without a message.
#include <QLineEdit>
#include <string>

#include "common/components/devicecomponentctrlbase.h"
#include "common/components/module/devicemodule.h"
#include "interfaces/paramvault.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/propertysheet.h"

using platform::com::FAILED;
using platform::com::SUCCEEDED;

namespace {

// AdjustMemoryMap writes this into byte 0 and RecognizeSignature checks it, so an image this
// control forms is one its descriptor recognises. {0x5A, ...} answers true; an empty image or one
// starting 0x00 answers false.
constexpr std::uint8_t kSignature = 0x5A;

// Module-wide test state, shared by every control and descriptor in this module.
// HostTestDevice_Reset puts all of it back except g_liveControl.
bool g_refuseForm = false;
enum class TLeaving_ { allowed, refusedWithMessage, refusedSilently } g_leaving = TLeaving_::allowed;
int g_lastFormat = 0;
std::string g_log;
const void* g_boundArray = nullptr;
// Each new control sets it, and only that same control's destructor clears it. Destroying an older
// control therefore leaves the newest still reachable through HostTestDevice_Modify.
class CHostTestDeviceCtrl_* g_liveControl = nullptr;

// deviceFlags 3 is DeviceFlag_EventCodeFormats | DeviceFlag_MeNotesKey (1 | 2). eepromImageSize
// 256 equals MinimumMemoryMapSize below.
constexpr TDeviceModuleTable_ kTable{
    .controlClsid = platform::com::makeGuid("{7A1B2C3D-0001-4E5F-8A9B-0C1D2E3F4A01}"),
    .controlProgId = u"HostTestDevice.Ctrl.1",
    .userTypeName = u"HostTestDevice Control",
    .miscStatus = 0x20191,
    .propertyPageClsid = platform::com::makeGuid("{7A1B2C3D-0002-4E5F-8A9B-0C1D2E3F4A02}"),
    .propertyPageProgId = u"HostTestDevice.PropPage.1",
    .propertyPageName = u"HostTestDevice Property Page",
    .propertyPageCaption = u"General",
    .descriptorClsid = platform::com::makeGuid("{7A1B2C3D-0003-4E5F-8A9B-0C1D2E3F4A03}"),
    .descriptorProgId = u"HostTestDevice.DeviceDescriptor.1",
    .descriptorVersionIndependentProgId = u"HostTestDevice.DeviceDescriptor",
    .descriptorRegistryText = u"DeviceDescriptor Class",
    .libid = platform::com::makeGuid("{7A1B2C3D-0004-4E5F-8A9B-0C1D2E3F4A04}"),
    .typeLibHelpString = u"Host test device",
    .appId = platform::com::makeGuid("{7A1B2C3D-0005-4E5F-8A9B-0C1D2E3F4A05}"),
    .appIdName = u"HostTestDevice",
    .moduleFileName = u"HostTestDevice.DLL",
    .deviceTitle = u"Тестовое устройство (проверка хоста)",
    .eepromImageSize = 256,
    .deviceFlags = 3,
    .defaultImage = {},
    .tagKey = u"Transmitter",
    .tag = u"HostTestDevice",
    .writesCategoryDescription = false,
};

// Refuses to be left holding "no" when told to: its message, if any, then the focus comes back.
class THostTestEdit_ : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // The base handler runs first so focus-out keeps its normal effects. The field is held only
    // when leaving is refused and the text is exactly "no". When a message is wanted, it shows
    // before focus is taken back.
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        if (g_leaving == TLeaving_::allowed || text() != QStringLiteral("no"))
            return;
        if (g_leaving == TLeaving_::refusedWithMessage)
            platform::ui::messageBox(this, QStringLiteral("Поле не принято."), QString(), platform::ui::Icon::Error,
                                     platform::ui::Buttons::Ok);
        setFocus(Qt::OtherFocusReason);
    }
};

class THostTestPage_ : public platform::ui::PropertyPage {
public:
    THostTestPage_()
    {
        setWindowTitle(QStringLiteral("Общие"));
        // Parented to the page, so Qt deletes the edit together with the page.
        edit = new THostTestEdit_(this);
        edit->setGeometry(10, 10, 200, 20);
    }
    QLineEdit* edit;
};

class CHostTestDeviceCtrl_ : public CDeviceComponentCtrlBase_ {
public:
    CHostTestDeviceCtrl_() { g_liveControl = this; }
    ~CHostTestDeviceCtrl_() override
    {
        g_log += "destroy;";
        if (g_liveControl == this)
            g_liveControl = nullptr;
    }
    // Public so HostTestDevice_Modify can raise the control's modification notice from outside the
    // class.
    void Modify() { NotifyModification(); }

protected:
    bool RepresentMemoryMap() override
    {
        g_log += "load;";
        // Records the array GetMemoryMapArray answers, so a test can compare it through
        // HostTestDevice_BoundArray.
        g_boundArray = GetMemoryMapArray();
        return true;
    }
    bool FormMemoryMap(EDestination_ destination) override
    {
        // The destination is an unsigned byte enum, which std::to_string takes as an integer, so
        // dstDevice logs "form2;".
        g_log += "form" + std::to_string(destination) + ";";
        g_boundArray = GetMemoryMapArray();
        // The array is recorded even when forming is refused; refusal shows only as the false
        // result.
        return !g_refuseForm;
    }
    bool LoadFromParamVault(platform::com::IUnknown*) override { return true; }
    bool SaveToParamVault(platform::com::IUnknown* set) override
    {
        // The base's save runs first, and its failure is passed on before the tag is written.
        if (!CDeviceComponentCtrlBase_::SaveToParamVault(set))
            return false;
        platform::com::ComPtr<IParamVault_> vault;
        // A null set, or one that does not answer IParamVault_, fails without writing anything.
        if (!set || FAILED(set->QueryInterface(IParamVault_::iid, vault.putVoid())))
            return false;
        return SUCCEEDED(vault->put_ParameterValue(platform::com::BStr(u"Transmitter"),
                                                   platform::com::BStr(u"HostTestDevice")));
    }
    void LinkToMemoryMap() override {}
    // Only byte 0 is set, to the signature the descriptor checks.
    void AdjustMemoryMap() override { GetMemoryMap()[0] = kSignature; }
    void InitProperiesPages() override { Sheet().addPage(&m_page, QStringLiteral("Общие")); }
    // Records which default-code command came last, 1 for ZMF and 2 for NewZMF, for
    // HostTestDevice_LastFormat to read back.
    void RestoreDefaultZMFEventCodes() override { g_lastFormat = 1; }
    void RestoreDefaultNewZMFEventCodes() override { g_lastFormat = 2; }
    std::size_t MinimumMemoryMapSize() const override { return 256; }

private:
    THostTestPage_ m_page;
};

class CHostTestDescriptor_ final : public CDeviceDescriptorBase_ {
public:
    using CDeviceDescriptorBase_::CDeviceDescriptorBase_;

protected:
    bool RecognizeSignature(std::span<const std::uint8_t> image) const override
    {
        // Logged before the check, so every call, empty images included, leaves "recognize;".
        g_log += "recognize;";
        return !image.empty() && image[0] == kSignature;
    }
};

class THostTestStockPage_ : public QWidget {};

}  // namespace

using CHostTestPropPage_ = TStockPropertyPage_<THostTestStockPage_>;
TARSELSA_DEVICE_MODULE(kTable, CHostTestDeviceCtrl_, CHostTestPropPage_, CHostTestDescriptor_)

TARSELSA_MODULE_EXPORT void HostTestDevice_SetRefuseForm(bool refuse) { g_refuseForm = refuse; }
// 0 the field may be left, 1 leaving it with "no" is refused with a message, 2 without one.
TARSELSA_MODULE_EXPORT void HostTestDevice_SetRefuseLeaving(int how) { g_leaving = static_cast<TLeaving_>(how); }
TARSELSA_MODULE_EXPORT int HostTestDevice_LastFormat() { return g_lastFormat; }
// The pointer stays valid only until the log next grows or is cleared.
TARSELSA_MODULE_EXPORT const char* HostTestDevice_Log() { return g_log.c_str(); }
TARSELSA_MODULE_EXPORT void HostTestDevice_Reset()
{
    // g_liveControl is not touched here; only the control's destructor clears it.
    g_refuseForm = false;
    g_leaving = TLeaving_::allowed;
    g_lastFormat = 0;
    g_log.clear();
    g_boundArray = nullptr;
}
TARSELSA_MODULE_EXPORT const void* HostTestDevice_BoundArray() { return g_boundArray; }
TARSELSA_MODULE_EXPORT bool HostTestDevice_Modify()
{
    // False when no control is alive, e.g. after the last one was destroyed.
    if (!g_liveControl)
        return false;
    g_liveControl->Modify();
    return true;
}
