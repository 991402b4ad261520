/*
 * TSimplePhoneEdit puts one limited TGsmLineEdit_ in a group box tied to one parameter key, and
 * the page lays out four of them in a 2×2 grid. The control gives the page four image slices, and
 * RepresentMemoryMap shows each slice's text. FormMemoryMap and SaveToParamVault first run Check,
 * which gives the texts and their "not modified" flags to gsm::CheckGsm10Phones. On a refusal it
 * shows the message and focuses that phone; otherwise it puts corrected texts back before anything
 * is written. LinkToMemoryMap must come before represent or form, since m_fields start empty.
 */
#include "components/gsm/gsm10page.h"

#include "components/gsm/gsmctrlsupport.h"
#include "components/gsm/gsmlineedit.h"
#include "components/gsm/gsmmodel.h"
#include "platform/ui/fonts.h"
#include "platform/ui/messagebox.h"

TSimplePhoneEdit::TSimplePhoneEdit(IModificationObserver_& observer, TParameterKey_ key)
    : TModifiableBase_(observer), m_key(key)
{
    // The group box's modified signal becomes Modify, so the observer learns of each edit.
    connect(this, &platform::ui::GroupBox::modified, this, [this] { Modify(); });
}

void TSimplePhoneEdit::Create(const QString& caption, QPoint topLeft, QWidget* parent, int id)
{
    setTitle(caption);
    setParent(parent);
    setGeometry(QRect(topLeft, Size));
    setObjectName(QStringLiteral("group%1").arg(id));
    // The edit spans (8,18) to (147,38) inside the 155×52 box.
    m_edit = place(new TGsmLineEdit_, QRect(QPoint(8, 18), QPoint(147, 38)));
    m_edit->setObjectName(QStringLiteral("edit1"));
    // Phones are written without a terminator, so the whole field width can be typed.
    m_edit->SetCharLimit(static_cast<int>(gsm::kPhoneWidth));
}

CPindrelGSM10PropPage::CPindrelGSM10PropPage(IModificationObserver_& observer) : TModifiableBase_(observer)
{
    namespace K = NParameterKeys_;
    setWindowTitle(QStringLiteral("Телефоны ЦС"));
    setFont(platform::ui::dialogFont(8));
    const TParameterKey_ keys[] = {K::PhoneNumber1, K::PhoneNumber2, K::PhoneNumber3, K::PhoneNumber4};
    // The columns sit at x 5 and 165 (a 155-wide box plus a gap), and the rows at y 5 and 65. Slot
    // i gets keys[i], the caption number i + 1 and the object name group(i + 1).
    const QPoint places[] = {{5, 5}, {165, 5}, {5, 65}, {165, 65}};
    for (int i = 0; i < 4; ++i) {
        auto* phone = new TSimplePhoneEdit(observer, keys[i]);
        phone->Create(QStringLiteral("Телефон %1").arg(i + 1), places[i], this, i + 1);
        // Create set the page as Qt parent, so the page owns these widgets; the array only points
        // at them.
        m_phones[static_cast<std::size_t>(i)] = phone;
    }
    // This covers the grid: the right column ends at 165 + 155 = 320 and the bottom row at 65 + 52
    // = 117.
    setMinimumSize(330, 125);
}

void CPindrelGSM10PropPage::LinkToMemoryMap(std::array<std::span<std::uint8_t>, 4> fields)
{
    m_fields = fields;
}

bool CPindrelGSM10PropPage::RepresentMemoryMap()
{
    for (std::size_t i = 0; i < 4; ++i)
        m_phones[i]->Edit()->setText(gsm::ShowFieldText(gsm::ReadText(m_fields[i]), false, gsm::kPhoneWidth));
    return true;
}

bool CPindrelGSM10PropPage::Refuse(std::size_t phone, const QString& message)
{
    platform::ui::messageBox(this, message, gsm::ToQString(gsm::ModelInfo(gsm::EGsmModel_::Gsm10).tag),
                             platform::ui::Icon::Error, platform::ui::Buttons::Ok);
    // Focus goes to the refused phone so it can be corrected at once.
    m_phones[phone]->Edit()->setFocus();
    return false;
}

bool CPindrelGSM10PropPage::Check(gsm::ESaveTo_ to)
{
    gsm::TGsmSimValues_ values;
    for (std::size_t i = 0; i < 4; ++i) {
        values.Text(gsm::kPhones[i]) = m_phones[i]->Edit()->text();
        // The flag is true when the program set the text and the user has not touched it since.
        // The model treats such texts differently when checking.
        values.asLoaded[gsm::Index(gsm::kPhones[i])] = !m_phones[i]->Edit()->isModified();
    }
    const gsm::TGsmCheckResult_ result = gsm::CheckGsm10Phones(values, to);
    if (!result.accepted)
        return Refuse(gsm::Index(result.focus) - gsm::Index(gsm::EGsmField_::Phone1), result.message);
    // Corrected texts go back into the edits, so what is written below is what the user sees.
    for (std::size_t i = 0; i < 4; ++i)
        if (result.corrected[gsm::Index(gsm::kPhones[i])])
            m_phones[i]->Edit()->setText(values.Text(gsm::kPhones[i]));
    return true;
}

bool CPindrelGSM10PropPage::FormMemoryMap()
{
    // On a refusal nothing is written, and the image keeps its old bytes.
    if (!Check(gsm::ESaveTo_::Image))
        return false;
    for (std::size_t i = 0; i < 4; ++i)
        gsm::WriteText(m_fields[i], m_phones[i]->Edit()->text(), false);
    return true;
}

void CPindrelGSM10PropPage::LoadFromParamVault(IParamVault_& set)
{
    // A key the set does not hold leaves that phone's current text alone.
    for (TSimplePhoneEdit* phone : m_phones)
        if (const auto value = gsm::ParamValue(set, phone->Key()))
            phone->Edit()->setText(*value);
}

bool CPindrelGSM10PropPage::SaveToParamVault(IParamVault_& set)
{
    if (!Check(gsm::ESaveTo_::ParamSet))
        return false;
    for (std::size_t i = 0; i < 4; ++i) {
        const QString text = m_phones[i]->Edit()->text();
        // The first refused key stops the loop. Phones before it have already been put into the
        // set.
        if (!gsm::PutParamValue(set, m_phones[i]->Key(), text))
            return Refuse(i, gsm::RefusedValueMessage(gsm::kPhones[i], text));
    }
    return true;
}
