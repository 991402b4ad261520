#pragma once
// The edits in which the installer enters a transmitter frequency.
//
// TFrequencyNumericalValueEdit_: a masked edit showing kilohertz with three decimals
//   ("### ###,###"), whose nine digits are the frequency in Hz; the model's correction function
//   snaps it on leaving the field and after every load from a parameter set.
// TFrequencyEdit_: a group for one frequency entered either as a number or as the raw HEX digits
//   of its code ("Ввод HEX-кода"), converting through an owned IFrequencyHEXCode_ between the entry
//   and the image; it can mirror itself into another frequency edit. In numeric entry the hidden
//   HEX edit follows the number: it holds the code of the frequency shown (zeros when that has
//   none), so switching to HEX entry and every saved set take that code. In HEX entry the digits
//   are the value: the number behind them is kept as it is, and corrected when numeric entry is
//   switched on.
// TSimpleFrequencyEdit_: a group with the numeric entry only.
//
// Keys are kept by reference: pass the constants of interfaces/parameterkeys.h.
#include <cstdint>
#include <memory>

#include <QPointer>
#include <QRect>
#include <QSize>

#include "common/components/hexvalueedit.h"
#include "common/components/modification.h"
#include "common/components/newmaskedit.h"
#include "common/transmitters/frequencyhexcode.h"
#include "interfaces/devicecomponent.h"
#include "interfaces/parameterkeys.h"
#include "platform/ui/groupbox.h"

struct IParamVault_;
class QCheckBox;
class QLabel;

class TFrequencyNumericalValueEdit_ : public NewMaskEdit {
    Q_OBJECT
public:
    static constexpr int HelpContext = 106;

    TFrequencyNumericalValueEdit_(TFrequencyCorrection_ correction, const TParameterKey_& numericKey,
                                  const TParameterKey_& legacyKey);
    // One key for both.
    TFrequencyNumericalValueEdit_(TFrequencyCorrection_ correction, const TParameterKey_& key);

    // The nine entry digits read as one number: the frequency in Hz.
    virtual std::int32_t GetValue() const;
    // Places the edit at `rect` of `parent` and shows it; `id` becomes its object name.
    virtual void Create(const QRect& rect, QWidget* parent, int id);

    // Shows the value as nine digits with leading zeros.
    void SetValue(std::int32_t frequency);
    // Passes the value through the correction function; a changed value is written, with a beep.
    void Correct();
    // True when the correction keeps `frequency` as it is.
    bool Accepts(std::int32_t frequency) const;

    // Reads the legacy key, or the numeric key when the legacy key holds no value; a value that
    // reads as kilohertz becomes the edit's value; then the correction runs. True exactly when the
    // value came from the numeric key. A null set reads nothing (the correction still runs).
    bool LoadFromParamVault(IParamVault_* vault);
    // The same without the correction.
    bool LoadValueFromParamVault(IParamVault_* vault);
    // Writes the kilohertz text under the legacy key in numeric entry, else under the numeric key.
    // False when the set refuses the value; a null set writes nothing.
    bool SaveToParamVault(IParamVault_* vault, bool numericalEntry) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void leaveField() override;
    bool event(QEvent* event) override;

private:
    TFrequencyCorrection_ m_correction;
    TParameterKey_ m_numericKey;
    TParameterKey_ m_legacyKey;
};

class TFrequencyEdit_ : public platform::ui::GroupBox, public TModifiableBase_ {
    Q_OBJECT
public:
    static constexpr QSize sz_Control{290, 80};
    enum : int {
        IDC_CHECKBOX_HEXCODEEDITING = 1,
        IDC_LABEL_FREQUENCYNUMERICALVALUE = 2,
        IDC_EDIT_FREQUENCYNUMERICALVALUE = 3,
        IDC_LABEL_HEXCODE = 4,
        IDC_EDIT_HEXCODE = 5,
    };
    static constexpr int CheckBoxHelpContext = 105;

    // `digits` is the number of HEX digits of the code; a ten-digit code is stored in the set as
    // five pairs under hexKey1..hexKey5, any other length under hexKey.
    TFrequencyEdit_(int digits, TFrequencyCorrection_ correction, int helpContext, const TParameterKey_& numericKey,
                    const TParameterKey_& legacyKey, const TParameterKey_& hexKey, const TParameterKey_& hexKey1,
                    const TParameterKey_& hexKey2, const TParameterKey_& hexKey3, const TParameterKey_& hexKey4,
                    const TParameterKey_& hexKey5, IModificationObserver_& observer);
    ~TFrequencyEdit_() override;

    // A visible group of sz_Control at `topLeft` of `parent`; `id` becomes its object name.
    bool Create(const QString& caption, const QPoint& topLeft, QWidget* parent, int id);

    // Takes the code over and deletes the one held before, unless it is the same object.
    void SetHEXCode(std::unique_ptr<IFrequencyHEXCode_> code);
    bool HasHEXCode() const { return m_code != nullptr; }

    // Image to screen: shows the code's frequency and its HEX digits as the image holds them, and
    // returns the HEX digits. Numeric entry when the number writes that code again; a code the
    // numeric entry cannot write (a frequency it does not accept, or another code for it) is shown
    // in HEX entry. A code that denotes no frequency switches to HEX entry and shows the reading
    // error. Without a code: shows nothing and returns an empty text.
    virtual QString RepresentMemoryMap();
    // Screen to image through the code, from the HEX digits in HEX entry, else from the number.
    // False after showing the forming error; false without a code. For the programmer or the
    // device, a code that may need manual tuning shows the notice and still succeeds.
    virtual bool FormMemoryMap(EDestination_ destination);
    // The mirror follows this edit's entry mode and texts and is disabled; null releases (and
    // enables) the previous one. The mirror is not owned.
    virtual void SetMirror(TFrequencyEdit_* mirror);
    virtual bool isNumericalValue() const;
    // The HEX edit's entry digits.
    virtual QString GetFrequencyHEXCode() const;

    std::int32_t GetFrequencyNumericalValue() const;
    // Switches to numeric entry and shows the value.
    void SetFrequencyNumericalValue(std::int32_t frequency);
    // Switches to HEX entry and shows the digits, with `frequency` behind them in the numeric edit.
    void SetFrequencyHEXCode(const QString& text, std::int32_t frequency);

    // The number (HEX entry when it came from the numeric key), then the HEX digits; in numeric
    // entry the number is corrected and the HEX edit then follows it.
    bool LoadFromParamVault(IParamVault_* vault);
    bool SaveToParamVault(IParamVault_* vault) const;

    QCheckBox* HEXCodeEditingCheckBox() const { return m_hexCodeEditing; }
    TFrequencyNumericalValueEdit_* NumericalValueEdit() const { return m_numericalValue; }
    THEXValueEdit_* HEXCodeEdit() const { return m_hexCode; }
    TFrequencyEdit_* Mirror() const { return m_mirror; }

    // Numeric entry: the HEX edit shows `text`, the code of the number shown (empty: zeros, the
    // number has none). For a page that codes its frequencies itself; no change of the value. In
    // HEX entry nothing happens: the HEX edit is the source there.
    void ShowHEXCodeOfNumber(const QString& text);

signals:
    // The number, the HEX digits or the entry mode changed, typed or set by the program (not by
    // ShowHEXCodeOfNumber).
    void entryChanged();

private:
    // Numeric entry with a code: the HEX edit shows the code of the number.
    void FollowNumericalValue();
    // True when numeric entry of `frequency` writes the code `text` (the correction keeps it).
    bool NumericalValueWrites(std::int32_t frequency, const QString& text) const;
    // Shows the entry of the check box's state here, then along the mirror chain.
    void DepictEntryMode();
    void ShowEntryMode();
    void OnChildChanged(QWidget* child, platform::ui::ChangeNotice notice);

    QCheckBox* m_hexCodeEditing;
    QLabel* m_numericalValueLabel;
    TFrequencyNumericalValueEdit_* m_numericalValue;
    QLabel* m_hexCodeLabel;
    THEXValueEdit_* m_hexCode;
    std::unique_ptr<IFrequencyHEXCode_> m_code;
    QPointer<TFrequencyEdit_> m_mirror;
    bool m_following = false;  // the HEX edit is being set to the number's code
};

class TSimpleFrequencyEdit_ : public platform::ui::GroupBox, public TModifiableBase_ {
    Q_OBJECT
public:
    static constexpr QSize sz_Control{155, 52};
    enum : int { IDC_EDIT_FREQUENCYNUMERICALVALUE = 1 };

    TSimpleFrequencyEdit_(TFrequencyCorrection_ correction, const TParameterKey_& key, IModificationObserver_& observer);

    // A visible group of sz_Control at `topLeft` of `parent`; `id` becomes its object name.
    bool Create(const QString& caption, const QPoint& topLeft, QWidget* parent, int id);

    std::int32_t GetFrequencyNumericalValue() const;
    void SetFrequencyNumericalValue(std::int32_t frequency);

    bool LoadFromParamVault(IParamVault_* vault);
    bool SaveToParamVault(IParamVault_* vault) const;

    TFrequencyNumericalValueEdit_* NumericalValueEdit() const { return m_numericalValue; }

private:
    TFrequencyNumericalValueEdit_* m_numericalValue;
};
