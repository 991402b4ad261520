#pragma once
// The controls through which the installer manages the touch-memory keys: the key edit of the
// key dialogs (with "Считать", which reads a key through the programmer), the three key dialogs
// (add, copy, edit), the master key edit and the key list of an area. Each works on the key table
// through its own HEX code over the same image bytes, then tells the control and asks the areas
// page to show the table again.
#include <memory>
#include <optional>

#include <QDialog>
#include <QPointer>

#include "common/components/hexvalueedit.h"
#include "common/components/listbox.h"
#include "common/components/modification.h"
#include "morlit2mserialportselector.h"
#include "morlit2mtouchmemorykeys.h"
#include "platform/ui/groupbox.h"

class QComboBox;
class QLabel;
class QPushButton;

// 345 x 41 group: "Серийный номер:", a 16-digit hex edit and a button (id 3).
class TTouchMemoryKeyEditBase_ : public platform::ui::GroupBox {
    Q_OBJECT
public:
    static constexpr int cx_Edit = 345;
    static constexpr int cy_Edit = 41;

    // "0000000000000000" empties the edit (it then shows its placeholder zeros).
    void SetText(const QString& text);
    THEXValueEdit_* HexEdit() const { return m_edit; }
    QPushButton* Button() const { return m_button; }

protected:
    TTouchMemoryKeyEditBase_(const QString& title, const QString& buttonText, QWidget* parent);

    THEXValueEdit_* m_edit = nullptr;
    QPushButton* m_button = nullptr;
    QLabel* m_label = nullptr;
};

// The key edit of the key dialogs; "Считать" reads a key through the programmer.
class TTouchMemoryKeyEdit_ : public TTouchMemoryKeyEditBase_ {
    Q_OBJECT
public:
    TTouchMemoryKeyEdit_(ISerialPortSelector_* selector, QWidget* parent = nullptr);
    QString GetText() const;
    void ReadTouchMemoryKeySerialNumber();

private:
    ISerialPortSelector_* m_selector;
};

class TMorlit2MTouchMemoryKeyDlgBase_ : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDC_DELETE = 209;
    static constexpr int IDC_WRITE = 210;
    static constexpr int IDC_KEY = 211;
    static constexpr int IDC_AREA = 212;

    TMorlit2MTouchMemoryKeyDlgBase_(ISerialPortSelector_* selector, IModificationObserver_* observer,
                                    ITouchMemoryKeysStorage_* storage, QWidget* parent = nullptr);
    ~TMorlit2MTouchMemoryKeyDlgBase_() override;

    void SetTouchMemoryKeysHEXCode(std::unique_ptr<TMorlit2MTouchMemoryKeysHEXCode_> code);
    // Builds the controls anew and runs the dialog modally, over the owner's window.
    int Run();
    // The widget (key list or edit) whose window the dialog runs over; it stays the dialog's
    // only owner.
    void SetOwner(QWidget* owner) { m_owner = owner; }

    QComboBox* KeyComboBox() const { return m_keyCombo; }
    QComboBox* AreaComboBox() const { return m_areaCombo; }
    TTouchMemoryKeyEdit_* KeyEdit() const { return m_keyEdit; }
    QPushButton* WriteButton() const { return m_write; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* CloseButton() const { return m_close; }

protected:
    virtual void OnKeyWritten() = 0;
    virtual bool IsAreaSelectable() = 0;
    // Fills the controls as the dialog starts.
    virtual void OnInitDialog() = 0;
    // The slot's key as the write compares it (the edit dialog's own slot reads empty).
    virtual QString CurrentKeyText(int slot);
    // Writes the key; the edit dialog first frees the slot it edits.
    virtual QString WriteKey(const TTouchMemoryKey_& key);

    void FillAreaComboBox(int area);
    void FillKeyComboBox(bool master, bool onlyEmpty, int slot);
    void UpdateControls();
    int GetSelectedArea() const;
    int GetSelectedSlot() const;
    void OnWriteClicked();
    void Notify();

    TMorlit2MTouchMemoryKeysHEXCode_* Keys() const { return m_keys.get(); }
    // The table's two-area flag; false when it cannot be read.
    bool TwoAreasMode() const;

    ISerialPortSelector_* m_selector;
    IModificationObserver_* m_observer;
    ITouchMemoryKeysStorage_* m_storage;
    std::unique_ptr<TMorlit2MTouchMemoryKeysHEXCode_> m_keys;
    QPointer<QWidget> m_owner;
    QComboBox* m_areaCombo = nullptr;
    QComboBox* m_keyCombo = nullptr;
    TTouchMemoryKeyEdit_* m_keyEdit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_write = nullptr;
    QPushButton* m_close = nullptr;
};

class TMorlit2MAddTouchMemoryKeyDlg_ : public TMorlit2MTouchMemoryKeyDlgBase_ {
    Q_OBJECT
public:
    using TMorlit2MTouchMemoryKeyDlgBase_::TMorlit2MTouchMemoryKeyDlgBase_;

protected:
    void OnKeyWritten() override;
    bool IsAreaSelectable() override { return TwoAreasMode(); }
    void OnInitDialog() override;
};

class TMorlit2MCopyTouchMemoryKeyDlg_ : public TMorlit2MTouchMemoryKeyDlgBase_ {
    Q_OBJECT
public:
    using TMorlit2MTouchMemoryKeyDlgBase_::TMorlit2MTouchMemoryKeyDlgBase_;
    int CopyKey(int slot);

protected:
    void OnKeyWritten() override { accept(); }
    bool IsAreaSelectable() override { return false; }
    void OnInitDialog() override;

private:
    int m_sourceSlot = -1;
};

// Editing leaves the table alone until a key is written or deleted: closing the dialog keeps the
// edited slot's bytes and area bit exactly as they were.
class TMorlit2MEditTouchMemoryKeyDlg_ : public TMorlit2MTouchMemoryKeyDlgBase_ {
    Q_OBJECT
public:
    using TMorlit2MTouchMemoryKeyDlgBase_::TMorlit2MTouchMemoryKeyDlgBase_;
    int EditKey(int slot);

protected:
    void OnKeyWritten() override { accept(); }
    bool IsAreaSelectable() override { return TwoAreasMode(); }
    void OnInitDialog() override;
    QString CurrentKeyText(int slot) override;
    QString WriteKey(const TTouchMemoryKey_& key) override;

private:
    void OnDeleteClicked();

    std::optional<TTouchMemoryKey_> m_saved;
};

// The master key on the areas page: a read-only 16-digit edit and "Изменить...".
class TMasterTouchMemoryKeyEdit_ : public TTouchMemoryKeyEditBase_ {
    Q_OBJECT
public:
    TMasterTouchMemoryKeyEdit_(ISerialPortSelector_* selector, IModificationObserver_* observer,
                               ITouchMemoryKeysStorage_* storage, QWidget* parent = nullptr);
    void SetTouchMemoryKeysHEXCode(std::unique_ptr<TMorlit2MTouchMemoryKeysHEXCode_> code);
    // The edit's text, "0000000000000000" when empty.
    QString GetText() const;
    // Shows the table's master key; a table that cannot be read leaves the text.
    void RefreshText();
    bool LoadFromParamVault(platform::com::IUnknown* set) { return m_edit->LoadFromParamVault(set); }
    bool SaveToParamVault(platform::com::IUnknown* set) const { return m_edit->SaveToParamVault(set); }
    // Made when first asked for.
    TMorlit2MEditTouchMemoryKeyDlg_& EditDialog();

private:
    ISerialPortSelector_* m_selector;
    IModificationObserver_* m_observer;
    ITouchMemoryKeysStorage_* m_storage;
    std::unique_ptr<TMorlit2MEditTouchMemoryKeyDlg_> m_dialog;
    std::unique_ptr<TMorlit2MTouchMemoryKeysHEXCode_> m_keys;
};

// The keys of one area. Items read "TM-ключ %d: %s" with the slot as data. Moves and removals
// change the key table at once.
class TMorlit2MTouchMemoryKeysListBox_ : public TListBox_ {
    Q_OBJECT
public:
    enum : int { ID_EDIT = 32773, ID_DELETE = 32772, ID_ADD = 32774, ID_COPY = 32777 };

    TMorlit2MTouchMemoryKeysListBox_(ISerialPortSelector_* selector, IModificationObserver_* observer,
                                     ITouchMemoryKeysStorage_* storage, int area, TTransferButton_& button,
                                     QWidget* parent = nullptr);

    void SetTouchMemoryKeysHEXCode(std::unique_ptr<TMorlit2MTouchMemoryKeysHEXCode_> code);
    // Lists a defined key; false for the empty text.
    bool AddKey(const TTouchMemoryKey_& key);
    // Empties the list and lists every key of its area; a key whose area cannot be read is left out.
    void RefreshKeys();

    void MoveSelected(TListBoxBase_& destination) override;
    void MoveAll(TListBoxBase_& destination) override;
    void RemoveSelected() override;

    // The menu's commands and which of them are enabled for the present selection.
    void OnCommand(int command);
    bool IsCommandEnabled(int command) const;

    // The dialogs are made when first asked for: most lists never open them.
    TMorlit2MAddTouchMemoryKeyDlg_& AddDialog();
    TMorlit2MCopyTouchMemoryKeyDlg_& CopyDialog();
    TMorlit2MEditTouchMemoryKeyDlg_& EditDialog();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void MoveKeys(bool all);
    int SelectedSlot() const;
    template<class Dialog>
    Dialog& MakeDialog(std::unique_ptr<Dialog>& dialog);

    int m_area;
    std::unique_ptr<TMorlit2MTouchMemoryKeysHEXCode_> m_keys;
    ISerialPortSelector_* m_selector;
    IModificationObserver_* m_observer;
    ITouchMemoryKeysStorage_* m_storage;
    std::unique_ptr<TMorlit2MAddTouchMemoryKeyDlg_> m_add;
    std::unique_ptr<TMorlit2MCopyTouchMemoryKeyDlg_> m_copy;
    std::unique_ptr<TMorlit2MEditTouchMemoryKeyDlg_> m_edit;
};
