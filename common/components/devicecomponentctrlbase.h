#pragma once
// The base of every device control.
//
// How a control lives: a control is a QWidget derived from CDeviceComponentCtrlBase_, made by its
// module's class factory (MakeDeviceControlFactory<TControl>, see devicecontrolfactory.h). The
// factory builds the widget, runs Create() (every page is made and activated once, the first one
// ends active) and wraps it in a COM object that answers IDispatch for _DDeviceComponent and
// IControlWidget_. The host parents the widget into its view with IControlWidget_::SetParentWidget;
// the control sends its window messages (WM_DEVICE_MODIFIED and the like) to that parent with
// platform::ui::sendMessage. The widget lives until the parent is destroyed or the COM object's
// last reference is released, whichever comes first (IControlWidget_ has the details).
//
// A device control overrides the hooks below and declares MinimumMemoryMapSize(), the image size
// of its model: a bind of a shorter image is refused, so no parameter object ever points outside
// the array. Nothing thrown by a hook leaves a dispatch call: it becomes a dispatch error carrying
// the exception's message.
#include <cstddef>
#include <cstdint>
#include <span>

#include <QWidget>

#include "common/components/devicepropertiessheet.h"
#include "common/components/modification.h"
#include "interfaces/devicecomponent.h"
#include "platform/com/safearray.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

class TDeviceControlObject_;

class CDeviceComponentCtrlBase_ : public QWidget, public IModificationObserver_ {
    Q_OBJECT
public:
    // Internal changes: while at least one guard is open, modification notices are not passed on.
    // Guards nest.
    class TInternalChangesMode_ {
    public:
        explicit TInternalChangesMode_(CDeviceComponentCtrlBase_& control);
        virtual ~TInternalChangesMode_();
        TInternalChangesMode_(const TInternalChangesMode_&) = delete;
        TInternalChangesMode_& operator=(const TInternalChangesMode_&) = delete;

    private:
        CDeviceComponentCtrlBase_& m_control;
    };

    // Sends WM_DEVICE_MODIFIED to the parent widget unless an internal change is in progress.
    void NotifyModification() override;

    // Builds the sheet and the pages (the control's window creation). False when it failed; the
    // control is then unusable. Called once, by the factory.
    bool Create();

    bool IsInternalChange() const { return m_internalChanges != 0; }
    // The control's own persistent-state flag (set by every bind); not the host's document flag.
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    TDevicePropertiesSheet_& Sheet() { return m_sheet; }

    static QString GetReadMemoryMapErrorMessageHeader();
    static QString GetFormMemoryMapErrorMessageHeader();

    ~CDeviceComponentCtrlBase_() override;

protected:
    CDeviceComponentCtrlBase_();

    // --- hooks, in the order the contract lists them ---
    // Show the bound image on the pages (runs inside a guard); the result of LoadFromMemoryMap.
    virtual bool RepresentMemoryMap() = 0;
    // Validate the pages and write them into the bound image; false (after a message) on refusal.
    virtual bool FormMemoryMap(EDestination_ destination) = 0;
    // Read the control's keys from the set; the override opens its own guard.
    virtual bool LoadFromParamVault(platform::com::IUnknown* set) = 0;
    // Clear the set and write the fixed entries "Date" and "ProgMode"; overrides call this first
    // and add their keys. A null set: true, nothing written. A set that cannot be cleared or
    // written, or that is no parameter set: false.
    virtual bool SaveToParamVault(platform::com::IUnknown* set);
    // Point every parameter object at its bytes in the newly bound image.
    virtual void LinkToMemoryMap() = 0;
    // Write the model's fixed bytes into the bound image (or leave it unchanged).
    virtual void AdjustMemoryMap() = 0;
    // Add the pages to the sheet in display order.
    virtual void InitProperiesPages() = 0;
    virtual void RestoreDefaultZMFEventCodes() = 0;
    virtual void RestoreDefaultNewZMFEventCodes() = 0;
    // The image size of the model: the least number of bytes a bound image must have.
    virtual std::size_t MinimumMemoryMapSize() const = 0;

    // The bound image, empty before the first bind. Valid until the next bind.
    std::span<std::uint8_t> GetMemoryMap() const;
    platform::com::SafeArray* GetMemoryMapArray() const { return m_memoryMap; }

    // Asks for one modification notice once the binding guard of LoadFromMemoryMap has closed:
    // for a representation that had to change the image itself.
    void NotifyModificationAfterBinding() { m_modifiedWhileBinding = true; }

    // Sends a window message to the parent widget with this control as wParam.
    intptr_t SendMessageToParent(unsigned msg, intptr_t lParam) const;

    static QString GetReadObjectNumberErrorMessage();
    static QString GetReadCSFormatErrorMessage();

private:
    friend class TDeviceControlObject_;

    // Dispatch members (reached through the control's COM object). They throw
    // platform::com::DispatchError for automation errors and let hook exceptions pass to it.
    bool LoadFromMemoryMap(const platform::com::Variant& image);
    bool SaveToMemoryMap(const platform::com::Variant& image, std::uint8_t destination);
    void SetFormat(std::uint8_t format);
    std::uint8_t GetFormat() const;  // always fails: the property is put-only
    bool CallLoadFromParamVault(platform::com::IUnknown* set) { return LoadFromParamVault(set); }
    // SaveToParamVault; a refusal that the control did not put into words is shown with the text the
    // parameter set gave (it names the key), or a general text.
    bool CallSaveToParamVault(platform::com::IUnknown* set);

    // The binding step: refuses (DISP_E_TYPEMISMATCH, earlier binding kept) anything but a
    // one-dimensional byte array of at least MinimumMemoryMapSize() bytes.
    void SetDump(const platform::com::Variant& image);

    TDevicePropertiesSheet_ m_sheet;
    platform::com::SafeArray* m_memoryMap = nullptr;  // the host's, not owned
    int m_internalChanges = 0;
    bool m_modified = false;
    bool m_created = false;
    bool m_modifiedWhileBinding = false;
};
