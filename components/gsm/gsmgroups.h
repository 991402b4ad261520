#pragma once
// The three groups of a SIM page: the transmit mode (with the forced SIM switch interval of the
// two-SIM models), the GPRS settings and the voice settings. Each binds its edits to the page's
// SIM block, checks their values through the model before they are written, and loads and saves
// its keys.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/components/modification.h"
#include "components/gsm/gsmedits.h"
#include "components/gsm/gsmmodel.h"
#include "interfaces/paramvault.h"
#include "platform/ui/groupbox.h"

class QComboBox;
class QLabel;

// Sent by the mode group to its page: wParam the mode now selected.
inline constexpr unsigned WM_TRANSMIT_MODE_CHANGED = 1024 + 1;

// What the GPRS and voice groups share: rows of a label and an edit, each bound to one field.
class TGsmFieldGroup_ : public platform::ui::GroupBox, public TModifiableBase_ {
    Q_OBJECT
public:
    void LinkToMemoryMap(std::span<std::uint8_t> block);
    bool RepresentMemoryMap();
    void LoadFromParamVault(IParamVault_& set);
    // Every edit's key in row order, hidden fields corrected first as for the image; a telephone that
    // would not read back as shown, or a value the set refuses, stops the save: its message is shown
    // and its edit focused, and the answer is false. Saved, the texts are shown as written.
    bool SaveToParamVault(IParamVault_& set);

    // The edit of a field of this group (null for a field it does not have).
    QWidget* Edit(gsm::EGsmField_ field) const { return m_edits[gsm::Index(field)]; }
    QLabel* Label(gsm::EGsmField_ field) const { return m_labels[gsm::Index(field)]; }
    void EnableEdit(gsm::EGsmField_ field, bool enabled);

protected:
    // `messageCaption` captions the group's messages (empty for the application's).
    TGsmFieldGroup_(IModificationObserver_& observer, gsm::EGsmModel_ model, gsm::ESim_ sim, const QString& caption,
                    const QString& messageCaption);

    void AddText(gsm::EGsmField_ field, int labelId, QRect label, int editId, QRect edit);
    void AddNumber(gsm::EGsmField_ field, int labelId, QRect label, int editId, QRect edit);
    void AddCheck(gsm::EGsmField_ field, int editId, QRect edit);
    QLabel* AddLabel(const QString& text, int id, QRect rect);
    void AddLine(int id, QRect rect);

    // The model's checks over the edits' values: corrected values go back into the edits; a
    // refusal is shown and its edit focused; else every field is written in row order.
    template <class Check>
    bool CheckAndForm(Check check);

    gsm::EGsmModel_ Model() const { return m_model; }
    gsm::ESim_ Sim() const { return m_sim; }

private:
    // Calls fn(field, edit) for every row in order, with the edit as its own class.
    template <class Fn>
    void ForEachEdit(Fn&& fn) const;
    void Collect(gsm::TGsmSimValues_& values) const;
    gsm::TGsmFieldStates_ States() const;
    void Put(gsm::EGsmField_ field, const gsm::TGsmSimValues_& values);
    // The values a check corrected go back into their edits.
    void PutCorrected(const gsm::TGsmFieldSet_& corrected, const gsm::TGsmSimValues_& values);
    bool Refuse(gsm::EGsmField_ field, const QString& message);
    void Form();

    gsm::EGsmModel_ m_model;
    gsm::ESim_ m_sim;
    QString m_messageCaption;
    std::vector<gsm::EGsmField_> m_rows;
    std::array<QWidget*, gsm::kFieldCount> m_edits{};
    std::array<QLabel*, gsm::kFieldCount> m_labels{};
    std::array<CPindrelGsmTextEdit*, gsm::kFieldCount> m_texts{};
    std::array<CPindrelGmsIntegerEdit*, gsm::kFieldCount> m_numbers{};
    std::array<CPindrelGsmCheckBox*, gsm::kFieldCount> m_checks{};
};

class CGprsPropertiesEdit : public TGsmFieldGroup_ {
    Q_OBJECT
public:
    CGprsPropertiesEdit(IModificationObserver_& observer, gsm::EGsmModel_ model, gsm::ESim_ sim);

    bool FormMemoryMap();
    void EnableControls(bool enabled);
};

class CVoicePropertiesEdit : public TGsmFieldGroup_ {
    Q_OBJECT
public:
    CVoicePropertiesEdit(IModificationObserver_& observer, gsm::EGsmModel_ model, gsm::ESim_ sim);

    bool FormMemoryMap();
};

class CTransmitModeEdit : public platform::ui::GroupBox, public TModifiableBase_ {
    Q_OBJECT
public:
    CTransmitModeEdit(IModificationObserver_& observer, gsm::EGsmModel_ model, gsm::ESim_ sim);

    // Selects the mode (3 for one the model does not offer) and tells the page.
    void SetMode(long value);
    int GetMode() const;

    void LinkToMemoryMap(std::span<std::uint8_t> block);
    bool RepresentMemoryMap();
    bool FormMemoryMap();
    void LoadFromParamVault(IParamVault_& set);
    // False, after a message, when the set refuses a value.
    bool SaveToParamVault(IParamVault_& set);

    QComboBox* ModeCombo() const { return m_combo; }
    CPindrelGmsIntegerEdit* SwitchInterval() const { return m_switch; }

private:
    void SendModeChanged();

    gsm::EGsmModel_ m_model;
    gsm::ESim_ m_sim;
    std::uint8_t* m_modeByte = nullptr;
    QComboBox* m_combo = nullptr;
    CPindrelGmsIntegerEdit* m_switch = nullptr;
};
