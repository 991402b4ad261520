/*
 * TGsmFieldGroup_ is a group box that builds one row per field: a text, integer or check edit. It
 * keeps each row in per-field-index arrays and records the field in m_rows in the order it was
 * added. Every operation walks m_rows through ForEachEdit, which hands the callback the edit's
 * concrete type. Forming and saving both collect the values, pass them with the enabled and hidden
 * states to a gsm model check, and put back any corrections. They then either refuse with a
 * message and focus, or write. CGprsPropertiesEdit and CVoicePropertiesEdit supply layout and
 * check, while CTransmitModeEdit handles the mode combo and optional SIM switch interval, telling
 * its parent of mode changes.
 */
#include "components/gsm/gsmgroups.h"

#include <type_traits>

#include <QComboBox>
#include <QFrame>
#include <QLabel>

#include "components/gsm/gsmctrlsupport.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/windowmessage.h"

using gsm::EGsmField_;
using F = gsm::EGsmField_;

// --- TGsmFieldGroup_ ---

TGsmFieldGroup_::TGsmFieldGroup_(IModificationObserver_& observer, gsm::EGsmModel_ model, gsm::ESim_ sim,
                                 const QString& caption, const QString& messageCaption)
    : platform::ui::GroupBox(caption), TModifiableBase_(observer), m_model(model), m_sim(sim),
      m_messageCaption(messageCaption)
{
    // Edits inside the group emit the box's modified signal, which becomes Modify for the
    // observer.
    connect(this, &platform::ui::GroupBox::modified, this, [this] { Modify(); });
}

QLabel* TGsmFieldGroup_::AddLabel(const QString& text, int id, QRect rect)
{
    auto* label = place(new QLabel(text), rect);
    label->setObjectName(QString::number(id));
    // Only labels taller than one 15-pixel line wrap. For example, the 30-high SessionInterval
    // label wraps, while the 15-high ones do not.
    label->setWordWrap(rect.height() > 15);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void TGsmFieldGroup_::AddLine(int id, QRect rect)
{
    auto* line = place(new QFrame, rect);
    line->setObjectName(QString::number(id));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
}

void TGsmFieldGroup_::AddText(EGsmField_ field, int labelId, QRect label, int editId, QRect edit)
{
    const auto& f = gsm::Field(field);
    // ObjectNumber gets the hexadecimal subclass. Other texts are zero-terminated only when their
    // encoding is ZeroText.
    CPindrelGsmTextEdit* e = field == F::ObjectNumber
                                 ? new CPindrelGsmObjectNumber(gsm::Key(field, m_sim))
                                 : new CPindrelGsmTextEdit(gsm::Key(field, m_sim), f.encoding == gsm::EGsmEncoding_::ZeroText,
                                                           gsm::KeepsLoadedText(field));
    // The text edit's own LinkToMemoryMap sets the limit again from the field width once the group
    // is linked.
    e->SetCharLimit(gsm::CharLimit(m_model, m_sim, field));
    place(e, edit)->setObjectName(QString::number(editId));
    m_labels[gsm::Index(field)] = AddLabel(gsm::ToQString(f.label), labelId, label);
    m_texts[gsm::Index(field)] = e;
    m_edits[gsm::Index(field)] = e;
    // m_rows order is the order of Add calls. Linking, saving and the first refusal all follow
    // that layout order.
    m_rows.push_back(field);
}

void TGsmFieldGroup_::AddNumber(EGsmField_ field, int labelId, QRect label, int editId, QRect edit)
{
    auto* e = new CPindrelGmsIntegerEdit(gsm::CharLimit(m_model, m_sim, field), gsm::Key(field, m_sim));
    e->Create(edit, this, editId);
    placeWidget(e, edit);
    m_labels[gsm::Index(field)] = AddLabel(gsm::ToQString(gsm::Field(field).label), labelId, label);
    m_numbers[gsm::Index(field)] = e;
    m_edits[gsm::Index(field)] = e;
    m_rows.push_back(field);
}

void TGsmFieldGroup_::AddCheck(EGsmField_ field, int editId, QRect edit)
{
    auto* e = place(new CPindrelGsmCheckBox(gsm::Key(field, m_sim)), edit);
    e->setText(gsm::ToQString(gsm::Field(field).label));
    e->setObjectName(QString::number(editId));
    m_checks[gsm::Index(field)] = e;
    m_edits[gsm::Index(field)] = e;
    m_rows.push_back(field);
}

void TGsmFieldGroup_::EnableEdit(EGsmField_ field, bool enabled)
{
    // A field this group never added has a null slot, so enabling it does nothing.
    if (QWidget* e = m_edits[gsm::Index(field)])
        e->setEnabled(enabled);
}

template <class Fn>
void TGsmFieldGroup_::ForEachEdit(Fn&& fn) const
{
    // Each row fills exactly one of the three typed arrays. The generic callback is therefore
    // instantiated once for each edit type.
    for (const F f : m_rows) {
        const auto i = gsm::Index(f);
        if (m_texts[i])
            fn(f, m_texts[i]);
        else if (m_numbers[i])
            fn(f, m_numbers[i]);
        else if (m_checks[i])
            fn(f, m_checks[i]);
    }
}

void TGsmFieldGroup_::LinkToMemoryMap(std::span<std::uint8_t> block)
{
    // Each edit gets its field's offset and width inside this SIM's block.
    ForEachEdit([block](F f, auto* e) { e->LinkToMemoryMap(block.subspan(gsm::Field(f).offset, gsm::Field(f).width)); });
}

bool TGsmFieldGroup_::RepresentMemoryMap()
{
    bool ok = true;
    // The call comes before the AND, so every edit is represented even after one fails.
    ForEachEdit([&ok](F, auto* e) { ok = e->RepresentMemoryMap() && ok; });
    return ok;
}

void TGsmFieldGroup_::LoadFromParamVault(IParamVault_& set)
{
    ForEachEdit([&set](F, auto* e) { e->LoadFromParamVault(set); });
}

bool TGsmFieldGroup_::SaveToParamVault(IParamVault_& set)
{
    // A hidden field the installer cannot mend is corrected as for the image, never refused; a
    // telephone that would not read back as shown is refused.
    gsm::TGsmSimValues_ values;
    Collect(values);
    const gsm::TGsmCheckResult_ checked = gsm::CheckForParamSet(m_model, values, States());
    // Corrections are shown even when the check then refuses, so the user sees the corrected texts
    // next to the message.
    PutCorrected(checked.corrected, values);
    if (!checked.accepted)
        return Refuse(checked.focus, checked.message);
    bool saved = true;
    ForEachEdit([&](F f, auto* e) {
        // After the first refusal saved is false and the remaining edits are skipped. Only one
        // message is shown, for the first refused field in row order.
        if (!saved || e->SaveToParamVault(set))
            return;
        QString text;
        // Check boxes have no text, so their refusal message gets an empty one.
        if constexpr (!std::is_same_v<std::remove_pointer_t<decltype(e)>, CPindrelGsmCheckBox>)
            text = e->text();
        const QString message = gsm::RefusedValueMessage(f, text);
        saved = Refuse(f, States().Disabled(f) ? gsm::DisabledFieldMessage(m_model, f, message) : message);
    });
    if (saved)
        PutCorrected(gsm::ShowTextsAsWritten(values, m_rows), values);
    return saved;
}

void TGsmFieldGroup_::Collect(gsm::TGsmSimValues_& values) const
{
    ForEachEdit([&values](F f, auto* e) {
        using Edit = std::remove_pointer_t<decltype(e)>;
        if constexpr (std::is_base_of_v<CPindrelGsmTextEdit, Edit>) {
            values.Text(f) = e->text();
            // Only text edits report whether they are as loaded. Numbers and checks carry just
            // their values.
            values.asLoaded[gsm::Index(f)] = e->AsLoaded();
        }
        else if constexpr (std::is_same_v<Edit, CPindrelGmsIntegerEdit>)
            values.Number(f) = e->GetValue();
        else
            values.Number(f) = e->isChecked() ? 1 : 0;
    });
}

gsm::TGsmFieldStates_ TGsmFieldGroup_::States() const
{
    gsm::TGsmFieldStates_ states;
    for (const F f : m_rows) {
        const QWidget* e = m_edits[gsm::Index(f)];
        // Every field in m_rows got an edit from its Add call, so e is never null here.
        states.enabled[gsm::Index(f)] = e->isEnabled();
        // A field counts as hidden only when it was explicitly hidden, as the SIM2 subscriber
        // number is.
        states.hidden[gsm::Index(f)] = e->isHidden() && e->testAttribute(Qt::WA_WState_ExplicitShowHide);
    }
    return states;
}

void TGsmFieldGroup_::Put(EGsmField_ f, const gsm::TGsmSimValues_& values)
{
    const auto i = gsm::Index(f);
    // Check boxes are never put back; a correction to one would not show.
    if (m_texts[i])
        m_texts[i]->setText(values.Text(f));
    else if (m_numbers[i])
        m_numbers[i]->SetValue(values.Number(f));
}

void TGsmFieldGroup_::PutCorrected(const gsm::TGsmFieldSet_& corrected, const gsm::TGsmSimValues_& values)
{
    for (const F f : m_rows)
        if (corrected[gsm::Index(f)])
            Put(f, values);
}

bool TGsmFieldGroup_::Refuse(F field, const QString& message)
{
    platform::ui::messageBox(this, message, m_messageCaption, platform::ui::Icon::Error, platform::ui::Buttons::Ok);
    // The field may have no edit in this group, so focusing is skipped then.
    if (QWidget* e = m_edits[gsm::Index(field)])
        e->setFocus();
    return false;
}

void TGsmFieldGroup_::Form()
{
    // The edits' return values are ignored; the check before this has already accepted the values.
    ForEachEdit([](F, auto* e) { e->FormMemoryMap(); });
}

template <class Check>
bool TGsmFieldGroup_::CheckAndForm(Check check)
{
    gsm::TGsmSimValues_ values;
    Collect(values);
    // The check may rewrite values, and the rows it marks as corrected are shown next.
    const gsm::TGsmCheckResult_ result = check(values, States());
    PutCorrected(result.corrected, values);
    if (!result.accepted)
        return Refuse(result.focus, result.message);
    Form();
    return true;
}

// --- CGprsPropertiesEdit ---

CGprsPropertiesEdit::CGprsPropertiesEdit(IModificationObserver_& observer, gsm::EGsmModel_ model, gsm::ESim_ sim)
    : TGsmFieldGroup_(observer, model, sim, QStringLiteral("GPRS"), QString())
{
    // Texts are 122 wide at x 193, and numbers 60 wide at x 255, so both end at 315.
    const auto text = [](int y) { return QRect(193, y, 122, 23); };
    const auto number = [](int y) { return QRect(255, y, 60, 23); };
    const auto label = [](int y, int width = 183) { return QRect(7, y, width, 15); };
    AddText(F::Apn, 301, label(20), 302, text(16));
    AddText(F::Login, 303, label(47), 304, text(43));
    AddText(F::Password, 305, label(74), 306, text(70));
    // The password is echoed masked.
    static_cast<QLineEdit*>(Edit(F::Password))->setEchoMode(QLineEdit::Password);
    // When the DNS row exists, s shifts every row below it down by one 27-pixel row. For example,
    // the session interval label moves from y 101 to 128.
    int s = 0;
    if (gsm::HasField(model, F::DnsAddress)) {
        AddText(F::DnsAddress, 307, label(101), 308, text(97));
        s = 27;
    }
    AddNumber(F::SessionInterval, 309, QRect(7, 101 + s, 245, 30), 310, number(104 + s));
    AddLabel(QStringLiteral("Передача в Orvenna"), 315, QRect(7, 143 + s, 120, 15));
    AddLine(316, QRect(128, 151 + s, 190, 2));
    AddText(F::ServerHost, 317, label(164 + s), 318, text(160 + s));
    AddText(F::ServerPort, 319, label(191 + s, 245), 320, number(187 + s));
    // The port is a text field that accepts digits only.
    static_cast<TGsmLineEdit_*>(Edit(F::ServerPort))->SetDigitsOnly(true);
    AddNumber(F::AckInterval, 321, label(218 + s, 245), 322, number(214 + s));
    AddNumber(F::SendRetry, 323, label(245 + s, 245), 324, number(241 + s));
    AddNumber(F::TestInterval, 325, label(272 + s, 245), 326, number(268 + s));
    AddText(F::ObjectNumber, 327, label(299 + s, 245), 328, number(297 + s));
    // The subscriber number is the transmitter's: shown on SIM1 only.
    if (gsm::ModelInfo(model).simCount == 2 && sim == gsm::ESim_::Sim2) {
        // Explicit hiding makes States report both as hidden to the checks.
        Label(F::ObjectNumber)->hide();
        Edit(F::ObjectNumber)->hide();
    }
}

bool CGprsPropertiesEdit::FormMemoryMap()
{
    return CheckAndForm(
        [this](gsm::TGsmSimValues_& v, const gsm::TGsmFieldStates_& s) { return gsm::CheckGprs(Model(), v, s); });
}

void CGprsPropertiesEdit::EnableControls(bool enabled)
{
    // GprsRows may name fields this group lacks, and EnableEdit skips those.
    for (const F f : gsm::GprsRows())
        EnableEdit(f, enabled);
}

// --- CVoicePropertiesEdit ---

CVoicePropertiesEdit::CVoicePropertiesEdit(IModificationObserver_& observer, gsm::EGsmModel_ model, gsm::ESim_ sim)
    : TGsmFieldGroup_(observer, model, sim, gsm::ToQString(gsm::ModelInfo(model).voiceCaption),
                      gsm::ToQString(gsm::ModelInfo(model).tag))
{
    // The four phones form a 2×2 grid: labels at x 7 and 165, edits at x 65 and 223, rows at y 16
    // and 43.
    AddText(F::Phone1, 341, QRect(7, 20, 60, 15), 342, QRect(65, 16, 92, 23));
    AddText(F::Phone2, 343, QRect(165, 20, 60, 15), 344, QRect(223, 16, 92, 23));
    AddText(F::Phone3, 345, QRect(7, 47, 60, 15), 346, QRect(65, 43, 92, 23));
    AddText(F::Phone4, 347, QRect(165, 47, 60, 15), 348, QRect(223, 43, 92, 23));
    AddCheck(F::MoveSuccessNumber, 349, QRect(7, 74, 250, 30));
    const auto label = [](int y) { return QRect(7, y, 245, 15); };
    const auto number = [](int y) { return QRect(255, y, 60, 23); };
    AddNumber(F::RingCount, 350, label(116), 351, number(112));
    AddNumber(F::RingInterval, 352, label(143), 353, number(139));
    AddLabel(QStringLiteral("Передача на ЦС"), 354, QRect(7, 171, 120, 15));
    AddLine(355, QRect(98, 178, 220, 2));
    AddNumber(F::HandshakeInterval, 356, label(191), 357, number(187));
    AddNumber(F::KissOffInterval, 358, label(218), 359, number(214));
    AddNumber(F::NoKissOffRetry, 360, label(245), 361, number(241));
    if (gsm::HasField(model, F::CsdAckInterval))
        AddNumber(F::CsdAckInterval, 362, label(272), 363, number(268));
}

bool CVoicePropertiesEdit::FormMemoryMap()
{
    return CheckAndForm(
        [this](gsm::TGsmSimValues_& v, const gsm::TGsmFieldStates_& s) { return gsm::CheckVoice(Model(), v, s); });
}

// --- CTransmitModeEdit ---

CTransmitModeEdit::CTransmitModeEdit(IModificationObserver_& observer, gsm::EGsmModel_ model, gsm::ESim_ sim)
    : platform::ui::GroupBox(QStringLiteral("Канал передачи")), TModifiableBase_(observer), m_model(model), m_sim(sim)
{
    const auto& info = gsm::ModelInfo(model);
    m_combo = place(new QComboBox, QRect(7, 16, 310, 21));
    m_combo->setObjectName(QStringLiteral("332"));
    // Each item carries its mode as data, so GetMode reads the data, not the index.
    for (const int mode : info.modes)
        m_combo->addItem(gsm::ModeText(mode), mode);
    m_combo->setMaxVisibleItems(static_cast<int>(info.modes.size()));
    // activated fires only on a user choice, so programmatic SetMode notifies the parent itself.
    connect(m_combo, &QComboBox::activated, this, [this] {
        Modify();
        SendModeChanged();
    });
    if (info.hasSimSwitch) {
        auto* label = place(new QLabel(gsm::ToQString(gsm::Field(F::SimSwitchInterval).label)), QRect(7, 40, 220, 30));
        label->setObjectName(QStringLiteral("333"));
        label->setWordWrap(true);
        m_switch = new CPindrelGmsIntegerEdit(gsm::CharLimit(model, sim, F::SimSwitchInterval),
                                              gsm::Key(F::SimSwitchInterval, sim));
        m_switch->Create(QRect(255, 42, 60, 23), this, 334);
        placeWidget(m_switch, QRect(255, 42, 60, 23));
        // A text change of the interval is a change of the group.
        connect(this, &platform::ui::GroupBox::modified, this, [this] {
            Modify();
            SendModeChanged();
        });
    }
}

void CTransmitModeEdit::SendModeChanged()
{
    // The current mode goes to the parent as the message's first parameter.
    platform::ui::sendMessage(parentWidget(), WM_TRANSMIT_MODE_CHANGED, GetMode(), 0);
}

void CTransmitModeEdit::SetMode(long value)
{
    // The stored value goes through EffectiveMode for this model before its item is looked up.
    const int mode = gsm::EffectiveMode(m_model, value);
    m_combo->setCurrentIndex(m_combo->findData(mode));
    SendModeChanged();
}

int CTransmitModeEdit::GetMode() const
{
    return m_combo->currentData().toInt();
}

void CTransmitModeEdit::LinkToMemoryMap(std::span<std::uint8_t> block)
{
    // Keeps a pointer into the block. Represent and form dereference it, so linking must come
    // first.
    m_modeByte = &block[gsm::Field(F::TransmitterMode).offset];
    if (m_switch) {
        const auto& d = gsm::Field(F::SimSwitchInterval);
        m_switch->LinkToMemoryMap(block.subspan(d.offset, d.width));
    }
}

bool CTransmitModeEdit::RepresentMemoryMap()
{
    SetMode(*m_modeByte);
    return m_switch ? m_switch->RepresentMemoryMap() : true;
}

bool CTransmitModeEdit::FormMemoryMap()
{
    gsm::TGsmSimValues_ values;
    // Without a switch the interval keeps the default from TGsmSimValues_ for the check.
    if (m_switch)
        values.Number(F::SimSwitchInterval) = m_switch->GetValue();
    const auto result = gsm::CheckTransmitMode(m_model, values);
    if (!result.accepted) {
        platform::ui::messageBox(this, result.message, QString(), platform::ui::Icon::Error, platform::ui::Buttons::Ok);
        m_switch->setFocus();
        return false;
    }
    *m_modeByte = static_cast<std::uint8_t>(GetMode());
    if (m_switch)
        m_switch->FormMemoryMap();
    return true;
}

void CTransmitModeEdit::LoadFromParamVault(IParamVault_& set)
{
    if (const auto value = gsm::ParamValue(set, gsm::Key(F::TransmitterMode, m_sim)))
        SetMode(gsm::ParseDecimal(*value).value_or(3));
    if (m_switch)
        m_switch->LoadFromParamVault(&set);
}

bool CTransmitModeEdit::SaveToParamVault(IParamVault_& set)
{
    QWidget* refused = nullptr;
    QString message;
    // The mode is saved first. If the set refuses it, the switch interval is not saved.
    if (!gsm::PutParamValue(set, gsm::Key(F::TransmitterMode, m_sim), QString::number(GetMode()))) {
        refused = m_combo;
        message = gsm::RefusedValueMessage(F::TransmitterMode, {});
    } else if (m_switch && !m_switch->SaveToParamVault(set)) {
        refused = m_switch;
        message = gsm::RefusedValueMessage(F::SimSwitchInterval, m_switch->text());
    }
    if (!refused)
        return true;
    platform::ui::messageBox(this, message, QString(), platform::ui::Icon::Error, platform::ui::Buttons::Ok);
    refused->setFocus();
    return false;
}
