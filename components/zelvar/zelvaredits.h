#pragma once
// The value edits of the Zelvar pages. Each is bound to one bit, byte, nibble or a few bytes of
// the image (an offset fixed by its owner, a pointer set by every bind) and to one parameter key.
// Showing and writing never check a value: the group that owns an edit checks it first
// (RangeCheck) and writes only when every check passed.
#include <cstddef>
#include <cstdint>
#include <span>

#include <QString>

#include "common/alarmpanels/valueedits.h"
#include "components/zelvar/zelvarmodel.h"
#include "platform/com/unknown.h"
#include "platform/ui/digitedit.h"
#include "platform/ui/wrapcheckbox.h"

// What every edit of a page offers its owner.
class TZelvarElement_ {
public:
    virtual ~TZelvarElement_() = default;

    // The bytes of the field in a newly bound image (at least 2048 bytes).
    void BindToMemoryMap(std::span<std::uint8_t> image) { m_bytes = image.data() + m_offset; }
    bool IsBound() const { return m_bytes != nullptr; }

    virtual void RepresentMemoryMap() = 0;
    virtual void FormMemoryMap() = 0;
    // A missing key leaves the edit as it is. False when the set refused to answer.
    virtual bool LoadFromParamVault(platform::com::IUnknown* set) = 0;
    virtual bool SaveToParamVault(platform::com::IUnknown* set) = 0;

protected:
    explicit TZelvarElement_(std::size_t offset) : m_offset(offset) {}
    std::uint8_t* Bytes() const { return m_bytes; }

private:
    std::size_t m_offset;
    std::uint8_t* m_bytes = nullptr;
};

// One bit of a byte. A stored value that reads as a whole number checks the box when it is not 0;
// any other value (the empty one included) checks it.
class TZelvarCheckBox_ : public platform::ui::WrapCheckBox, public TZelvarElement_ {
    Q_OBJECT
public:
    TZelvarCheckBox_(const QString& key, const QString& caption, std::size_t offset, int bit);

    const QString& Key() const { return m_key; }
    int Bit() const { return m_bit; }

    void RepresentMemoryMap() override;
    void FormMemoryMap() override;
    bool LoadFromParamVault(platform::com::IUnknown* set) override;
    bool SaveToParamVault(platform::com::IUnknown* set) override;

    // The value a stored text gives the box.
    static bool CheckedByValue(const QString& value);

private:
    QString m_key;
    int m_bit;
};

// A numeric field of one of the model's kinds; its key's value is the window text.
class TZelvarFieldEdit_ : public TIntegerValueEdit_, public TZelvarElement_ {
    Q_OBJECT
public:
    zelvar::EFieldKind_ Kind() const { return m_kind; }
    const QString& Key() const { return ParameterName(); }

    void RepresentMemoryMap() override;
    void FormMemoryMap() override;
    bool LoadFromParamVault(platform::com::IUnknown* set) override;
    bool SaveToParamVault(platform::com::IUnknown* set) override;

    // The shown value checked against what the field can hold (or the tighter `range`).
    zelvar::TCheck_ RangeCheck(const std::string& subject) const;
    zelvar::TCheck_ RangeCheck(zelvar::TRange_ range, const std::string& subject) const;

protected:
    TZelvarFieldEdit_(zelvar::EFieldKind_ kind, int maxChars, const QString& key, std::size_t offset, int nibble = 0);

private:
    zelvar::EFieldKind_ m_kind;
    int m_nibble;
};

// A byte, or with width 2 a big-endian word shown signed.
class TZelvarIntegerEdit_ : public TZelvarFieldEdit_ {
    Q_OBJECT
public:
    TZelvarIntegerEdit_(int maxChars, const QString& key, std::size_t offset, int width = 1)
        : TZelvarFieldEdit_(width == 2 ? zelvar::EFieldKind_::Word : zelvar::EFieldKind_::Byte, maxChars, key, offset)
    {
    }
};

// One nibble: index 0 the low one, 1 the high one.
class TZelvarIntegerEdit2_ : public TZelvarFieldEdit_ {
    Q_OBJECT
public:
    TZelvarIntegerEdit2_(int maxChars, const QString& key, std::size_t offset, int nibble)
        : TZelvarFieldEdit_(zelvar::EFieldKind_::Nibble, maxChars, key, offset, nibble)
    {
    }
};

// Minutes kept as an hours byte and a minutes byte.
class TZelvarIntegerEdit3_ : public TZelvarFieldEdit_ {
    Q_OBJECT
public:
    TZelvarIntegerEdit3_(int maxChars, const QString& key, std::size_t offset)
        : TZelvarFieldEdit_(zelvar::EFieldKind_::Minutes, maxChars, key, offset)
    {
    }
};

// A byte holding the value times 10.
class TZelvarIntegerEdit4_ : public TZelvarFieldEdit_ {
    Q_OBJECT
public:
    TZelvarIntegerEdit4_(int maxChars, const QString& key, std::size_t offset)
        : TZelvarFieldEdit_(zelvar::EFieldKind_::Tenths, maxChars, key, offset)
    {
    }
};

// A code of up to 6 digits kept as digit values, padded with 0x20.
class TZelvarTextEdit2_ : public platform::ui::DigitEdit, public TZelvarElement_ {
    Q_OBJECT
public:
    TZelvarTextEdit2_(const QString& key, std::size_t offset, std::size_t length = zelvar::kCodeLength);

    QString GetTrimmedText() const { return text().trimmed(); }

    void RepresentMemoryMap() override;
    // Writes the trimmed text; the owner has checked that it is a code the keypad can type.
    void FormMemoryMap() override;
    // The stored text, cut at its first blank; a longer text than the code's stays whole, so that
    // the owner's check refuses it.
    bool LoadFromParamVault(platform::com::IUnknown* set) override;
    bool SaveToParamVault(platform::com::IUnknown* set) override;

private:
    QString m_key;
    std::size_t m_length;
};

// The names of the two deliverables' classes.
using CZelvar20CheckBox = TZelvarCheckBox_;
using CZelvar20IntegerEdit = TZelvarIntegerEdit_;
using CZelvar20IntegerEdit2 = TZelvarIntegerEdit2_;
using CZelvar20IntegerEdit3 = TZelvarIntegerEdit3_;
using CZelvar20IntegerEdit4 = TZelvarIntegerEdit4_;
using CZelvar20TextEdit2 = TZelvarTextEdit2_;
using CZelvar15CheckBox = TZelvarCheckBox_;
using CZelvar15IntegerEdit = TZelvarIntegerEdit_;
using CZelvar15IntegerEdit2 = TZelvarIntegerEdit2_;
using CZelvar15IntegerEdit3 = TZelvarIntegerEdit3_;
using CZelvar15IntegerEdit4 = TZelvarIntegerEdit4_;
using CZelvar15TextEdit2 = TZelvarTextEdit2_;
