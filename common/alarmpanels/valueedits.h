#pragma once
// Numeric edits and two-item combo boxes bound to a parameter key, so a page loads and saves them
// in one call each. A plain edit turns a text that is no number into 0; a smart edit corrects its
// value through a correction function and beeps. No edit rejects a value with a message.
#include <optional>

#include <QPoint>
#include <QRect>
#include <QStringList>

#include "common/alarmpanels/parameters.h"
#include "platform/com/unknown.h"
#include "platform/ui/combobox.h"
#include "platform/ui/digitedit.h"

// Digits-only edit holding a decimal number.
class TIntegerValueEdit_ : public platform::ui::DigitEdit {
    Q_OBJECT
public:
    static constexpr int cx_Edit = 38;
    static constexpr int cy_Edit = 23;

    TIntegerValueEdit_(int maxChars, int helpContext, const TParameterName_& key);
    ~TIntegerValueEdit_() override;

    void SetParameterName(const TParameterName_& key) { m_key = key; }
    const QString& ParameterName() const { return m_key.text(); }
    int MaxChars() const { return m_maxChars; }
    int HelpContext() const { return m_helpContext; }

    // The text read as a decimal number (an optional minus sign and digits, saturating at the range
    // of a 32-bit number); any other text is replaced by "0" and gives 0.
    virtual long GetValue();
    // Shows the value in decimal.
    virtual void SetValue(long value);
    // Places the edit at `rect` (or at `topLeft` with the default size) of `parent` and shows it;
    // `id` becomes its object name.
    virtual bool Create(const QRect& rect, QWidget* parent, int id);
    virtual bool Create(const QPoint& topLeft, QWidget* parent, int id);

    // A stored value becomes the text unchanged; a missing key changes nothing.
    virtual bool LoadFromParamVault(platform::com::IUnknown* set);
    bool SaveToParamVault(platform::com::IUnknown* set) const;

    // The number a text stands for, as GetValue reads it; none for a text that is no number.
    static std::optional<long> ParseValue(const QString& text);

protected:
    // Runs once the window is placed.
    virtual void OnCreate() {}
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    int m_maxChars;
    int m_helpContext;
    TParameterName_ m_key;
};

using TCorrectionFunction_ = long (*)(long);

// An integer edit that keeps its value where the correction function puts it: a value the function
// changes is replaced by the corrected one, with a beep, when the field is left or loads.
class TSmartIntegerValueEdit_ : public TIntegerValueEdit_ {
    Q_OBJECT
public:
    TSmartIntegerValueEdit_(int maxChars, int helpContext, const TParameterName_& key, TCorrectionFunction_ correct);
    TSmartIntegerValueEdit_(int maxChars, int helpContext, TCorrectionFunction_ correct);
    ~TSmartIntegerValueEdit_() override;

    // Shows the corrected value.
    void SetValue(long value) override;
    bool LoadFromParamVault(platform::com::IUnknown* set) override;
    virtual void OnPossibleValueIsChanged();

    long Correct(long value) const { return m_correct(value); }

protected:
    void OnCreate() override;
    void leaveField() override;

private:
    TCorrectionFunction_ m_correct;
};

// 0..255.
class TSmartByteValueEdit_ : public TSmartIntegerValueEdit_ {
    Q_OBJECT
public:
    TSmartByteValueEdit_(int helpContext, const TParameterName_& key);
    ~TSmartByteValueEdit_() override;
    static long CorrectByte(long value);
};

// 1..255.
class TSmartPositiveByteValueEdit_ : public TSmartIntegerValueEdit_ {
    Q_OBJECT
public:
    TSmartPositiveByteValueEdit_(int helpContext, const TParameterName_& key);
    ~TSmartPositiveByteValueEdit_() override;
    static long CorrectPositiveByte(long value);
};

// A drop-down list of fixed items, each stored in a parameter set under its own value text
// (compared exactly). A value the list does not know, or a missing key, changes nothing; with no
// selection nothing is saved. Only a pick by the user emits activated().
class TFixedItemsComboBox_ : public platform::ui::ComboBox {
    Q_OBJECT
public:
    static constexpr int cy_Closed = 21;

    ~TFixedItemsComboBox_() override;
    void SetParameterName(const TParameterName_& key) { m_key = key; }
    const QString& ParameterName() const { return m_key.text(); }

    // Places the list at `topLeft` of `parent`, adds the items and selects the first one.
    bool CreateList(const QPoint& topLeft, QWidget* parent, int id);

    bool LoadFromParamVault(platform::com::IUnknown* set);
    bool SaveToParamVault(platform::com::IUnknown* set) const;

protected:
    TFixedItemsComboBox_(QStringList items, QStringList storedValues, int width, const TParameterName_& key);

private:
    QStringList m_items;
    QStringList m_storedValues;
    int m_width;
    TParameterName_ m_key;
};

// "Частота 1" / "Частота 2", stored as "False" / "True".
class TFrequencyComboBox_ : public TFixedItemsComboBox_ {
    Q_OBJECT
public:
    explicit TFrequencyComboBox_(const TParameterName_& key = {});
    ~TFrequencyComboBox_() override;

    // The selected index + 1 (0 with no selection).
    virtual int GetFrequency() const;
    // 1 or 2 selects that item; anything else keeps the selection.
    virtual void SetFrequency(int frequency);
    virtual bool Create(const QPoint& topLeft, QWidget* parent, int id);
};

// "Разомкнут" (0) / "Замкнут" (1), stored as "InitiallyDisconnected" / "InitiallyConnected".
class TInitialStateComboBox_ : public TFixedItemsComboBox_ {
    Q_OBJECT
public:
    TInitialStateComboBox_();
    ~TInitialStateComboBox_() override;

    // 1 when "Замкнут" is selected, else 0.
    virtual int GetInitialState() const;
    // Nonzero selects "Замкнут", 0 "Разомкнут".
    virtual void SetInitialState(int state);
    virtual bool Create(const QPoint& topLeft, QWidget* parent, int id);
};
