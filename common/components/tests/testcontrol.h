#pragma once
// A small device control for the tests: 16-byte image, one value at byte 0, the destination of the
// last save at byte 1, a fixed byte 0x5A at byte 15; two pages, the first with a group box.
#include <QLineEdit>

#include "common/components/devicecomponentctrlbase.h"
#include "common/components/hexvalueedit.h"
#include "common/components/modification.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/propertysheet.h"

inline constexpr platform::com::CLSID CLSID_TestComponentCtrl =
    platform::com::makeGuid("{3C1E5A0B-6F0D-4E55-9A8B-2D7C4F1E9B30}");

// Counts its activations in the dynamic property "activations".
class TTestPage_ : public platform::ui::PropertyPage, public TModifiableBase_ {
    Q_OBJECT
public:
    explicit TTestPage_(IModificationObserver_& observer, bool withGroup);
    void onSetActive() override;

    QLineEdit* valueEdit = nullptr;      // object name "valueEdit"
    THEXValueEdit_* hexEdit = nullptr;   // object name "hexEdit"
};

class CTestComponentCtrl_ : public CDeviceComponentCtrlBase_ {
    Q_OBJECT
public:
    CTestComponentCtrl_();

    // A value of this text makes FormMemoryMap throw; an image byte 0 of 0xEE makes
    // RepresentMemoryMap throw.
    static constexpr const char* ThrowingValue = "throw";
    static constexpr std::uint8_t ThrowingByte = 0xEE;

    std::span<std::uint8_t> BoundImage() const { return GetMemoryMap(); }
    int links() const { return m_links; }
    TTestPage_& firstPage() { return m_first; }

protected:
    bool RepresentMemoryMap() override;
    bool FormMemoryMap(EDestination_ destination) override;
    bool LoadFromParamVault(platform::com::IUnknown* set) override;
    bool SaveToParamVault(platform::com::IUnknown* set) override;
    void LinkToMemoryMap() override;
    void AdjustMemoryMap() override;
    void InitProperiesPages() override;
    void RestoreDefaultZMFEventCodes() override;
    void RestoreDefaultNewZMFEventCodes() override {}
    std::size_t MinimumMemoryMapSize() const override { return 16; }

private:
    TTestPage_ m_first;
    TTestPage_ m_second;
    std::uint8_t* m_value = nullptr;
    int m_links = 0;
};
