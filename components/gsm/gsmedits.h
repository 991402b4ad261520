#pragma once
// The field edits of a SIM block: a text edit (zero-terminated or blank-padded), the transmitter's
// subscriber number, a check box and an integer edit. Each reads and writes its own stretch of the
// bound image and one parameter key; the groups check the values before the edits write them.
#include <cstdint>
#include <span>

#include "common/alarmpanels/valueedits.h"
#include "components/gsm/gsmlineedit.h"
#include "interfaces/parameterkeys.h"
#include "interfaces/paramvault.h"
#include "platform/ui/wrapcheckbox.h"

class CPindrelGsmTextEdit : public TGsmLineEdit_ {
    Q_OBJECT
public:
    // A telephone's edit keeps a text as loaded (gsm::KeepsLoadedText).
    CPindrelGsmTextEdit(TParameterKey_ key, bool zeroTerminated, bool keepsLoadedText = false);

    // The field; the typing limit becomes its width (minus 1 for a zero-terminated text).
    virtual void LinkToMemoryMap(std::span<std::uint8_t> field);
    virtual bool RepresentMemoryMap();
    virtual bool FormMemoryMap();
    // A stored value becomes the text as it is.
    void LoadFromParamVault(IParamVault_& set);
    // False when the set refuses the text.
    virtual bool SaveToParamVault(IParamVault_& set);

    // The text as written: without leading and trailing white space; a telephone not edited since
    // the program set its text, only without leading and trailing blanks.
    QString GetTrimmedText() const;
    // Not edited since the program set the text.
    bool AsLoaded() const { return !isModified(); }
    // Shows a text as the field holds it: zero-terminated whole, blank-padded up to a blank.
    void ShowFieldText(const QString& text);

    bool ZeroTerminated() const { return m_zeroTerminated; }
    TParameterKey_ Key() const { return m_key; }

protected:
    std::span<std::uint8_t> Field() const { return m_field; }

private:
    TParameterKey_ m_key;
    bool m_zeroTerminated;
    bool m_keepsLoadedText;
    std::span<std::uint8_t> m_field;
};

// Four hexadecimal digits: shown without leading zeros, written in upper case with them.
class CPindrelGsmObjectNumber : public CPindrelGsmTextEdit {
    Q_OBJECT
public:
    explicit CPindrelGsmObjectNumber(TParameterKey_ key);

    bool RepresentMemoryMap() override;
    bool FormMemoryMap() override;
    // A number its field holds is saved as the field reads it back ("00a1" as "A1").
    bool SaveToParamVault(IParamVault_& set) override;
};

class CPindrelGsmCheckBox : public platform::ui::WrapCheckBox {
    Q_OBJECT
public:
    explicit CPindrelGsmCheckBox(TParameterKey_ key);

    void LinkToMemoryMap(std::span<std::uint8_t> field) { m_byte = field.data(); }
    bool RepresentMemoryMap();
    bool FormMemoryMap();
    // A decimal number checks the box unless it is 0; any other text checks it.
    void LoadFromParamVault(IParamVault_& set);
    bool SaveToParamVault(IParamVault_& set);

private:
    TParameterKey_ m_key;
    std::uint8_t* m_byte = nullptr;
};

// A signed byte or a signed little-endian word.
class CPindrelGmsIntegerEdit : public TIntegerValueEdit_ {
    Q_OBJECT
public:
    CPindrelGmsIntegerEdit(int maxChars, TParameterKey_ key);

    void LinkToMemoryMap(std::span<std::uint8_t> field) { m_field = field; }
    bool RepresentMemoryMap();
    bool FormMemoryMap();
    using TIntegerValueEdit_::LoadFromParamVault;
    void LoadFromParamVault(IParamVault_& set) { TIntegerValueEdit_::LoadFromParamVault(&set); }
    using TIntegerValueEdit_::SaveToParamVault;
    bool SaveToParamVault(IParamVault_& set) { return TIntegerValueEdit_::SaveToParamVault(&set); }

private:
    std::span<std::uint8_t> m_field;
};
