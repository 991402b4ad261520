#pragma once
// The one page of the GSM transmitter 1.0: four telephone numbers, written without leading and
// trailing white space; a number that would not come back as shown is refused, and so is one longer
// than its field.
#include <array>
#include <cstdint>
#include <span>

#include "common/components/modification.h"
#include "components/gsm/gsmmodel.h"
#include "interfaces/parameterkeys.h"
#include "interfaces/paramvault.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/propertysheet.h"

class TGsmLineEdit_;

// A group box with one telephone edit of 16 characters.
class TSimplePhoneEdit : public platform::ui::GroupBox, public TModifiableBase_ {
    Q_OBJECT
public:
    static constexpr QSize Size{155, 52};

    TSimplePhoneEdit(IModificationObserver_& observer, TParameterKey_ key);

    void Create(const QString& caption, QPoint topLeft, QWidget* parent, int id);

    TGsmLineEdit_* Edit() const { return m_edit; }
    TParameterKey_ Key() const { return m_key; }

private:
    TParameterKey_ m_key;
    TGsmLineEdit_* m_edit = nullptr;
};

class CPindrelGSM10PropPage : public platform::ui::PropertyPage, public TModifiableBase_ {
    Q_OBJECT
public:
    explicit CPindrelGSM10PropPage(IModificationObserver_& observer);

    // The four telephone fields (16 bytes each) in the bound image.
    void LinkToMemoryMap(std::array<std::span<std::uint8_t>, 4> fields);
    bool RepresentMemoryMap();
    bool FormMemoryMap();
    void LoadFromParamVault(IParamVault_& set);
    // False, after a message, when a telephone would not come back as shown or the set refuses it.
    bool SaveToParamVault(IParamVault_& set);

    TSimplePhoneEdit& Phone(int index) { return *m_phones[static_cast<std::size_t>(index)]; }

private:
    // The model's check of the four texts for `to`: refused, the message is shown; accepted, the
    // edits show the texts as they are written.
    bool Check(gsm::ESaveTo_ to);
    // Shows the message and focuses the telephone; false.
    bool Refuse(std::size_t phone, const QString& message);

    std::array<TSimplePhoneEdit*, 4> m_phones{};
    std::array<std::span<std::uint8_t>, 4> m_fields{};
};
