/*
 * Builds the zones page of the panel's property sheet and moves values between its widgets, the
 * image bytes and a parameter set. The page holds four zone edits and one arm/disarm block; each
 * zone edit holds four event-code edits plus criterion, delay, filter, initial-state and 24-hour
 * widgets, and each level forwards RepresentMemoryMap (image to widgets), FormMemoryMap (widgets
 * to image) and the vault load and save to the level below. The page is deferred: SetHEXCodes
 * parks the zone codes in m_zoneCodes until Make builds the widgets and hands them on, and
 * ReadsCleanly inspects the parked codes without building anything. Read and form failures are
 * shown to the user and reported as false.
 */
#include "morlit2mzones.h"

#include <QLabel>

#include "common/alarmpanels/parameters.h"
#include "common/alarmpanels/strings.h"
#include "common/alarmpanels/uisupport.h"
#include "platform/ui/fonts.h"

using TError = IHEXCode_::THEXCodeConversionError_;

namespace {

// Both helpers show a value error under a header naming the direction: reading the image into
// widgets, or forming the image from them.
void ReadError(QWidget* w, const QString& text)
{
    alarmpanels::ShowValueError(w, IDS_ReadMemoryMapErrorHeader, text);
}
void FormError(QWidget* w, const QString& text)
{
    alarmpanels::ShowValueError(w, IDS_FormMemoryMapErrorHeader, text);
}

// Plain function wrappers, so the correction rules can be handed to the edits and to ReadsCleanly
// as long (*)(long).
long CorrectFilter(long v)
{
    return TFilterHEXCode_::CorrectValue(v);
}
long CorrectDelay(long v)
{
    return TMorlit2MEntranceOrExitDelayHEXCode_::CorrectValue(v);
}

// QRect(from, to - (1, 1)) makes `to` an exclusive corner: {8, 23} to {80, 36} gives a 72 x 13
// label. The id becomes the object name in decimal.
QLabel* Label(platform::ui::GroupBox* box, const QString& text, QPoint from, QPoint to, int id)
{
    QLabel* label = box->place(new QLabel(text), QRect(from, to - QPoint(1, 1)));
    label->setObjectName(QString::number(id));
    return label;
}

// Prefixes of the parameter names, zone 1 first; SetParameterNames and ParameterNames must build
// the same names from them.
constexpr const char* kZoneOrdinals[4] = {"First", "Second", "Third", "Fourth"};

}  // namespace

// --- event-code edit ---

TMorlit2MEventCodeEdit_::TMorlit2MEventCodeEdit_(IModificationObserver_* observer, const TParameterName_& codeKey,
                                                 const TParameterName_& frequencyKey)
    : m_observer(observer), m_code(new TEventCodeEdit_(codeKey)), m_frequency(new TFrequencyComboBox_(frequencyKey))
{
}

TMorlit2MEventCodeEdit_::~TMorlit2MEventCodeEdit_() = default;

// Lays the box out at 203 x 47 with label, code edit and frequency box as children 1..3; returns
// false at the first child that fails to create, leaving the label in place.
bool TMorlit2MEventCodeEdit_::Create(const QString& caption, const QPoint& topLeft, QWidget* parent, int id)
{
    setTitle(caption);
    setParent(parent);
    setGeometry(QRect(topLeft, QSize(203, 47)));
    setObjectName(QString::number(id));
    m_label = Label(this, QStringLiteral("Код события:"), {8, 23}, {80, 36}, 1);
    if (!m_code->Create(QPoint(79, 18), this, 2) || !m_frequency->Create(QPoint(116, 19), this, 3))
        return false;
    for (QWidget* w : {static_cast<QWidget*>(m_code), static_cast<QWidget*>(m_frequency)})
        w->setFont(font());
    // Edits of the code reach the observer through the box's modified signal; the frequency box
    // reports only when the user picks an item.
    watch(m_code);
    connect(this, &platform::ui::GroupBox::modified, this, &TMorlit2MEventCodeEdit_::Notify);
    connect(m_frequency, &QComboBox::activated, this, &TMorlit2MEventCodeEdit_::Notify);
    show();
    return true;
}

void TMorlit2MEventCodeEdit_::Notify()
{
    if (m_observer)
        m_observer->NotifyModification();
}

void TMorlit2MEventCodeEdit_::SetParameterNames(const TParameterName_& codeKey, const TParameterName_& frequencyKey)
{
    m_code->SetParameterName(codeKey);
    m_frequency->SetParameterName(frequencyKey);
}

bool TMorlit2MEventCodeEdit_::RepresentMemoryMap()
{
    // Without a bound event code there is nothing to show. The frequency is read before the code,
    // so a failure there leaves the code edit unchanged.
    if (!m_hex)
        return false;
    try {
        m_frequency->SetFrequency(m_hex->GetFrequency());
        m_code->SetCode(m_hex->GetCode());
    } catch (const TError& e) {
        ReadError(this, e.Message());
        return false;
    }
    return true;
}

bool TMorlit2MEventCodeEdit_::FormMemoryMap()
{
    if (!m_hex)
        return false;
    try {
        // The code is written before the frequency; if the frequency throws, the new code has
        // already reached the image.
        m_hex->SetCode(m_code->GetCode());
        m_hex->SetFrequency(static_cast<unsigned char>(m_frequency->GetFrequency()));
    } catch (const TError& e) {
        FormError(this, e.Message());
        return false;
    }
    return true;
}

bool TMorlit2MEventCodeEdit_::LoadFromParamVault(platform::com::IUnknown* set)
{
    // Both loads run even when the first fails, because its result is kept before the second call.
    const bool code = m_code->LoadFromParamVault(set);
    return m_frequency->LoadFromParamVault(set) && code;
}

bool TMorlit2MEventCodeEdit_::SaveToParamVault(platform::com::IUnknown* set) const
{
    const bool code = m_code->SaveToParamVault(set);
    return m_frequency->SaveToParamVault(set) && code;
}

// --- zone edit ---

TMorlit2MZonePropertiesEdit_::TMorlit2MZonePropertiesEdit_(IModificationObserver_* observer)
    : m_observer(observer),
      m_initialState(new TInitialStateComboBox_),
      m_criterion(new TSmartPositiveByteValueEdit_(205, TParameterName_())),
      m_entrance(new TSmartIntegerValueEdit_(4, 213, &CorrectDelay)),
      m_exit(new TSmartIntegerValueEdit_(4, 211, &CorrectDelay)),
      m_filter(new TSmartIntegerValueEdit_(4, 212, &CorrectFilter))
{
    // The event edits share the zone's observer; SetObserver later replaces it in all of them.
    for (auto& e : m_events)
        e = new TMorlit2MEventCodeEdit_(observer);
}

TMorlit2MZonePropertiesEdit_::~TMorlit2MZonePropertiesEdit_() = default;

// Children get ids 1..16 in layout order; the function stops at the first widget that fails to
// create and returns false.
bool TMorlit2MZonePropertiesEdit_::Create(const QString& caption, const QPoint& topLeft, QWidget* parent, int id)
{
    setTitle(caption);
    setParent(parent);
    setGeometry(QRect(topLeft, QSize(218, 496)));
    setObjectName(QString::number(id));
    Label(this, QStringLiteral("Исходное состояние:"), {13, 18}, {126, 31}, 1);
    if (!m_initialState->Create(QPoint(124, 15), this, 2))
        return false;
    static const char16_t* const captions[4] = {u"Тревога:", u"Восстановление:", u"Блокировка:", u"Снятие блокировки:"};
    static const QPoint where[4] = {{7, 39}, {7, 96}, {7, 200}, {7, 257}};
    static const int ids[4] = {3, 4, 7, 8};
    Label(this, QStringLiteral("Критерий блокировки:"), {15, 176}, {139, 189}, 5);
    if (!m_criterion->Create(QPoint(165, 171), this, 6))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!m_events[static_cast<std::size_t>(i)]->Create(QString::fromUtf16(captions[i]), where[i], this, ids[i]))
            return false;
    // Lowering the delays box puts it beneath its siblings, so the checkbox, labels and edits
    // placed over its area, which are children of the zone box rather than of it, stay visible.
    auto* delays = place(new platform::ui::GroupBox(QStringLiteral("Задержки:")), QRect(QPoint(4, 333), QPoint(212, 438)));
    delays->setObjectName(QStringLiteral("9"));
    delays->lower();
    m_24hour = place(new QCheckBox(QStringLiteral("24-х часовой шлейф:")), QRect(QPoint(12, 349), QPoint(154, 368)));
    m_24hour->setObjectName(QStringLiteral("10"));
    // Right-to-left places the tick box after its caption.
    m_24hour->setLayoutDirection(Qt::RightToLeft);
    m_delayLabels[0] = Label(this, QStringLiteral("Время на вход (сек.):"), {12, 385}, {131, 398}, 11);
    m_delayLabels[1] = Label(this, QStringLiteral("Время на выход (сек.):"), {12, 417}, {131, 430}, 13);
    Label(this, QStringLiteral("Время фильтрации (сек.):"), {15, 471}, {150, 484}, 15);
    if (!m_entrance->Create(QPoint(168, 380), this, 12) || !m_exit->Create(QPoint(168, 412), this, 14) ||
        !m_filter->Create(QPoint(165, 466), this, 16))
        return false;
    for (QWidget* w : {static_cast<QWidget*>(m_initialState), static_cast<QWidget*>(m_criterion),
                       static_cast<QWidget*>(m_entrance), static_cast<QWidget*>(m_exit), static_cast<QWidget*>(m_filter)})
        w->setFont(font());
    for (QWidget* w : {static_cast<QWidget*>(m_criterion), static_cast<QWidget*>(m_entrance),
                       static_cast<QWidget*>(m_exit), static_cast<QWidget*>(m_filter)})
        watch(w);
    // A change of the 24-hour box goes through On24HourClicked so the delay widgets follow it; any
    // other watched child only notifies.
    connect(this, &platform::ui::GroupBox::childChanged, this,
            [this](QWidget* child, platform::ui::ChangeNotice, bool) {
                if (child == m_24hour)
                    On24HourClicked();
                else
                    Notify();
            });
    connect(m_initialState, &QComboBox::activated, this, &TMorlit2MZonePropertiesEdit_::Notify);
    show();
    return true;
}

void TMorlit2MZonePropertiesEdit_::Notify()
{
    if (m_observer)
        m_observer->NotifyModification();
}

// Checked disables the entrance and exit delays and their labels, unchecked enables them,
// partially checked leaves them as they are. It notifies on every call, including those from
// RepresentMemoryMap and LoadFromParamVault.
void TMorlit2MZonePropertiesEdit_::On24HourClicked()
{
    const Qt::CheckState state = m_24hour->checkState();
    if (state != Qt::PartiallyChecked) {
        const bool enable = state == Qt::Unchecked;
        for (QWidget* w : {static_cast<QWidget*>(m_delayLabels[0]), static_cast<QWidget*>(m_delayLabels[1]),
                           static_cast<QWidget*>(m_entrance), static_cast<QWidget*>(m_exit)})
            w->setEnabled(enable);
    }
    Notify();
}

void TMorlit2MZonePropertiesEdit_::SetParameterNames(const QString& prefix)
{
    // Each name is the prefix plus a fixed suffix, e.g. FirstZone and Filter give FirstZoneFilter.
    // The 24-hour name is kept as text because that flag is read and written directly through the
    // alarmpanels helpers.
    const auto key = [&](const char* suffix) { return TParameterName_(prefix + QLatin1String(suffix)); };
    m_initialState->SetParameterName(key("InitialState"));
    m_events[0]->SetParameterNames(key("AlarmEventCode"), key("AlarmEventFrequency"));
    m_events[1]->SetParameterNames(key("RetreatEventCode"), key("RetreatEventFrequency"));
    m_criterion->SetParameterName(key("VibrtinCriterio"));
    m_events[2]->SetParameterNames(key("VibrtinEventCode"), key("VibrtinEventFrequency"));
    m_events[3]->SetParameterNames(key("DevibrtinEventCode"), key("DevibrtinEventFrequency"));
    m_24hourKey = prefix + QLatin1String("24HourFlag");
    m_entrance->SetParameterName(key("EntranceDelay"));
    m_exit->SetParameterName(key("ExitDelay"));
    m_filter->SetParameterName(key("Filter"));
}

void TMorlit2MZonePropertiesEdit_::SetDefaultCodes(const std::array<QString, 8>& codes)
{
    // Codes come in pairs per event: event i takes codes[2i] and codes[2i + 1], so the blocking
    // event (i = 2) takes codes 4 and 5.
    for (std::size_t i = 0; i < 4; ++i)
        m_events[i]->SetDefaultCodes(codes[2 * i], codes[2 * i + 1]);
}

void TMorlit2MZonePropertiesEdit_::SetObserver(IModificationObserver_* observer)
{
    m_observer = observer;
    for (auto* e : m_events)
        e->SetObserver(observer);
}

// The criterion stays a raw pointer into the image; the other codes are owned by this edit, and
// each event code is passed on into its event edit.
void TMorlit2MZonePropertiesEdit_::SetHEXCodes(std::uint8_t* criterion,
                                               std::unique_ptr<TMorlit2MEntranceOrExitDelayHEXCode_> entrance,
                                               std::unique_ptr<TMorlit2MEntranceOrExitDelayHEXCode_> exit,
                                               std::unique_ptr<TFilterHEXCode_> filter,
                                               std::unique_ptr<TMorlit2MZoneConfigurationRegisterHEXCode_> reg,
                                               std::array<std::unique_ptr<TMorlit2MEventHEXCode_>, 4> events)
{
    m_criterionByte = criterion;
    m_entranceCode = std::move(entrance);
    m_exitCode = std::move(exit);
    m_filterCode = std::move(filter);
    m_register = std::move(reg);
    for (std::size_t i = 0; i < 4; ++i)
        m_events[i]->SetHEXCode(std::move(events[i]));
}

void TMorlit2MZonePropertiesEdit_::SetZMFFormatAsDefault()
{
    for (auto* e : m_events)
        e->SetZMFFormatAsDefault();
}
void TMorlit2MZonePropertiesEdit_::SetNewZMFFormatAsDefault()
{
    for (auto* e : m_events)
        e->SetNewZMFFormatAsDefault();
}
void TMorlit2MZonePropertiesEdit_::RestoreDefaultZMFEventCodes()
{
    for (auto* e : m_events)
        e->RestoreDefaultZMFEventCode();
}
void TMorlit2MZonePropertiesEdit_::RestoreDefaultNewZMFEventCodes()
{
    for (auto* e : m_events)
        e->RestoreDefaultNewZMFEventCode();
}

// Without a zone register no codes are bound. Every event edit is represented even after one
// fails, because the call comes before && result.
bool TMorlit2MZonePropertiesEdit_::RepresentMemoryMap()
{
    if (!m_register)
        return false;
    bool result = true;
    for (auto* e : m_events)
        result = e->RepresentMemoryMap() && result;
    m_criterion->setText(QString::number(*m_criterionByte));
    const std::pair<TSmartIntegerValueEdit_*, TDiscontinuousByteValueHEXCode_<5, 0>*> times[] = {
        {m_entrance, m_entranceCode.get()}, {m_exit, m_exitCode.get()}, {m_filter, m_filterCode.get()}};
    // Each timing is read on its own, so one bad value is reported and the others are still shown.
    for (const auto& [edit, code] : times) {
        try {
            edit->SetValue(code->GetValue());
        } catch (const TError& e) {
            ReadError(this, e.Message());
            result = false;
        }
    }
    m_initialState->SetInitialState(m_register->GetInitialState());
    // A flag of 1 checks the box and any other value clears it, so the image never yields the
    // partial state; On24HourClicked then sets the delay widgets to match.
    m_24hour->setCheckState(m_register->Get24HourFlag() == 1 ? Qt::Checked : Qt::Unchecked);
    On24HourClicked();
    // This register combination is reported after the widgets are filled, so the values still
    // appear.
    if (m_register->Get24HourFlag() && (m_register->GetEntranceDelayFlag() || m_register->GetExitDelayFlag())) {
        ReadError(this, QStringLiteral("Для 24-х часовой зоны не могут быть заданы задержки!!!"));
        result = false;
    }
    return result;
}

bool TMorlit2MZonePropertiesEdit_::FormMemoryMap()
{
    if (!m_register)
        return false;
    // Event edits form first, and the first failure stops the zone before any of its other bytes
    // change.
    for (auto* e : m_events)
        if (!e->FormMemoryMap())
            return false;
    try {
        const long criterion = m_criterion->GetValue();
        // The criterion's range is checked before anything in this block is written; later steps
        // write in order, so a throw from a delay leaves the filter and criterion already stored.
        if (criterion < 0 || criterion > 255)
            throw TError("Критерий блокировки должен принадлежать диапазону 0 - 255!!!");
        m_filterCode->SetValue(m_filter->GetValue());
        // Reading the filter back puts the value as the code now holds it into the edit.
        m_filter->SetValue(m_filterCode->GetValue());
        *m_criterionByte = static_cast<std::uint8_t>(criterion);
        m_entranceCode->SetValue(m_entrance->GetValue());
        // Each delay flag is set exactly when the stored delay reads back non-zero.
        m_register->SetEntranceDelayFlag(m_entranceCode->GetValue() != 0);
        m_exitCode->SetValue(m_exit->GetValue());
        m_register->SetExitDelayFlag(m_exitCode->GetValue() != 0);
        m_register->SetInitialState(m_initialState->GetInitialState());
        switch (m_24hour->checkState()) {
        case Qt::Unchecked:
            m_register->Set24HourFlag(0);
            break;
        case Qt::Checked:
            // A 24-hour zone clears both delay flags after they were set above, while the delay
            // bytes keep their values; a partially checked box leaves the register's 24-hour flag
            // as it was.
            m_register->Set24HourFlag(1);
            m_register->SetEntranceDelayFlag(0);
            m_register->SetExitDelayFlag(0);
            break;
        default:
            break;
        }
    } catch (const TError& e) {
        FormError(this, e.Message());
        return false;
    }
    return true;
}

void TMorlit2MZonePropertiesEdit_::LoadFromParamVault(platform::com::IUnknown* set)
{
    m_initialState->LoadFromParamVault(set);
    m_events[0]->LoadFromParamVault(set);
    m_events[1]->LoadFromParamVault(set);
    m_criterion->LoadFromParamVault(set);
    m_events[2]->LoadFromParamVault(set);
    m_events[3]->LoadFromParamVault(set);
    m_entrance->LoadFromParamVault(set);
    m_exit->LoadFromParamVault(set);
    m_filter->LoadFromParamVault(set);
    std::optional<QString> flag;
    // A missing or unreadable 24-hour entry leaves the box and the delay widgets as they were.
    if (!alarmpanels::ReadParameter(set, TParameterName_(m_24hourKey), flag) || !flag)
        return;
    // The stored text is "True" for an unchecked box and "False" for a checked one, the same
    // pairing SaveToParamVault writes, so a saved state reads back unchanged; any other text keeps
    // the box.
    if (*flag == QLatin1String("True"))
        m_24hour->setCheckState(Qt::Unchecked);
    else if (*flag == QLatin1String("False"))
        m_24hour->setCheckState(Qt::Checked);
    On24HourClicked();
}

bool TMorlit2MZonePropertiesEdit_::SaveToParamVault(platform::com::IUnknown* set) const
{
    // Every child is saved even after a failure, each result combined after its call.
    bool saved = m_initialState->SaveToParamVault(set);
    saved = m_events[0]->SaveToParamVault(set) && saved;
    saved = m_events[1]->SaveToParamVault(set) && saved;
    saved = m_criterion->SaveToParamVault(set) && saved;
    saved = m_events[2]->SaveToParamVault(set) && saved;
    saved = m_events[3]->SaveToParamVault(set) && saved;
    saved = m_entrance->SaveToParamVault(set) && saved;
    saved = m_exit->SaveToParamVault(set) && saved;
    saved = m_filter->SaveToParamVault(set) && saved;
    // A partially checked box is not written, leaving any stored entry in place.
    if (m_24hour->checkState() != Qt::PartiallyChecked)
        saved = alarmpanels::WriteParameter(set, TParameterName_(m_24hourKey),
                                            m_24hour->checkState() == Qt::Unchecked ? QStringLiteral("True")
                                                                                    : QStringLiteral("False")) &&
                saved;
    return saved;
}

// --- zones page ---

TMorlit2MZonesPropertyPage_::TMorlit2MZonesPropertyPage_(IModificationObserver_* observer)
    : TMorlit2MDeferredPage_(observer)
{
    setWindowTitle(QStringLiteral("Шлейфы"));
    setFont(platform::ui::dialogFont(8));
    setMinimumSize(900, 620);
}

// Builds the widgets on first need. Zones sit side by side at x = 10 + 220 z, so zone 4 starts at
// 670, with group ids 1..4; the arm/disarm box takes id 5.
void TMorlit2MZonesPropertyPage_::Make()
{
    IModificationObserver_* observer = Observer();
    m_armFilter = new TSmartIntegerValueEdit_(4, 212, NParameterKeys_::ArmDisarmZoneFilter, &CorrectFilter);
    m_armCriterion = new TSmartPositiveByteValueEdit_(205, NParameterKeys_::ArmDisarmZoneVibrtinCriterio);
    static const char* const alarm[4][2] = {{"AI", "AA"}, {"AJ", "AB"}, {"AK", "AC"}, {"AL", "AD"}};
    static const char* const restore[4] = {"DS", "DT", "DU", "DV"};
    for (int z = 0; z < 4; ++z) {
        auto* zone = new TMorlit2MZonePropertiesEdit_(observer);
        m_zones[static_cast<std::size_t>(z)] = zone;
        zone->SetParameterNames(QLatin1String(kZoneOrdinals[z]) + QLatin1String("Zone"));
        // Default codes per zone: alarm takes the zone's pair from alarm, restore takes RY and the
        // zone's restore entry, blocking RQ and SA, unblocking RR and SB.
        zone->SetDefaultCodes({QLatin1String(alarm[z][0]), QLatin1String(alarm[z][1]), QStringLiteral("RY"),
                               QLatin1String(restore[z]), QStringLiteral("RQ"), QStringLiteral("SA"),
                               QStringLiteral("RR"), QStringLiteral("SB")});
        zone->SetObserver(observer);
        zone->Create(QStringLiteral("Шлейф %1:").arg(z + 1), QPoint(10 + 220 * z, 10), this, z + 1);
    }
    auto* arm = new platform::ui::GroupBox(QStringLiteral("Шлейф постановки/снятия:"),
                                           QRect(QPoint(10, 530), QPoint(227, 607)), this);
    arm->setObjectName(QStringLiteral("5"));
    // Arm/disarm positions are given in page coordinates and shifted by o into the box, e.g. the
    // criterion label at (25, 551) lands at (15, 21).
    const QPoint o(10, 530);
    arm->place(new QLabel(QStringLiteral("Критерий блокировки:")), QRect(QPoint(25, 551) - o, QPoint(164, 563) - o))
        ->setObjectName(QStringLiteral("6"));
    m_armCriterion->Create(QPoint(175, 546) - o, arm, 7);
    arm->place(new QLabel(QStringLiteral("Время фильтрации (сек.):")), QRect(QPoint(25, 583) - o, QPoint(164, 595) - o))
        ->setObjectName(QStringLiteral("8"));
    m_armFilter->Create(QPoint(175, 578) - o, arm, 9);
    for (QWidget* w : {static_cast<QWidget*>(m_armCriterion), static_cast<QWidget*>(m_armFilter)}) {
        w->setFont(arm->font());
        arm->watch(w);
    }
    connect(arm, &platform::ui::GroupBox::modified, this, [observer] { observer->NotifyModification(); });
    // Codes parked by SetHEXCodes before the page existed are handed to the zones now; m_zoneCodes
    // is reset so they are handed on only once.
    if (m_zoneCodes) {
        auto zones = std::move(*m_zoneCodes);
        m_zoneCodes.reset();
        for (std::size_t z = 0; z < 4; ++z) {
            auto& c = zones[z];
            m_zones[z]->SetHEXCodes(c.criterion, std::move(c.entrance), std::move(c.exit), std::move(c.filter),
                                    std::move(c.reg), std::move(c.events));
        }
    }
}

TMorlit2MZonesPropertyPage_::~TMorlit2MZonesPropertyPage_() = default;

void TMorlit2MZonesPropertyPage_::SetHEXCodes(std::array<TMorlit2MZoneHEXCodes_, 4> zones,
                                              std::unique_ptr<TFilterHEXCode_> armDisarmFilter,
                                              std::uint8_t* armDisarmCriterion)
{
    // The arm/disarm codes are kept at once, made or not; the zone codes are parked while the page
    // is unmade and passed straight on otherwise.
    m_armFilterCode = std::move(armDisarmFilter);
    m_armCriterionByte = armDisarmCriterion;
    if (!IsMade()) {
        m_zoneCodes = std::move(zones);
        return;
    }
    for (std::size_t z = 0; z < 4; ++z) {
        auto& c = zones[z];
        m_zones[z]->SetHEXCodes(c.criterion, std::move(c.entrance), std::move(c.exit), std::move(c.filter),
                                std::move(c.reg), std::move(c.events));
    }
}

QStringList TMorlit2MZonesPropertyPage_::ParameterNames() const
{
    // Must match SetParameterNames and the arm/disarm keys: 14 suffixes for each of 4 zones plus 2
    // names, 58 in all.
    static const char* const suffixes[] = {
        "InitialState",       "AlarmEventCode",          "AlarmEventFrequency", "RetreatEventCode",
        "RetreatEventFrequency", "VibrtinCriterio",      "VibrtinEventCode",    "VibrtinEventFrequency",
        "DevibrtinEventCode", "DevibrtinEventFrequency", "24HourFlag",          "EntranceDelay",
        "ExitDelay",          "Filter"};
    QStringList names;
    for (const char* ordinal : kZoneOrdinals)
        for (const char* suffix : suffixes)
            names << QLatin1String(ordinal) + QLatin1String("Zone") + QLatin1String(suffix);
    names << TParameterName_(NParameterKeys_::ArmDisarmZoneFilter).text()
          << TParameterName_(NParameterKeys_::ArmDisarmZoneVibrtinCriterio).text();
    return names;
}

bool TMorlit2MZonesPropertyPage_::ReadsCleanly() const
{
    // Works only on parked codes: once Make has passed them on, m_zoneCodes is empty and this
    // answers false.
    if (!m_armFilterCode || !m_armCriterionByte || !m_zoneCodes)
        return false;
    // positive holds when a byte is already its own correction; steady holds when correcting the
    // value again changes nothing.
    const auto positive = [](std::uint8_t b) { return TSmartPositiveByteValueEdit_::CorrectPositiveByte(b) == b; };
    const auto steady = [](long (*correct)(long), long v) { return correct(correct(v)) == correct(v); };
    try {
        if (!positive(*m_armCriterionByte) || !steady(&CorrectFilter, m_armFilterCode->GetValue()))
            return false;
        for (const auto& z : *m_zoneCodes) {
            if (!z.criterion || !z.entrance || !z.exit || !z.filter || !z.reg || !positive(*z.criterion))
                return false;
            for (const auto& e : z.events) {
                if (!e)
                    return false;
                // These getters run only for their throws, which the catch below turns into false.
                e->GetFrequency();
                e->GetCode();
            }
            if (!steady(&CorrectDelay, z.entrance->GetValue()) || !steady(&CorrectDelay, z.exit->GetValue()) ||
                !steady(&CorrectFilter, z.filter->GetValue()))
                return false;
            z.reg->GetInitialState();
            // The 24-hour and delay-flag combination that RepresentMemoryMap reports counts as
            // unclean here too.
            if (z.reg->Get24HourFlag() && (z.reg->GetEntranceDelayFlag() || z.reg->GetExitDelayFlag()))
                return false;
        }
    } catch (...) {
        return false;
    }
    return true;
}

void TMorlit2MZonesPropertyPage_::SetZMFFormatAsDefault()
{
    EnsureMade();
    for (auto* z : m_zones)
        z->SetZMFFormatAsDefault();
}
void TMorlit2MZonesPropertyPage_::SetNewZMFFormatAsDefault()
{
    EnsureMade();
    for (auto* z : m_zones)
        z->SetNewZMFFormatAsDefault();
}
void TMorlit2MZonesPropertyPage_::RestoreDefaultZMFEventCodes()
{
    EnsureMade();
    for (auto* z : m_zones)
        z->RestoreDefaultZMFEventCodes();
}
void TMorlit2MZonesPropertyPage_::RestoreDefaultNewZMFEventCodes()
{
    EnsureMade();
    for (auto* z : m_zones)
        z->RestoreDefaultNewZMFEventCodes();
}

bool TMorlit2MZonesPropertyPage_::RepresentNow()
{
    // Without arm/disarm codes nothing is bound yet. Every zone is represented even after one
    // fails.
    if (!m_armFilterCode)
        return false;
    bool result = true;
    m_armCriterion->setText(QString::number(*m_armCriterionByte));
    try {
        m_armFilter->SetValue(m_armFilterCode->GetValue());
    } catch (const TError& e) {
        ReadError(this, e.Message());
        result = false;
    }
    for (auto* z : m_zones)
        result = z->RepresentMemoryMap() && result;
    return result;
}

bool TMorlit2MZonesPropertyPage_::FormMemoryMap()
{
    // Widgets are built first so there is something to read. The arm/disarm values are written
    // before the zones, and a failing zone stops the rest, leaving earlier zones written.
    EnsureMade();
    if (!m_armFilterCode)
        return false;
    try {
        const long criterion = m_armCriterion->GetValue();
        // Unlike a zone criterion, which accepts 0, the arm/disarm criterion must be 1 to 255.
        if (criterion < 1 || criterion > 255)
            throw TError("Критерий блокировки должен принадлежать диапазону 1-255!!!");
        m_armFilterCode->SetValue(m_armFilter->GetValue());
        m_armFilter->SetValue(m_armFilterCode->GetValue());
        *m_armCriterionByte = static_cast<std::uint8_t>(criterion);
    } catch (const TError& e) {
        FormError(this, e.Message());
        return false;
    }
    for (auto* z : m_zones)
        if (!z->FormMemoryMap())
            return false;
    return true;
}

void TMorlit2MZonesPropertyPage_::LoadFromParamVault(platform::com::IUnknown* set)
{
    // A set that LoadConcernsPage rejects leaves the page unbuilt and untouched.
    if (!LoadConcernsPage(set))
        return;
    EnsureMade();
    for (auto* z : m_zones)
        z->LoadFromParamVault(set);
    m_armFilter->LoadFromParamVault(set);
    m_armCriterion->LoadFromParamVault(set);
}

bool TMorlit2MZonesPropertyPage_::SaveToParamVault(platform::com::IUnknown* set) const
{
    // Builds the widgets if needed; every zone is saved even after one fails.
    EnsureMade();
    bool saved = true;
    for (auto* z : m_zones)
        saved = z->SaveToParamVault(set) && saved;
    saved = m_armFilter->SaveToParamVault(set) && saved;
    return m_armCriterion->SaveToParamVault(set) && saved;
}
