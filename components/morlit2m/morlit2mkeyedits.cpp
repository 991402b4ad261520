/*
 * Provides the Morlit-2M touch-memory key editing UI. An edit reads a key's serial number through
 * a programmer on the host's COM port. Add, copy and edit dialogs share one base. A read-only
 * master-key edit and a per-area list box use them. Each dialog is made on first use and then
 * reused; it works over its own copy of the key-table code made by CopyOf. After a write, a dialog
 * notifies the observer and asks the storage to refresh. Run resets the shared controls, calls the
 * subclass's OnInitDialog, and then shows the dialog modally over its owner.
 */
#include "morlit2mkeyedits.h"

#include <algorithm>
#include <vector>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "eepromimage/programmatorsession.h"
#include "eepromimage/programmatorsessiondlg.h"
#include "eepromimage/timer.h"
#include "morlit2mkeyreading.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/fonts.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;
using TError = IHEXCode_::THEXCodeConversionError_;

namespace {

// The text a key-table code gives for an empty slot; edits show it as a blank field.
const QString kEmptyKey = QString::fromLatin1(TMorlit2MTouchMemoryKeysHEXCode_::EmptyKeyText);

void ShowError(QWidget* parent, const QString& text)
{
    platform::ui::messageBox(parent, text, QString(), Icon::Warning, Buttons::Ok);
}

bool Ask(QWidget* parent, const QString& text)
{
    return platform::ui::messageBox(parent, text, QString(), Icon::Question, Buttons::YesNo) == Answer::Yes;
}

std::unique_ptr<TMorlit2MTouchMemoryKeysHEXCode_> CopyOf(const TMorlit2MTouchMemoryKeysHEXCode_* code)
{
    // A null code stays null; a dialog holding none is rejected by Run without being shown.
    return code ? std::make_unique<TMorlit2MTouchMemoryKeysHEXCode_>(*code) : nullptr;
}

}  // namespace

// --- key edits ---

TTouchMemoryKeyEditBase_::TTouchMemoryKeyEditBase_(const QString& title, const QString& buttonText, QWidget* parent)
    : platform::ui::GroupBox(title, parent)
{
    // This group is laid out in pixels, with object names "1" to "3" standing for control ids.
    resize(cx_Edit, cy_Edit);
    m_label = place(new QLabel(QStringLiteral("Серийный номер:")), QRect(QPoint(9, 17), QPoint(99, 29)));
    m_label->setObjectName(QStringLiteral("1"));
    m_edit = new THEXValueEdit_(16, NParameterKeys_::MasterTouchMemoryKeySerialNumber);
    m_edit->Create(QRect(QPoint(105, 13), QPoint(264, 35)), this, 2);
    m_edit->setFont(font());
    m_button = place(new QPushButton(buttonText), QRect(QPoint(269, 13), QPoint(338, 35)));
    m_button->setObjectName(QStringLiteral("3"));
}

void TTouchMemoryKeyEditBase_::SetText(const QString& text)
{
    // The empty-slot marker appears as a blank field.
    m_edit->setText(text == kEmptyKey ? QString() : text);
}

TTouchMemoryKeyEdit_::TTouchMemoryKeyEdit_(ISerialPortSelector_* selector, QWidget* parent)
    : TTouchMemoryKeyEditBase_(QString(), QStringLiteral("Считать"), parent), m_selector(selector)
{
    connect(m_button, &QPushButton::clicked, this, &TTouchMemoryKeyEdit_::ReadTouchMemoryKeySerialNumber);
}

QString TTouchMemoryKeyEdit_::GetText() const
{
    // The raw text is returned, blank when nothing is entered; the master edit maps blank back to
    // the empty-key marker instead.
    return m_edit->getText();
}

void TTouchMemoryKeyEdit_::ReadTouchMemoryKeySerialNumber()
{
    // No selector counts the same as port 0, which refuses to start a read.
    const int port = m_selector ? m_selector->GetSerialPortNumber() : 0;
    if (port == 0) {
        ShowError(this, QStringLiteral("Вы должны задать номер COM-порта!!!"));
        return;
    }
    // Declared outside the try, so it still exists while an error is shown, after the session,
    // link and timer are gone.
    TProgrammatorSessionDlg_ progress(nullptr);
    progress.SetProgressCaption(QStringLiteral("Приложите ключ к устройству..."));
    try {
        TProgrammatorSession_ session(port);
        platform::ui::WaitCursor wait;
        TSessionTouchMemoryKeyLink_ link(session);
        TTimer_ timer;
        // The reading receives callbacks for elapsed time, progress range and position, and a
        // confirmation asked when the connected device does not look like a Morlit-2M; that
        // question defaults to No.
        TTouchMemoryKeyReading_ reading{
            link,
            [&timer] { return timer.GetMilliseconds(); },
            [&progress](unsigned long max) { progress.SetProgressMax(max); },
            [&progress](unsigned long position) { progress.SetProgressPosition(position); },
            [this] {
                return platform::ui::messageBox(
                           this,
                           QStringLiteral("Подключённое к программатору устройство не похоже на Morlit-2M: считывание "
                                          "ключа запишет восемь байт в его память и может испортить его настройки.\n"
                                          "Вы точно уверены, что к программатору подключён Morlit-2M?"),
                           QString(), Icon::Warning, Buttons::YesNoDefaultNo) == Answer::Yes;
            },
        };
        // The clock starts right before the read, so elapsed times count from it.
        timer.Reset();
        // When no key is returned, the edit keeps its previous text.
        if (const auto key = ReadTouchMemoryKey(reading))
            m_edit->setText(*key);
    } catch (const TProgrammatorSession_::TProgrammatorCrashError_& e) {
        ShowError(this, QStringLiteral("Не удалось считать серийный номер TouchMemory-ключа:\n") +
                            QString::fromStdString(e.Text()));
    }
}

// --- dialogs ---

TMorlit2MTouchMemoryKeyDlgBase_::TMorlit2MTouchMemoryKeyDlgBase_(ISerialPortSelector_* selector,
                                                                 IModificationObserver_* observer,
                                                                 ITouchMemoryKeysStorage_* storage, QWidget* parent)
    : QDialog(parent), m_selector(selector), m_observer(observer), m_storage(storage)
{
    setWindowTitle(QStringLiteral("Редактирование TouchMemory-ключей"));
    setFont(platform::ui::dialogFont(8));
    platform::ui::resizeInDialogUnits(this, QSize(240, 76), true);
    const auto du = [this](int x, int y, int w, int h) {
        return platform::ui::dialogUnitsToPixels(QRect(x, y, w, h), font());
    };
    m_keyCombo = new QComboBox(this);
    m_keyCombo->setObjectName(QString::number(IDC_KEY));
    m_keyCombo->setGeometry(du(75, 5, 70, 12));
    m_areaCombo = new QComboBox(this);
    m_areaCombo->setObjectName(QString::number(IDC_AREA));
    m_areaCombo->setGeometry(du(165, 5, 70, 12));
    m_keyEdit = new TTouchMemoryKeyEdit_(selector, this);
    m_keyEdit->move(10, 40);
    m_keyEdit->setObjectName(QStringLiteral("1"));
    m_delete = new QPushButton(QStringLiteral("Удалить"), this);
    m_delete->setObjectName(QString::number(IDC_DELETE));
    m_delete->setGeometry(du(75, 55, 50, 14));
    m_write = new QPushButton(QStringLiteral("Записать"), this);
    m_write->setObjectName(QString::number(IDC_WRITE));
    m_write->setGeometry(du(130, 55, 50, 14));
    m_close = new QPushButton(QStringLiteral("Закрыть"), this);
    m_close->setObjectName(QStringLiteral("2"));
    m_close->setGeometry(du(185, 55, 50, 14));
    // The key edit is laid out in pixels, the rest in dialog units: with a face smaller than the
    // classic one the buttons would reach into the edit, so they move below it and the dialog
    // grows by as much.
    const int overlap = m_keyEdit->geometry().bottom() + 6 - m_delete->geometry().top();
    if (overlap > 0) {
        for (QPushButton* b : {m_delete, m_write, m_close})
            b->move(b->x(), b->y() + overlap);
        setFixedSize(width(), height() + overlap);
    }
    // No default button: Return in the key edit presses none ("Считать" would start a read).
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    // activated fires only on a user's choice, and each choice re-evaluates which controls are
    // enabled.
    connect(m_keyCombo, &QComboBox::activated, this, [this] { UpdateControls(); });
    connect(m_areaCombo, &QComboBox::activated, this, [this] { UpdateControls(); });
    connect(m_write, &QPushButton::clicked, this, &TMorlit2MTouchMemoryKeyDlgBase_::OnWriteClicked);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

TMorlit2MTouchMemoryKeyDlgBase_::~TMorlit2MTouchMemoryKeyDlgBase_() = default;

void TMorlit2MTouchMemoryKeyDlgBase_::SetTouchMemoryKeysHEXCode(std::unique_ptr<TMorlit2MTouchMemoryKeysHEXCode_> code)
{
    m_keys = std::move(code);
}

int TMorlit2MTouchMemoryKeyDlgBase_::Run()
{
    // Without a key-table code, there is nothing to edit.
    if (!m_keys)
        return QDialog::Rejected;
    // The dialog object is reused between runs, so the controls that subclasses change are reset
    // first: the copy dialog disables the edit, and the add and copy dialogs hide Delete.
    m_keyEdit->setEnabled(true);
    m_keyEdit->SetText(kEmptyKey);
    m_delete->setVisible(true);
    // -1 marks the result as undecided; Accepted after OnInitDialog can only come from
    // FillKeyComboBox finding no slot.
    setResult(-1);
    OnInitDialog();
    if (result() == QDialog::Accepted)  // closed while it started
        return QDialog::Accepted;
    // runModalOver shows the dialog over the owner set through SetOwner.
    return platform::ui::runModalOver(this, m_owner);
}

void TMorlit2MTouchMemoryKeyDlgBase_::FillAreaComboBox(int area)
{
    m_areaCombo->clear();
    m_areaCombo->addItem(QStringLiteral("Область 1"), 1);
    // Область 2 is offered only when IsAreaSelectable() answers true.
    if (IsAreaSelectable())
        m_areaCombo->addItem(QStringLiteral("Область 2"), 2);
    const int index = m_areaCombo->findData(area);
    // An area missing from the list selects the first item, so FillAreaComboBox(-1) selects area
    // 1.
    m_areaCombo->setCurrentIndex(index >= 0 ? index : 0);
    UpdateControls();
}

void TMorlit2MTouchMemoryKeyDlgBase_::FillKeyComboBox(bool master, bool onlyEmpty, int slot)
{
    m_keyCombo->clear();
    // The master slot 0 is offered only when master is true; onlyEmpty skips filled slots.
    for (int i = master ? 0 : 1; i < TMorlit2MTouchMemoryKeysHEXCode_::Slots; ++i) {
        if (onlyEmpty && !m_keys->IsKeyEmpty(i))
            continue;
        m_keyCombo->addItem(i == 0 ? QStringLiteral("Мастер-ключ") : QStringLiteral("TM-ключ %1").arg(i), i);
    }
    // With no slot to offer, the dialog closes; when not yet shown, it only records Accepted, so
    // Run returns without showing it.
    if (m_keyCombo->count() == 0) {
        ShowError(this, QStringLiteral("Все возможные TouchMemory-ключи уже определены!!!"));
        if (isVisible())
            accept();
        else
            setResult(QDialog::Accepted);
        return;
    }
    const int index = m_keyCombo->findData(slot);
    m_keyCombo->setCurrentIndex(index >= 0 ? index : 0);
    UpdateControls();
}

int TMorlit2MTouchMemoryKeyDlgBase_::GetSelectedSlot() const
{
    bool ok = false;
    const int slot = m_keyCombo->currentData().toInt(&ok);
    // Answers -1 for no selection or for data outside 0..Slots-1.
    return ok && m_keyCombo->currentIndex() >= 0 && slot >= 0 && slot < TMorlit2MTouchMemoryKeysHEXCode_::Slots ? slot
                                                                                                               : -1;
}

int TMorlit2MTouchMemoryKeyDlgBase_::GetSelectedArea() const
{
    if (m_areaCombo->currentIndex() < 0)
        return -1;
    const int area = m_areaCombo->currentData().toInt();
    return area == 1 || area == 2 ? area : -1;
}

void TMorlit2MTouchMemoryKeyDlgBase_::UpdateControls()
{
    const int slot = GetSelectedSlot();
    // The master key has no area, so the area combo is emptied of a selection and disabled.
    if (slot == 0) {
        m_areaCombo->setCurrentIndex(-1);
        m_areaCombo->setEnabled(false);
    } else {
        if (m_areaCombo->currentIndex() < 0 && m_areaCombo->count() > 0)
            m_areaCombo->setCurrentIndex(0);
        m_areaCombo->setEnabled(IsAreaSelectable());
    }
    // Write and Delete are enabled for the master key, or for another key with area 1 or 2 chosen.
    const bool enabled = slot == 0 || (slot > 0 && GetSelectedArea() > 0);
    m_write->setEnabled(enabled);
    m_delete->setEnabled(enabled);
}

QString TMorlit2MTouchMemoryKeyDlgBase_::CurrentKeyText(int slot)
{
    try {
        // An unreadable slot counts as empty, so writing to it asks no overwrite question.
        return m_keys->GetKeyText(slot);
    } catch (const TError&) {
        return kEmptyKey;
    }
}

QString TMorlit2MTouchMemoryKeyDlgBase_::WriteKey(const TTouchMemoryKey_& key)
{
    return m_keys->SetKey(key);
}

void TMorlit2MTouchMemoryKeyDlgBase_::Notify()
{
    if (m_observer)
        m_observer->NotifyModification();
    if (m_storage)
        m_storage->RefreshTouchMemoryKeys();
}

void TMorlit2MTouchMemoryKeyDlgBase_::OnWriteClicked()
{
    const int slot = GetSelectedSlot();
    // The master key is written with area -1.
    const int area = slot == 0 ? -1 : GetSelectedArea();
    if (slot < 0 || (slot != 0 && area < 0) || !m_keys)
        return;
    const QString text = m_keyEdit->GetText();
    const QString current = CurrentKeyText(slot);
    // The question comes only when the slot holds a different key; the same text in any case, e.g.
    // "00ab" against "00AB", or an empty slot writes without asking.
    if (text.compare(current, Qt::CaseInsensitive) != 0 && current != kEmptyKey &&
        !Ask(this, QStringLiteral("TouchMemory-ключ с этим номером уже определён.\nВы точно уверены, что хотите "
                                  "перезаписать его?")))
        return;
    try {
        // A non-empty answer from the write is shown as a warning, but the write still counts and
        // is notified.
        const QString areaError = WriteKey({text, slot, area});
        if (!areaError.isEmpty())
            ShowError(this, areaError);
    } catch (const TError& e) {
        ShowError(this, e.Message());
        return;
    }
    // Notice and the follow-up run only after a write that did not throw.
    Notify();
    OnKeyWritten();
}

void TMorlit2MAddTouchMemoryKeyDlg_::OnInitDialog()
{
    setWindowTitle(QStringLiteral("Добавление TouchMemory-ключа"));
    m_delete->setVisible(false);
    FillAreaComboBox(-1);
    // Adding offers only empty slots, the master included, and starts on area 1.
    FillKeyComboBox(true, true, -1);
}


void TMorlit2MAddTouchMemoryKeyDlg_::OnKeyWritten()
{
    // The slot just filled leaves the list; with none left the dialog closes, otherwise the first
    // remaining slot is selected.
    m_keyCombo->removeItem(m_keyCombo->currentIndex());
    if (m_keyCombo->count() == 0) {
        accept();
        return;
    }
    m_keyCombo->setCurrentIndex(0);
    UpdateControls();
}

int TMorlit2MCopyTouchMemoryKeyDlg_::CopyKey(int slot)
{
    m_sourceSlot = slot;
    return Run();
}

void TMorlit2MCopyTouchMemoryKeyDlg_::OnInitDialog()
{
    setWindowTitle(QStringLiteral("Копирование TouchMemory-ключа"));
    m_keyEdit->setEnabled(false);
    int sourceArea = 1;
    try {
        // An unreadable source area is taken as area 1, so the target becomes area 2.
        sourceArea = m_keys->GetKeyArea(m_sourceSlot);
    } catch (const TError&) {
    }
    // A copy always goes to the other area: source 2 gives target 1, anything else gives 2; only
    // that one area is offered.
    const int target = sourceArea == 2 ? 1 : 2;
    m_areaCombo->clear();
    m_areaCombo->addItem(QStringLiteral("Область %1").arg(target), target);
    m_areaCombo->setCurrentIndex(0);
    try {
        // The edit shows the source key but stays disabled, so the copied text cannot change.
        m_keyEdit->SetText(m_keys->GetKeyText(m_sourceSlot));
    } catch (const TError&) {
    }
    m_delete->setVisible(false);
    // Copy targets are empty non-master slots.
    FillKeyComboBox(false, true, -1);
}

int TMorlit2MEditTouchMemoryKeyDlg_::EditKey(int slot)
{
    if (!Keys())
        return QDialog::Rejected;
    try {
        // The key being edited is captured before Run; an unreadable slot is taken as empty with
        // area -1.
        m_saved = TTouchMemoryKey_{Keys()->GetKeyText(slot), slot, Keys()->GetKeyArea(slot)};
    } catch (const TError&) {
        m_saved = TTouchMemoryKey_{kEmptyKey, slot, -1};
    }
    return Run();
}

bool TMorlit2MTouchMemoryKeyDlgBase_::TwoAreasMode() const
{
    try {
        // A flag the table cannot read counts as one area.
        return m_keys && m_keys->GetTwoAreasFlag();
    } catch (const TError&) {
        return false;
    }
}

void TMorlit2MEditTouchMemoryKeyDlg_::OnInitDialog()
{
    setWindowTitle(QStringLiteral("Изменение TouchMemory-ключа"));
    // Delete's connection is dropped before reconnecting, so repeated runs do not stack handlers.
    disconnect(m_delete, nullptr, this, nullptr);
    connect(m_delete, &QPushButton::clicked, this, &TMorlit2MEditTouchMemoryKeyDlg_::OnDeleteClicked);
    FillAreaComboBox(m_saved->area);
    FillKeyComboBox(true, false, m_saved->slot);
    m_keyEdit->SetText(m_saved->text);
    // Delete appears only when the slot holds a key.
    m_delete->setVisible(m_saved->text != kEmptyKey);
}

QString TMorlit2MEditTouchMemoryKeyDlg_::CurrentKeyText(int slot)
{
    // The edited key is being replaced: writing it back raises no overwrite question.
    return m_saved && slot == m_saved->slot ? kEmptyKey : TMorlit2MTouchMemoryKeyDlgBase_::CurrentKeyText(slot);
}

QString TMorlit2MEditTouchMemoryKeyDlg_::WriteKey(const TTouchMemoryKey_& key)
{
    // The edited slot is freed first, so the key never collides with itself and a key written
    // to another slot leaves the edited one empty; a refused write restores every byte.
    std::uint8_t* bytes = m_keys->GetHEXCodeBytes();
    // TableSize bytes from the start of the code are saved before anything changes.
    std::array<std::uint8_t, TMorlit2MTouchMemoryKeysHEXCode_::TableSize> before{};
    std::copy_n(bytes, before.size(), before.begin());
    try {
        m_keys->ClearKey(m_saved->slot);
        return m_keys->SetKey(key);
    } catch (...) {
        // Any exception restores the saved bytes and is rethrown; OnWriteClicked shows a TError
        // and skips the notice.
        std::copy(before.begin(), before.end(), bytes);
        throw;
    }
}

void TMorlit2MEditTouchMemoryKeyDlg_::OnDeleteClicked()
{
    if (!Ask(this, QStringLiteral("Вы пытаетесь стереть уже определённый TouchMemory-\nключ. Вы точно уверены, что "
                                  "хотите это сделать?")))
        return;
    // Clears the slot, notifies, then closes the dialog with accept.
    m_keys->ClearKey(m_saved->slot);
    Notify();
    accept();
}

// --- master key edit ---

TMasterTouchMemoryKeyEdit_::TMasterTouchMemoryKeyEdit_(ISerialPortSelector_* selector,
                                                       IModificationObserver_* observer,
                                                       ITouchMemoryKeysStorage_* storage, QWidget* parent)
    : TTouchMemoryKeyEditBase_(QStringLiteral("Мастер-ключ:"), QStringLiteral("Изменить..."), parent),
      m_selector(selector),
      m_observer(observer),
      m_storage(storage)
{
    // The master key changes only through the edit dialog.
    m_edit->setReadOnly(true);
    setFocusPolicy(Qt::TabFocus);
    // The button always edits slot 0, the master slot.
    connect(m_button, &QPushButton::clicked, this, [this] { EditDialog().EditKey(0); });
}

void TMasterTouchMemoryKeyEdit_::SetTouchMemoryKeysHEXCode(std::unique_ptr<TMorlit2MTouchMemoryKeysHEXCode_> code)
{
    // A dialog already made gets a fresh copy; one not made yet takes its copy from m_keys when
    // EditDialog first builds it.
    if (m_dialog)
        m_dialog->SetTouchMemoryKeysHEXCode(CopyOf(code.get()));
    m_keys = std::move(code);
}

TMorlit2MEditTouchMemoryKeyDlg_& TMasterTouchMemoryKeyEdit_::EditDialog()
{
    if (!m_dialog) {
        m_dialog = std::make_unique<TMorlit2MEditTouchMemoryKeyDlg_>(m_selector, m_observer, m_storage);
        m_dialog->SetOwner(this);
        m_dialog->SetTouchMemoryKeysHEXCode(CopyOf(m_keys.get()));
    }
    return *m_dialog;
}

QString TMasterTouchMemoryKeyEdit_::GetText() const
{
    const QString text = m_edit->getText();
    // A blank field is reported as the empty-key marker.
    return text.isEmpty() ? kEmptyKey : text;
}

void TMasterTouchMemoryKeyEdit_::RefreshText()
{
    if (!m_keys)
        return;
    try {
        // An unreadable master slot leaves the previous text in place.
        m_edit->setText(m_keys->GetKeyText(0));
    } catch (const TError&) {
    }
}

// --- key list ---

TMorlit2MTouchMemoryKeysListBox_::TMorlit2MTouchMemoryKeysListBox_(ISerialPortSelector_* selector,
                                                                   IModificationObserver_* observer,
                                                                   ITouchMemoryKeysStorage_* storage, int area,
                                                                   TTransferButton_& button, QWidget* parent)
    : TListBox_(button, parent),
      m_area(area),
      m_selector(selector),
      m_observer(observer),
      m_storage(storage)
{
}

void TMorlit2MTouchMemoryKeysListBox_::SetTouchMemoryKeysHEXCode(std::unique_ptr<TMorlit2MTouchMemoryKeysHEXCode_> code)
{
    // Dialogs already made get fresh copies; the others copy m_keys when first built.
    if (m_add)
        m_add->SetTouchMemoryKeysHEXCode(CopyOf(code.get()));
    if (m_copy)
        m_copy->SetTouchMemoryKeysHEXCode(CopyOf(code.get()));
    if (m_edit)
        m_edit->SetTouchMemoryKeysHEXCode(CopyOf(code.get()));
    m_keys = std::move(code);
}

template<class Dialog>
Dialog& TMorlit2MTouchMemoryKeysListBox_::MakeDialog(std::unique_ptr<Dialog>& dialog)
{
    if (!dialog) {
        // Each dialog is shown over the list box set as its owner.
        dialog = std::make_unique<Dialog>(m_selector, m_observer, m_storage);
        dialog->SetOwner(this);
        dialog->SetTouchMemoryKeysHEXCode(CopyOf(m_keys.get()));
    }
    return *dialog;
}

TMorlit2MAddTouchMemoryKeyDlg_& TMorlit2MTouchMemoryKeysListBox_::AddDialog() { return MakeDialog(m_add); }
TMorlit2MCopyTouchMemoryKeyDlg_& TMorlit2MTouchMemoryKeysListBox_::CopyDialog() { return MakeDialog(m_copy); }
TMorlit2MEditTouchMemoryKeyDlg_& TMorlit2MTouchMemoryKeysListBox_::EditDialog() { return MakeDialog(m_edit); }

bool TMorlit2MTouchMemoryKeysListBox_::AddKey(const TTouchMemoryKey_& key)
{
    // Empty slots are not listed, and the answer is false.
    if (key.text == kEmptyKey)
        return false;
    // E.g. slot 3 is listed as "TM-ключ 3: <text>" with 3 as its item data.
    AddItem(QStringLiteral("TM-ключ %1: %2").arg(key.slot).arg(key.text), key.slot);
    return true;
}

void TMorlit2MTouchMemoryKeysListBox_::RefreshKeys()
{
    clear();
    UpdateTransferButton();
    if (!m_keys)
        return;
    // Slot 0, the master, is never listed; only keys whose area equals this list's area appear.
    for (int slot = 1; slot < TMorlit2MTouchMemoryKeysHEXCode_::Slots; ++slot) {
        try {
            if (m_keys->GetKeyArea(slot) == m_area)
                AddKey({m_keys->GetKeyText(slot), slot, m_area});
        } catch (const TError&) {
            // A key the table cannot read is not listed; the others still are.
        }
    }
}

void TMorlit2MTouchMemoryKeysListBox_::MoveKeys(bool all)
{
    if (!m_keys)
        return;
    // Keys always move to the other area.
    const int target = m_area == 1 ? 2 : 1;
    for (int i = 0; i < count(); ++i) {
        if (!all && !item(i)->isSelected())
            continue;
        const int slot = static_cast<int>(ItemData(i));
        try {
            m_keys->MoveKeyToArea(slot, target);
        } catch (const TError& e) {
            ShowError(this, e.Message());
            // When moving all, a key that cannot move is cleared; when moving a selection, it
            // stays where it was.
            if (all)
                m_keys->ClearKey(slot);
        }
    }
    // The list does not rebuild itself here; the storage is asked to refresh, then the observer is
    // notified.
    if (m_storage)
        m_storage->RefreshTouchMemoryKeys();
    if (m_observer)
        m_observer->NotifyModification();
    UpdateTransferButton();
}

void TMorlit2MTouchMemoryKeysListBox_::MoveSelected(TListBoxBase_&)
{
    MoveKeys(false);
}

void TMorlit2MTouchMemoryKeysListBox_::MoveAll(TListBoxBase_&)
{
    MoveKeys(true);
}

void TMorlit2MTouchMemoryKeysListBox_::RemoveSelected()
{
    if (!m_keys)
        return;
    // Every selected slot is cleared, then the list is rebuilt from the table.
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            m_keys->ClearKey(static_cast<int>(ItemData(i)));
    RefreshKeys();
    if (m_observer)
        m_observer->NotifyModification();
    UpdateTransferButton();
}

int TMorlit2MTouchMemoryKeysListBox_::SelectedSlot() const
{
    // Answers the slot of the first selected item, or -1 when nothing is selected.
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            return static_cast<int>(ItemData(i));
    return -1;
}

bool TMorlit2MTouchMemoryKeysListBox_::IsCommandEnabled(int command) const
{
    const int selected = SelectedCount();
    switch (command) {
    case ID_EDIT:
        return selected == 1;
    case ID_DELETE:
        return selected > 0;
    case ID_COPY:
        // Copy needs exactly one selected key and the two-areas flag; an unreadable flag leaves
        // Copy enabled here, while TwoAreasMode treats it as false.
        if (selected != 1 || !m_keys)
            return false;
        try {
            return m_keys->GetTwoAreasFlag();
        } catch (const TError&) {
            return true;
        }
    default:
        return true;
    }
}

void TMorlit2MTouchMemoryKeysListBox_::OnCommand(int command)
{
    switch (command) {
    case ID_EDIT:
        EditDialog().EditKey(SelectedSlot());
        break;
    case ID_DELETE: {
        // The selected rows are recorded before the question and reselected after it, so
        // RemoveSelected acts on them even if the message box changed the selection.
        std::vector<int> selected;
        for (int i = 0; i < count(); ++i)
            if (item(i)->isSelected())
                selected.push_back(i);
        if (!Ask(this, QStringLiteral("Вы пытаетесь стереть один или несколько уже\nопределённых TouchMemory-ключей. "
                                      "Вы точно\nуверены, что хотите это сделать?")))
            break;
        for (int i : selected)
            if (i < count())
                item(i)->setSelected(true);
        RemoveSelected();
        break;
    }
    case ID_ADD:
        AddDialog().Run();
        break;
    case ID_COPY:
        CopyDialog().CopyKey(SelectedSlot());
        break;
    default:
        break;
    }
}

void TMorlit2MTouchMemoryKeysListBox_::contextMenuEvent(QContextMenuEvent* event)
{
    setFocus();
    QMenu menu(this);
    const struct {
        int id;
        const char16_t* text;
    } items[] = {{ID_EDIT, u"Изменить"}, {ID_DELETE, u"Удалить"}, {0, nullptr}, {ID_ADD, u"Добавить"},
                 {ID_COPY, u"Копировать"}};
    for (const auto& i : items) {
        if (!i.text) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf16(i.text));
        action->setData(i.id);
        // Each entry's enabled state is fixed when the menu is built.
        action->setEnabled(IsCommandEnabled(i.id));
    }
    // The command acts on the keys the menu was opened on, also where the window system moved the
    // activation to the menu and back while it was up (which the list takes for a loss of focus).
    std::vector<int> opened;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            opened.push_back(static_cast<int>(ItemData(i)));
    QAction* chosen = menu.exec(event->globalPos());
    if (!chosen)
        return;
    // The selection is restored by slot number, not row, before the command runs.
    for (int i = 0; i < count(); ++i)
        item(i)->setSelected(std::find(opened.begin(), opened.end(), ItemData(i)) != opened.end());
    OnCommand(chosen->data().toInt());
}
