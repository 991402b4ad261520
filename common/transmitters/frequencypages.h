#pragma once
// The pages "Частоты" on which a radio transmitter's two frequencies are set.
//
// TFrequenciesPropPageBase_: two frequency groups and the check box "Использование двух частот";
//   while it is clear the second group is disabled and follows the first.
// TPindrelHAndPindrelUFrequenciesPropPage_: the base page over two IFrequencyHEXCode_ objects that
//   the device control hands over with SetHEXCodes on every new image.
// TSimpleFrequenciesPropPage_: two numeric-only groups and no codes; a model derives from it,
//   forms its own code and adds its controls in OnCreate.
#include <memory>

#include "common/components/modification.h"
#include "common/transmitters/frequencyedits.h"
#include "common/transmitters/frequencyhexcode.h"
#include "interfaces/devicecomponent.h"
#include "platform/ui/propertysheet.h"

struct IParamVault_;
class QCheckBox;

class TFrequenciesPropPageBase_ : public platform::ui::PropertyPage, public TModifiableBase_ {
    Q_OBJECT
public:
    enum : int { IDC_CHECK_SECONDFREQUENCY = 1, IDC_EDIT_FREQUENCY1 = 2, IDC_EDIT_FREQUENCY2 = 3 };
    static constexpr int HelpContext = 101;
    static constexpr int CheckBoxHelpContext = 102;
    static constexpr int FirstFrequencyHelpContext = 103;
    static constexpr int SecondFrequencyHelpContext = 104;

    ~TFrequenciesPropPageBase_() override;

    // Both groups, then "SecondFrequencyUsingFlag" ("True" or "False", compared exactly; another
    // value leaves the check box). False when the set refused a read.
    bool LoadFromParamVault(IParamVault_* vault);
    // Both groups, then "SecondFrequencyUsingFlag". False when the set refused a value.
    bool SaveToParamVault(IParamVault_* vault) const;

    TFrequencyEdit_& FirstFrequencyEdit() { return m_firstFrequencyEdit; }
    TFrequencyEdit_& SecondFrequencyEdit() { return m_secondFrequencyEdit; }
    QCheckBox* SecondFrequencyCheckBox() const { return m_secondFrequencyUsing; }

protected:
    // `digits`: the number of HEX digits of each frequency's code.
    TFrequenciesPropPageBase_(int digits, TFrequencyCorrection_ correction, IModificationObserver_& observer);

    // Clear: the second group mirrors the first; checked: it stands alone.
    void DepictSecondFrequencyUsingFlag();

    TFrequencyEdit_ m_firstFrequencyEdit;
    TFrequencyEdit_ m_secondFrequencyEdit;
    QCheckBox* m_secondFrequencyUsing;
};

class TPindrelHAndPindrelUFrequenciesPropPage_ : public TFrequenciesPropPageBase_ {
    Q_OBJECT
public:
    TPindrelHAndPindrelUFrequenciesPropPage_(int digits, TFrequencyCorrection_ correction,
                                             IModificationObserver_& observer);
    ~TPindrelHAndPindrelUFrequenciesPropPage_() override;

    // The codes of the newly bound image; each group deletes the code it held before. Two
    // different objects.
    void SetHEXCodes(std::unique_ptr<IFrequencyHEXCode_> first, std::unique_ptr<IFrequencyHEXCode_> second);

    // Shows both frequencies; "Использование двух частот" is checked exactly when the two HEX texts
    // differ. Shows nothing before SetHEXCodes.
    virtual void RepresentMemoryMap();
    // The first group forms, and only if it succeeded the second; true when both did. False
    // before SetHEXCodes.
    bool FormMemoryMap(EDestination_ destination);
};

class TSimpleFrequenciesPropPage_ : public platform::ui::PropertyPage {
    Q_OBJECT
public:
    enum : int { IDC_EDIT_FREQUENCY1 = 1, IDC_EDIT_FREQUENCY2 = 2 };

    TSimpleFrequenciesPropPage_(TFrequencyCorrection_ correction, IModificationObserver_& observer);
    ~TSimpleFrequenciesPropPage_() override;

    // Nothing here: the model's page forms and shows its own code.
    virtual bool RepresentMemoryMap();
    virtual bool FormMemoryMap(EDestination_ destination);
    virtual bool LoadFromParamVault(IParamVault_* vault);
    virtual bool SaveToParamVault(IParamVault_* vault);
    void SetHEXCodes() {}

    // Places the controls (OnCreate) once; the sheet's first activation and the first show do it.
    // False when OnCreate failed.
    bool EnsureCreated();
    void onSetActive() override;

    TSimpleFrequencyEdit_& FirstFrequencyEdit() { return m_firstFrequencyEdit; }
    TSimpleFrequencyEdit_& SecondFrequencyEdit() { return m_secondFrequencyEdit; }

protected:
    // Places the two groups; a derived page calls it first and adds its own controls. 0, or -1 on
    // failure.
    virtual int OnCreate();
    void showEvent(QShowEvent* event) override;

    TSimpleFrequencyEdit_ m_firstFrequencyEdit;
    TSimpleFrequencyEdit_ m_secondFrequencyEdit;

private:
    int m_created = 1;  // 1: not yet; else OnCreate's result
};
