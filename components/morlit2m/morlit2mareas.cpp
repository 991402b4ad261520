/*
 * Builds and drives the areas property page: two area edits, each with an object number and eleven
 * event-code edits, plus a zone list and a key list per area, four transfer buttons and a
 * master-key edit. SetHEXCodes brings the data in. It stores the zone registers and the key table,
 * and either hands the area codes to the edits or keeps them until Make builds the widgets.
 * RepresentNow reads the codes into the widgets and FormMemoryMap writes them back, while the
 * ParamVault pair moves the same state to and from a parameter set under the names ParameterNames
 * lists. OnTwoAreasClicked keeps the enabled state of the widgets and the table's two-area flag in
 * step with the check box.
 */
#include "morlit2mareas.h"

#include <QLabel>

#include <algorithm>

#include "common/alarmpanels/objectnumber.h"
#include "common/alarmpanels/parameters.h"
#include "common/alarmpanels/strings.h"
#include "common/alarmpanels/uisupport.h"
#include "platform/ui/fonts.h"
#include "platform/ui/messagebox.h"

using TError = IHEXCode_::THEXCodeConversionError_;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;

namespace {

// One row per area event: the title of its edit, the middle part of its parameter names, and the
// two default codes handed to SetDefaultCodes in the order zmf, then newZMF.
struct TAreaEvent_ {
    const char16_t* title;
    const char* name;
    const char* zmf;
    const char* newZMF;
};

// In the order of the area's edits and of its HEX codes.
constexpr TAreaEvent_ kAreaEvents[11] = {
    {u"Постановка на охрану:", "Arm", "PC", "OU"},
    {u"Снятие с охраны:", "Disarm", "PS", "QS"},
    {u"Блокировка:", "Vibrtin", "RQ", "SA"},
    {u"Снятие блокировки:", "Devibrtin", "RR", "SB"},
    {u"Отключение 220 В:", "PowerCessation", "RK", "RU"},
    {u"Восстановление 220 В:", "PowerRecommencement", "RL", "RV"},
    {u"Низкое напряжение:", "AccumulatorDischarging", "RM", "RW"},
    {u"Восстановление напряжения:", "AccumulatorCharging", "RN", "RX"},
    {u"Автоматический тест:", "AutoTest", "SF", "SN"},
    {u"Ручной тест:", "ManualTest", "SE", "SM"},
    {u"Прибытие группы задержания:", "SeizureGroupArrivalEventCode", "SN", "SK"},
};

// Names for the numbers 1 to 6, used to build the zone (1 to 4) and key (1 to 6) parameter names.
constexpr const char* kOrdinals[6] = {"First", "Second", "Third", "Fourth", "Fifth", "Sixth"};
// The table's text for an empty slot; LoadFromParamVault never enters a master or key value equal
// to it.
const QString kEmptyKey = QString::fromLatin1(TMorlit2MTouchMemoryKeysHEXCode_::EmptyKeyText);

// n must be 1 to 6. Ordinal(3) gives "Third", so zone 3 becomes "ThirdZoneArea".
QString Ordinal(int n)
{
    return QLatin1String(kOrdinals[n - 1]);
}

// Reports a value that failed while the memory map was being read into the widgets.
void ReadError(QWidget* w, const QString& text)
{
    alarmpanels::ShowValueError(w, IDS_ReadMemoryMapErrorHeader, text);
}

// Warning with only an OK button, used for values from the parameter set that the key table
// refuses.
void ShowText(QWidget* w, const QString& text)
{
    platform::ui::messageBox(w, text, QString(), Icon::Warning, Buttons::Ok);
}

}  // namespace

// --- area edit ---

TMorlit2MAreaPropertiesEdit_::TMorlit2MAreaPropertiesEdit_(int area, IModificationObserver_* observer)
    : m_observer(observer),
      m_offset(area == 1 ? 0 : 207),
      m_objectNumber(new TObjectNumberEdit_(area == 1 ? NParameterKeys_::FirstAreaObjectNumber
                                                      : NParameterKeys_::SecondAreaObjectNumber))
{
    // Any area other than 1 counts as the second: the names, the object-number key and the offset
    // switch together. For area 2 and the first row the names become "SecondAreaArmEventCode" and
    // "SecondAreaArmEventFrequency".
    const QString prefix = (area == 1 ? QStringLiteral("First") : QStringLiteral("Second")) + QStringLiteral("Area");
    for (std::size_t k = 0; k < 11; ++k) {
        const QString name = prefix + QLatin1String(kAreaEvents[k].name);
        auto* edit = new TMorlit2MEventCodeEdit_(observer, TParameterName_(name + QStringLiteral("EventCode")),
                                                 TParameterName_(name + QStringLiteral("EventFrequency")));
        // Each edit keeps both default codes of its row.
        edit->SetDefaultCodes(QLatin1String(kAreaEvents[k].zmf), QLatin1String(kAreaEvents[k].newZMF));
        m_events[k] = edit;
    }
}

TMorlit2MAreaPropertiesEdit_::~TMorlit2MAreaPropertiesEdit_() = default;

// Lays the eleven event edits in one column, 50 pixels apart, at x = m_offset + 5. The
// object-number label and edit move the other way by the same offset. Area 1 puts the edits at x 5
// and the label at 236; area 2 puts the edits at 212 and the label at 29. Returns false at the
// first child that fails to create, before the modification hook is connected.
bool TMorlit2MAreaPropertiesEdit_::Create(const QString& title, const QPoint& where, QWidget* parent, unsigned id)
{
    setTitle(title);
    setParent(parent);
    setGeometry(QRect(where, QSize(420, 567)));
    // Object names are numeric ids: the box gets id, its events 1 to 11, the label 12 and the
    // object number 13.
    setObjectName(QString::number(id));
    for (int k = 0; k < 11; ++k)
        if (!m_events[static_cast<std::size_t>(k)]->Create(QString::fromUtf16(kAreaEvents[k].title),
                                                           QPoint(m_offset + 5, 15 + 50 * k), this, k + 1))
            return false;
    place(new QLabel(QStringLiteral("Номер объекта:")), QRect(QPoint(236 - m_offset, 38), QPoint(344 - m_offset, 50)))
        ->setObjectName(QStringLiteral("12"));
    if (!m_objectNumber->Create(QPoint(347 - m_offset, 33), this, 13))
        return false;
    m_objectNumber->setFont(font());
    watch(m_objectNumber);
    // The group box's modified signal is passed on to the observer; with a null observer it is
    // dropped.
    connect(this, &platform::ui::GroupBox::modified, this, [this] {
        if (m_observer)
            m_observer->NotifyModification();
    });
    show();
    return true;
}

// Takes ownership of the object-number code; each event code moves into the event edit with the
// same index.
void TMorlit2MAreaPropertiesEdit_::SetHEXCodes(std::unique_ptr<TMorlit2MObjectNumberHEXCode_> objectNumber,
                                               std::array<std::unique_ptr<TMorlit2MEventHEXCode_>, 11> events)
{
    m_objectNumberCode = std::move(objectNumber);
    for (std::size_t k = 0; k < 11; ++k)
        m_events[k]->SetHEXCode(std::move(events[k]));
}

// Every event edit represents before the object number, and their results are not looked at. Only
// a missing object-number code or an unreadable number makes this false.
bool TMorlit2MAreaPropertiesEdit_::RepresentMemoryMap()
{
    for (auto* e : m_events)
        e->RepresentMemoryMap();
    if (!m_objectNumberCode)
        return false;
    try {
        m_objectNumber->SetValue(m_objectNumberCode->GetObjectNumber());
    } catch (const TError& e) {
        ReadError(this, e.Message());
        return false;
    }
    return true;
}

// Stops at the first event edit that fails, so later events and the object number are not written
// in that case.
bool TMorlit2MAreaPropertiesEdit_::FormMemoryMap()
{
    for (auto* e : m_events)
        if (!e->FormMemoryMap())
            return false;
    if (!m_objectNumberCode)
        return false;
    try {
        const long value = m_objectNumber->GetValue();
        // Only values outside 0 to 65535 are passed to Validate before the cast to 16 bits. A
        // TException_ from either step is shown under the form header and gives false.
        if (value < 0 || value > 0xFFFF)
            TObjectNumber_::Validate(value);
        m_objectNumberCode->SetObjectNumber(static_cast<std::uint16_t>(value));
    } catch (const TException_& e) {
        alarmpanels::ShowValueError(this, IDS_FormMemoryMapErrorHeader, e.Message());
        return false;
    }
    return true;
}

void TMorlit2MAreaPropertiesEdit_::LoadFromParamVault(platform::com::IUnknown* set)
{
    m_objectNumber->LoadFromParamVault(set);
    for (auto* e : m_events)
        e->LoadFromParamVault(set);
}

// Each edit is saved even after an earlier one failed, because the save call comes before &&
// saved; the result is true only when all of them succeeded.
bool TMorlit2MAreaPropertiesEdit_::SaveToParamVault(platform::com::IUnknown* set) const
{
    bool saved = m_objectNumber->SaveToParamVault(set);
    for (auto* e : m_events)
        saved = e->SaveToParamVault(set) && saved;
    return saved;
}

// The four format methods only forward to each event edit; the object number is left alone.
void TMorlit2MAreaPropertiesEdit_::SetZMFFormatAsDefault()
{
    for (auto* e : m_events)
        e->SetZMFFormatAsDefault();
}
void TMorlit2MAreaPropertiesEdit_::SetNewZMFFormatAsDefault()
{
    for (auto* e : m_events)
        e->SetNewZMFFormatAsDefault();
}
void TMorlit2MAreaPropertiesEdit_::RestoreDefaultZMFEventCodes()
{
    for (auto* e : m_events)
        e->RestoreDefaultZMFEventCode();
}
void TMorlit2MAreaPropertiesEdit_::RestoreDefaultNewZMFEventCodes()
{
    for (auto* e : m_events)
        e->RestoreDefaultNewZMFEventCode();
}

// --- areas page ---

TMorlit2MAreasPropPage_::TMorlit2MAreasPropPage_(ISerialPortSelector_* selector, IModificationObserver_* observer)
    : TMorlit2MDeferredPage_(observer), m_selector(selector), m_observer(Observer())
{
    // Only the title, font and minimum size are set here; Make creates the child widgets.
    setWindowTitle(QStringLiteral("Области"));
    setFont(platform::ui::dialogFont(8));
    setMinimumSize(890, 620);
}

// Builds every widget of the page, then hands over any codes SetHEXCodes received earlier. Object
// names are the ids 1 to 16: check box 1, area boxes 2 and 15, groups 3, 5, 11 and 13, lists 4, 6,
// 12 and 14, buttons 7 to 10, master 16.
void TMorlit2MAreasPropPage_::Make()
{
    IModificationObserver_* observer = Observer();
    ISerialPortSelector_* selector = m_selector;
    const QFont pageFont = font();

    m_twoAreas = new QCheckBox(QStringLiteral("Разделение на 2 области"), this);
    m_twoAreas->setObjectName(QStringLiteral("1"));
    m_twoAreas->setGeometry(QRect(QPoint(8, 20), QPoint(232, 35)));
    m_twoAreas->setLayoutDirection(Qt::RightToLeft);
    m_areas[0] = new TMorlit2MAreaPropertiesEdit_(1, observer);
    m_areas[0]->Create(QStringLiteral("Область 1:"), QPoint(5, 48), this, 2);
    // The buttons must exist before the lists, because each list is constructed with a reference
    // to one: the zone lists get ids 7 and 8, the key lists 9 and 10. m_buttons[i] is id i + 7.
    for (int i = 0; i < 4; ++i)
        m_buttons[static_cast<std::size_t>(i)] = new TTransferButton_(this);

    // A QRect built from two points includes the bottom-right pixel, so 1 is taken off. From {216,
    // 113} to {419, 360} gives a box 203 wide and 247 high.
    const auto group = [this](const QString& title, QPoint from, QPoint to, int id) {
        auto* g = new QGroupBox(title, this);
        g->setGeometry(QRect(from, to - QPoint(1, 1)));
        g->setObjectName(QString::number(id));
        return g;
    };
    QGroupBox* zones1 = group(QStringLiteral("Шлейфы:"), {216, 113}, {419, 360}, 3);
    m_zoneLists[0] = new TListBox_(*m_buttons[0], this);
    m_zoneLists[0]->Create(QPoint(221, 133), this, 4);
    m_buttons[0]->Create(QStringLiteral(">>"), QPoint(430, 200), this, 7);
    m_area2Groups[0] = group(QStringLiteral("Шлейфы:"), {472, 113}, {675, 360}, 11);
    m_zoneLists[1] = new TListBox_(*m_buttons[1], this);
    m_zoneLists[1]->Create(QPoint(477, 133), this, 12);
    m_buttons[1]->Create(QStringLiteral("<<"), QPoint(430, 259), this, 8);
    QGroupBox* keys1 = group(QStringLiteral("TouchMemory-ключи:"), {216, 363}, {419, 610}, 5);
    m_keyLists[0] = new TMorlit2MTouchMemoryKeysListBox_(selector, observer, this, 1, *m_buttons[2], this);
    m_keyLists[0]->Create(QPoint(221, 381), this, 6);
    m_buttons[2]->Create(QStringLiteral(">>"), QPoint(430, 450), this, 9);
    m_area2Groups[1] = group(QStringLiteral("TouchMemory-ключи:"), {472, 363}, {675, 610}, 13);
    m_keyLists[1] = new TMorlit2MTouchMemoryKeysListBox_(selector, observer, this, 2, *m_buttons[3], this);
    m_keyLists[1]->Create(QPoint(477, 381), this, 14);
    m_buttons[3]->Create(QStringLiteral("<<"), QPoint(430, 509), this, 10);
    m_areas[1] = new TMorlit2MAreaPropertiesEdit_(2, observer);
    m_areas[1]->Create(QStringLiteral("Область 2:"), QPoint(468, 48), this, 15);
    m_master = new TMasterTouchMemoryKeyEdit_(selector, observer, this, this);
    m_master->move(543, 4);
    m_master->setObjectName(QStringLiteral("16"));

    // The lists and their groups sit over the halves of the area boxes that hold no edits.
    m_areas[1]->lower();
    m_areas[0]->lower();
    for (QWidget* w : {static_cast<QWidget*>(m_twoAreas), static_cast<QWidget*>(zones1),
                       static_cast<QWidget*>(m_area2Groups[0]), static_cast<QWidget*>(keys1),
                       static_cast<QWidget*>(m_area2Groups[1]), static_cast<QWidget*>(m_zoneLists[0]),
                       static_cast<QWidget*>(m_zoneLists[1]), static_cast<QWidget*>(m_keyLists[0]),
                       static_cast<QWidget*>(m_keyLists[1])})
        w->setFont(pageFont);
    for (QWidget* w : {static_cast<QWidget*>(m_zoneLists[0]), static_cast<QWidget*>(m_zoneLists[1]),
                       static_cast<QWidget*>(m_keyLists[0]), static_cast<QWidget*>(m_keyLists[1])})
        w->raise();
    // The buttons are raised after the lists, so they end on top of everything.
    for (auto* b : m_buttons) {
        b->setFont(pageFont);
        b->raise();
    }
    // The two << buttons move items into area 1, which always exists, so their destination is
    // always available. OnTwoAreasClicked switches the >> buttons (indices 0 and 2).
    m_buttons[1]->SetDestinationAvailableFlag(1);
    m_buttons[3]->SetDestinationAvailableFlag(1);

    connect(m_twoAreas, &QCheckBox::clicked, this, &TMorlit2MAreasPropPage_::OnTwoAreasClicked);
    // id is captured by value, so each click reaches Transfer with its own id from 7 to 10.
    for (int id = 7; id <= 10; ++id)
        connect(Button(id), &QPushButton::clicked, this, [this, id] { Transfer(id); });
    // Codes that arrived before the widgets existed move into the area edits now. The stash is
    // emptied so they are handed over only once.
    if (m_areaCodes) {
        auto codes = std::move(*m_areaCodes);
        m_areaCodes.reset();
        for (std::size_t a = 0; a < 2; ++a)
            m_areas[a]->SetHEXCodes(std::move(codes.objectNumbers[a]), std::move(codes.events[a]));
    }
    // Each key list and the master edit get their own table object, constructed from *m_keys.
    if (m_keys) {
        for (auto* list : m_keyLists)
            list->SetTouchMemoryKeysHEXCode(std::make_unique<TMorlit2MTouchMemoryKeysHEXCode_>(*m_keys));
        m_master->SetTouchMemoryKeysHEXCode(std::make_unique<TMorlit2MTouchMemoryKeysHEXCode_>(*m_keys));
    }
}

TMorlit2MAreasPropPage_::~TMorlit2MAreasPropPage_() = default;

// The page keeps the registers and the key table in every case. The area codes go straight to the
// edits once the page is made; before that they wait in m_areaCodes for Make.
void TMorlit2MAreasPropPage_::SetHEXCodes(
    std::array<std::unique_ptr<TMorlit2MObjectNumberHEXCode_>, 2> objectNumbers,
    std::array<std::array<std::unique_ptr<TMorlit2MEventHEXCode_>, 11>, 2> events,
    std::array<std::unique_ptr<TMorlit2MZoneConfigurationRegisterHEXCode_>, 4> registers,
    std::unique_ptr<TMorlit2MTouchMemoryKeysHEXCode_> keys)
{
    m_registers = std::move(registers);
    m_keys = std::move(keys);
    if (!IsMade()) {
        m_areaCodes = TAreaCodes_{std::move(objectNumbers), std::move(events)};
        return;
    }
    for (std::size_t a = 0; a < 2; ++a)
        m_areas[a]->SetHEXCodes(std::move(objectNumbers[a]), std::move(events[a]));
    // As in Make, each key list and the master get a new table object built from the new *m_keys.
    for (auto* list : m_keyLists)
        list->SetTouchMemoryKeysHEXCode(std::make_unique<TMorlit2MTouchMemoryKeysHEXCode_>(*m_keys));
    m_master->SetTouchMemoryKeysHEXCode(std::make_unique<TMorlit2MTouchMemoryKeysHEXCode_>(*m_keys));
}

// Order: the two object numbers, then 44 event names (2 areas by 11 events by code and frequency,
// such as "FirstAreaArmEventCode"), then the master key and the two-area flag, four zone areas,
// and finally the serial number and area of keys 1 to 6, 64 names in all.
QStringList TMorlit2MAreasPropPage_::ParameterNames() const
{
    const auto key = [](const auto& name) { return TParameterName_(name).text(); };
    QStringList names{key(NParameterKeys_::FirstAreaObjectNumber), key(NParameterKeys_::SecondAreaObjectNumber)};
    for (const char* area : {"FirstArea", "SecondArea"})
        for (const auto& event : kAreaEvents)
            for (const char* suffix : {"EventCode", "EventFrequency"})
                names << QLatin1String(area) + QLatin1String(event.name) + QLatin1String(suffix);
    names << key(NParameterKeys_::MasterTouchMemoryKeySerialNumber) << key(NParameterKeys_::SecondAreaUsingFlag);
    for (int zone = 1; zone <= 4; ++zone)
        names << Ordinal(zone) + QStringLiteral("ZoneArea");
    for (int n = 1; n <= 6; ++n)
        names << Ordinal(n) + QStringLiteral("TouchMemoryKeySerialNumber")
              << Ordinal(n) + QStringLiteral("TouchMemoryKeyArea");
    return names;
}

// True only when the stashed codes and the key table could be shown with no error and no change to
// the table. It can be true only while the area codes wait in m_areaCodes, which means before Make
// has taken them. Any exception gives false.
bool TMorlit2MAreasPropPage_::ReadsCleanly() const
{
    if (!m_keys || !m_areaCodes)
        return false;
    // steady(correct, v) is true when correct(correct(v)) equals correct(v), so a second
    // correction would not move the value again.
    const auto steady = [](long (*correct)(long), long v) { return correct(correct(v)) == correct(v); };
    try {
        for (std::size_t a = 0; a < 2; ++a) {
            const auto& number = m_areaCodes->objectNumbers[a];
            if (!number || !steady(&TObjectNumber_::Correct, number->GetObjectNumber()))
                return false;
            for (const auto& e : m_areaCodes->events[a]) {
                if (!e)
                    return false;
                // Frequency and code are read only for the exceptions they may throw.
                e->GetFrequency();
                e->GetCode();
            }
        }
        TMorlit2MTouchMemoryKeysHEXCode_& keys = *m_keys;
        // Slot 0 is the master key. Slots 1 to Slots - 1 are checked as RepresentNow checks them,
        // and an area is read only where the area bit is set.
        for (int n = 1; n < TMorlit2MTouchMemoryKeysHEXCode_::Slots; ++n) {
            keys.GetKeyText(n);
            if (keys.HasAreaBit(n))
                keys.GetKeyArea(n);
        }
        const bool twoAreas = keys.GetTwoAreasFlag();
        // A register outside area 1 while two-area mode is off is what RepresentNow reports as an
        // error.
        for (const auto& reg : m_registers)
            if (reg && reg->GetArea() != 1 && !twoAreas)
                return false;
        // Showing the mode writes it back, and a set without the page's names enters the master
        // key again: both must leave the table as it is.
        const std::uint8_t* table = keys.GetHEXCodeBytes();
        std::vector<std::uint8_t> copy(table, table + TMorlit2MTouchMemoryKeysHEXCode_::TableSize);
        // trial is built over the copy's bytes, and the final comparison checks those bytes
        // against the real table.
        TMorlit2MTouchMemoryKeysHEXCode_ trial(copy.data());
        trial.SetTwoAreasFlag(twoAreas);
        const QString master = keys.GetKeyText(0);
        // A non-empty result from SetKey is an area message, the same one LoadFromParamVault would
        // show.
        if (master != kEmptyKey && !trial.SetKey({master, 0, -1}).isEmpty())
            return false;
        return std::equal(copy.begin(), copy.end(), table);
    } catch (...) {
        return false;
    }
}

// Builds the page if needed, then makes the master edit and both key lists show the table's
// current keys.
void TMorlit2MAreasPropPage_::RefreshTouchMemoryKeys()
{
    EnsureMade();
    m_master->RefreshText();
    for (auto* list : m_keyLists)
        list->RefreshKeys();
}

void TMorlit2MAreasPropPage_::AddZone(int area, int zone)
{
    // The item text carries the zone number starting at 1, and the item data the register index
    // starting at 0. Zone 3 is stored with data 2, which FormMemoryMap uses to pick
    // m_registers[2].
    m_zoneLists[static_cast<std::size_t>(area - 1)]->AddItem(QStringLiteral("Шлейф %1").arg(zone), zone - 1);
}

// Buttons 7 and 9 move the selected zones or keys from area 1 to area 2; 8 and 10 move them back.
// Any other id returns without notifying.
void TMorlit2MAreasPropPage_::Transfer(int buttonId)
{
    EnsureMade();
    TListBox_* source = nullptr;
    TListBoxBase_* destination = nullptr;
    switch (buttonId) {
    case 7: source = m_zoneLists[0]; destination = m_zoneLists[1]; break;
    case 8: source = m_zoneLists[1]; destination = m_zoneLists[0]; break;
    case 9: source = m_keyLists[0]; destination = m_keyLists[1]; break;
    case 10: source = m_keyLists[1]; destination = m_keyLists[0]; break;
    default: return;
    }
    source->MoveSelected(*destination);
    destination->setFocus();
    if (m_observer)
        m_observer->NotifyModification();
}

// Applies the check box's current state, whether a user click or code set it. Checked enables all
// of area 2 and sets the table's two-area flag. Unchecked first moves every zone and key of area 2
// into area 1, and asks only when area 2 holds something. Cancel puts the check back and returns
// without notifying. A partially checked box changes nothing but still notifies.
void TMorlit2MAreasPropPage_::OnTwoAreasClicked()
{
    EnsureMade();
    const Qt::CheckState state = m_twoAreas->checkState();
    if (state == Qt::Checked) {
        m_areas[1]->setEnabled(true);
        m_buttons[0]->SetDestinationAvailableFlag(1);
        m_buttons[2]->SetDestinationAvailableFlag(1);
        for (auto* g : m_area2Groups)
            g->setEnabled(true);
        m_zoneLists[1]->setEnabled(true);
        m_keyLists[1]->setEnabled(true);
        if (m_keys) {
            try {
                // A conversion error from the flag write is dropped, so the widgets can change
                // while the table keeps its old flag.
                m_keys->SetTwoAreasFlag(true);
            } catch (const TError&) {
            }
        }
    } else if (state == Qt::Unchecked) {
        if ((m_zoneLists[1]->count() > 0 || m_keyLists[1]->count() > 0) &&
            platform::ui::messageBox(this,
                                     QStringLiteral("После отмены разделения на две области все шлейфы\nи "
                                                    "TouchMemory-ключи, относящиеся ко второй области\nбудут "
                                                    "перенесены в первую!!!"),
                                     QString(), Icon::Warning, Buttons::OkCancel) == Answer::Cancel) {
            m_twoAreas->setCheckState(Qt::Checked);
            return;
        }
        // After these moves the area 2 lists are empty. So when FormMemoryMap later finds the box
        // unchecked, every zone is in the list it writes as area 1.
        m_zoneLists[1]->MoveAll(*m_zoneLists[0]);
        m_keyLists[1]->MoveAll(*m_keyLists[0]);
        m_areas[1]->setEnabled(false);
        for (auto* g : m_area2Groups)
            g->setEnabled(false);
        m_zoneLists[1]->setEnabled(false);
        m_keyLists[1]->setEnabled(false);
        m_buttons[0]->SetDestinationAvailableFlag(0);
        m_buttons[2]->SetDestinationAvailableFlag(0);
        if (m_keys) {
            try {
                m_keys->SetTwoAreasFlag(false);
            } catch (const TError&) {
            }
        }
    }
    if (m_observer)
        m_observer->NotifyModification();
}

// Clears the key-change flag before Represent, so KeysChangedByRepresentation covers only a
// representation started after this call.
bool TMorlit2MAreasPropPage_::RepresentMemoryMap()
{
    m_keysChanged = false;
    return Represent();
}

// Fills every widget from the codes. A snapshot of the key bytes comes first, because the key
// loop, the two-area handling and OnTwoAreasClicked may all write to the table. m_keysChanged
// records whether the bytes differ at the end. Both areas are represented even if the first fails.
bool TMorlit2MAreasPropPage_::RepresentNow()
{
    if (!m_keys)
        return false;
    const std::uint8_t* keyBytes = m_keys->GetHEXCodeBytes();
    const std::vector<std::uint8_t> before(keyBytes, keyBytes + TMorlit2MTouchMemoryKeysHEXCode_::TableSize);
    bool result = m_areas[0]->RepresentMemoryMap();
    result = m_areas[1]->RepresentMemoryMap() && result;

    // Every key on its own: a slot whose checksum fails is cleared, an area bit the flags cannot
    // hold (area 2 without two-area mode, or for an empty slot) is cleared, so the key belongs to
    // area 1. Each kind of fault is reported once.
    QStringList faults;
    for (int n = 1; n < TMorlit2MTouchMemoryKeysHEXCode_::Slots; ++n) {
        try {
            m_keys->GetKeyText(n);
        } catch (const TError& e) {
            m_keys->ClearKey(n);
            if (!faults.contains(e.Message()))
                faults << e.Message();
        }
        if (!m_keys->HasAreaBit(n))
            continue;
        try {
            m_keys->GetKeyArea(n);
        } catch (const TError& e) {
            m_keys->ClearAreaBit(n);
            if (!faults.contains(e.Message()))
                faults << e.Message();
        }
    }
    for (const QString& fault : faults)
        ReadError(this, fault);
    if (!faults.isEmpty())
        result = false;

    // If the flag cannot be read the page assumes two areas, so zones stored for area 2 go to list
    // 2 without a second report.
    bool twoAreas = true;
    try {
        twoAreas = m_keys->GetTwoAreasFlag();
    } catch (const TError& e) {
        ReadError(this, e.Message());
        result = false;
    }
    for (auto* list : m_zoneLists)
        list->clear();
    for (int zone = 1; zone <= 4; ++zone) {
        const auto& reg = m_registers[static_cast<std::size_t>(zone - 1)];
        // A missing register, or one in area 1, puts the zone in list 1.
        if (!reg || reg->GetArea() == 1) {
            AddZone(1, zone);
            continue;
        }
        // Area 2 without two-area mode is reported, yet the zone still goes to list 2.
        // OnTwoAreasClicked below then finds the box unchecked and offers to move it to area 1.
        if (!twoAreas) {
            ReadError(this, QStringLiteral("Некорректное значение признака разделения на две области!!!"));
            result = false;
        }
        AddZone(2, zone);
    }
    for (auto* list : m_zoneLists)
        list->UpdateTransferButton();
    for (auto* list : m_keyLists)
        list->RefreshKeys();
    // setCheckState does not emit clicked, so OnTwoAreasClicked is called directly to apply the
    // state.
    m_twoAreas->setCheckState(twoAreas ? Qt::Checked : Qt::Unchecked);
    OnTwoAreasClicked();
    try {
        m_master->SetText(m_keys->GetKeyText(0));
    } catch (const TError& e) {
        ReadError(this, e.Message());
        result = false;
    }
    // Any difference from the snapshot sets the flag: a cleared slot or bit, a flag write, or keys
    // moved to area 1.
    m_keysChanged = !std::equal(before.begin(), before.end(), keyBytes);
    return result;
}

// Writes the areas first and stops at the first one that fails, before anything goes into the key
// table or the registers.
bool TMorlit2MAreasPropPage_::FormMemoryMap()
{
    EnsureMade();
    for (auto* area : m_areas)
        if (!area->FormMemoryMap())
            return false;
    if (!m_keys)
        return false;
    try {
        const Qt::CheckState state = m_twoAreas->checkState();
        // When unchecked, only the flag and then area 1 for list 1 are written. When partially
        // checked, the flag is left as it is.
        if (state == Qt::Unchecked) {
            m_keys->SetTwoAreasFlag(false);
        } else if (state == Qt::Checked) {
            m_keys->SetTwoAreasFlag(true);
            for (int i = 0; i < m_zoneLists[1]->count(); ++i)
                m_registers[static_cast<std::size_t>(m_zoneLists[1]->ItemData(i))]->SetArea(2);
        }
        for (int i = 0; i < m_zoneLists[0]->count(); ++i)
            m_registers[static_cast<std::size_t>(m_zoneLists[0]->ItemData(i))]->SetArea(1);
    } catch (const TError& e) {
        alarmpanels::ShowValueError(this, QStringLiteral("Ошибка записи карты памяти:\n"), e.Message());
        return false;
    }
    return true;
}

// Does nothing unless LoadConcernsPage accepts the set. The area edits load first. Then the master
// key, the two-area flag, the zone areas and keys 1 to 6 go into the widgets or the table. Last,
// RefreshTouchMemoryKeys and OnTwoAreasClicked bring the widgets in line, and the second of these
// may ask to move area 2's items to area 1.
void TMorlit2MAreasPropPage_::LoadFromParamVault(platform::com::IUnknown* set)
{
    if (!LoadConcernsPage(set))
        return;
    EnsureMade();
    for (auto* area : m_areas)
        area->LoadFromParamVault(set);
    // value starts empty and stays so unless ReadParameter fills it, so a name the set lacks reads
    // as no value.
    const auto read = [set](const QString& key) {
        std::optional<QString> value;
        alarmpanels::ReadParameter(set, TParameterName_(key), value);
        return value;
    };
    // The master key goes to the table as the set holds it, not through the 16-digit edit (which
    // would cut or pad it): like keys 1 to 6, any length but 16 is refused.
    const auto stored = read(NParameterKeys_::MasterTouchMemoryKeySerialNumber.toQString());
    // With no stored master key, the text already in the master edit is entered into the table
    // again.
    const QString master = stored ? *stored : m_master->GetText();
    if (m_keys && master != kEmptyKey) {
        try {
            // Slot 0 with area -1 is the master entry, as in ReadsCleanly. A non-empty return is a
            // message to show, not an exception.
            const QString areaError = m_keys->SetKey({master, 0, -1});
            if (!areaError.isEmpty())
                ShowText(this, areaError);
        } catch (const TError& e) {
            ShowText(this, e.Message());
        }
    }
    if (const auto flag = read(QStringLiteral("SecondAreaUsingFlag"))) {
        // Only the exact texts "False" and "True" act; any other value leaves the check box as it
        // is. "True" also sets the table's flag here, while "False" reaches the table only through
        // OnTwoAreasClicked at the end.
        if (*flag == QLatin1String("False")) {
            m_twoAreas->setCheckState(Qt::Unchecked);
        } else if (*flag == QLatin1String("True")) {
            m_twoAreas->setCheckState(Qt::Checked);
            if (m_keys) {
                try {
                    m_keys->SetTwoAreasFlag(true);
                } catch (const TError&) {
                }
            }
        }
    }
    for (int zone = 1; zone <= 4; ++zone) {
        const auto area = read(Ordinal(zone) + QStringLiteral("ZoneArea"));
        // Only a stored "2" moves a zone: it is taken out of list 1 and added to list 2 unless it
        // is already there. Other values leave both lists unchanged.
        if (!area || *area != QLatin1String("2"))
            continue;
        bool listed = false;
        for (int i = 0; i < m_zoneLists[1]->count(); ++i)
            listed = listed || m_zoneLists[1]->ItemData(i) == zone - 1;
        // List 1 is walked backwards, so removing an item does not shift the items still to be
        // checked.
        for (int i = m_zoneLists[0]->count() - 1; i >= 0; --i)
            if (m_zoneLists[0]->ItemData(i) == zone - 1)
                delete m_zoneLists[0]->takeItem(i);
        if (!listed)
            AddZone(2, zone);
    }
    // A key needs both a number and an area in the set. The area is 2 only for the text "2";
    // anything else becomes 1, so key 4 stored with "2" enters as SetKey({number, 4, 2}). An empty
    // key is not entered, and a warning is shown if it was meant for area 2.
    for (int n = 1; n <= 6 && m_keys; ++n) {
        const auto number = read(Ordinal(n) + QStringLiteral("TouchMemoryKeySerialNumber"));
        const auto area = read(Ordinal(n) + QStringLiteral("TouchMemoryKeyArea"));
        if (!number || !area)
            continue;
        if (*number == kEmptyKey) {
            if (*area == QLatin1String("2"))
                ShowText(this, QStringLiteral("Неопределённый TouchMemory-ключ во второй области!!!"));
            continue;
        }
        try {
            const QString areaError = m_keys->SetKey({*number, n, *area == QLatin1String("2") ? 2 : 1});
            if (!areaError.isEmpty())
                ShowText(this, areaError);
        } catch (const TError& e) {
            ShowText(this, e.Message());
        }
    }
    // The table changed above, so the lists and the master edit are refreshed before the check box
    // state is applied.
    RefreshTouchMemoryKeys();
    OnTwoAreasClicked();
}

// Every write is tried even after a failure, because each call comes before && saved.
bool TMorlit2MAreasPropPage_::SaveToParamVault(platform::com::IUnknown* set)
{
    EnsureMade();
    bool saved = true;
    for (auto* area : m_areas)
        saved = area->SaveToParamVault(set) && saved;
    saved = m_master->SaveToParamVault(set) && saved;
    // A partially checked box leaves the flag out of the set.
    if (m_twoAreas->checkState() != Qt::PartiallyChecked)
        saved = alarmpanels::WriteParameter(set, NParameterKeys_::SecondAreaUsingFlag,
                                            m_twoAreas->isChecked() ? QStringLiteral("True") : QStringLiteral("False")) &&
                saved;
    for (int area = 1; area <= 2; ++area) {
        TListBox_* list = m_zoneLists[static_cast<std::size_t>(area - 1)];
        // Each zone's area comes from the list that holds it: data 2 in list 2 writes "2" under
        // "ThirdZoneArea".
        for (int i = 0; i < list->count(); ++i)
            saved = alarmpanels::WriteParameter(set,
                                                TParameterName_(Ordinal(static_cast<int>(list->ItemData(i)) + 1) +
                                                                QStringLiteral("ZoneArea")),
                                                QString::number(area)) &&
                    saved;
    }
    if (!m_keys)
        return saved;
    // Serial numbers are written for all six slots, empty ones included; an area is written only
    // when the table reports 1 or 2.
    for (int n = 1; n <= 6; ++n) {
        saved = alarmpanels::WriteParameter(set, TParameterName_(Ordinal(n) + QStringLiteral("TouchMemoryKeySerialNumber")),
                                            m_keys->GetKeyText(n)) &&
                saved;
        const int area = m_keys->GetKeyArea(n);
        if (area == 1 || area == 2)
            saved = alarmpanels::WriteParameter(set, TParameterName_(Ordinal(n) + QStringLiteral("TouchMemoryKeyArea")),
                                                QString::number(area)) &&
                    saved;
    }
    return saved;
}

// The four format methods build the page first, then forward to both area edits.
void TMorlit2MAreasPropPage_::SetZMFFormatAsDefault()
{
    EnsureMade();
    for (auto* a : m_areas)
        a->SetZMFFormatAsDefault();
}
void TMorlit2MAreasPropPage_::SetNewZMFFormatAsDefault()
{
    EnsureMade();
    for (auto* a : m_areas)
        a->SetNewZMFFormatAsDefault();
}
void TMorlit2MAreasPropPage_::RestoreDefaultZMFEventCodes()
{
    EnsureMade();
    for (auto* a : m_areas)
        a->RestoreDefaultZMFEventCodes();
}
void TMorlit2MAreasPropPage_::RestoreDefaultNewZMFEventCodes()
{
    EnsureMade();
    for (auto* a : m_areas)
        a->RestoreDefaultNewZMFEventCodes();
}
