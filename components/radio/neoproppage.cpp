/*
 * Extends the simple two-frequency page with a band label and combo, and moves the band and the
 * pair between the image, the widgets and the parameter set. SetHEXCodes must bind the band byte
 * and the first word byte first; without the word pointer, RepresentMemoryMap and FormMemoryMap
 * answer false. A chosen band is required for forming and for saving, and both refuse with kNoBand
 * before writing anything.
 */
#include "neoproppage.h"

#include <QLabel>

#include "neofrequencies.h"
#include "platform/ui/messagebox.h"
#include "radiocontrol.h"

namespace {

const char kNoBand[] = "Не выбран диапазон частот.\nВыберите диапазон в списке \"Диапазон:\".";

}  // namespace

TNeoTransmitterFrequenciesPropPage_::TNeoTransmitterFrequenciesPropPage_(IModificationObserver_& observer)
    : TSimpleFrequenciesPropPage_(neo::CorrectFrequency, observer), m_observer(observer), m_band(observer)
{
    // The numeric groups report no change themselves: a typed frequency is a change of the document.
    for (TSimpleFrequencyEdit_* edit : {&m_firstFrequencyEdit, &m_secondFrequencyEdit})
        connect(edit->NumericalValueEdit(), &QLineEdit::textChanged, this, [this] { m_observer.NotifyModification(); });
}

TNeoTransmitterFrequenciesPropPage_::~TNeoTransmitterFrequenciesPropPage_() = default;

void TNeoTransmitterFrequenciesPropPage_::SetHEXCodes(std::uint8_t* band, std::uint8_t* words)
{
    m_band.SetHEXCode(band);
    m_words = words;
}

int TNeoTransmitterFrequenciesPropPage_::OnCreate()
{
    // A -1 from the base stops creation before any band widget exists.
    if (TSimpleFrequenciesPropPage_::OnCreate() == -1)
        return -1;
    const int h = TSimpleFrequencyEdit_::sz_Control.height();
    m_label = new QLabel(QStringLiteral("Диапазон:"), this);
    m_label->setObjectName(QString::number(IDC_LABEL_BAND));
    // The label and the combo sit below the two frequency rows, each h high, and the combo's top
    // is 5 pixels above the label's.
    m_label->setGeometry(QRect(QPoint(10, 2 * h + 35), QPoint(74, 2 * h + 47)));
    m_label->setFont(font());
    m_label->show();
    // A combo that did not get every band fails the page's creation.
    if (!m_band.Create(QPoint(75, 2 * h + 30), this, IDC_COMBO_BAND))
        return -1;
    m_band.setFont(font());
    return 0;
}

bool TNeoTransmitterFrequenciesPropPage_::RepresentMemoryMap()
{
    // The widgets are created first so the values set below have somewhere to go.
    EnsureCreated();
    if (!m_words)
        return false;
    // All three parts are evaluated before the result is combined, so a bad band still leaves the
    // frequencies shown.
    const bool base = TSimpleFrequenciesPropPage_::RepresentMemoryMap();
    const bool band = m_band.RepresentMemoryMap();
    // Passing false shows only faults of the reference word; a frequency that cannot be decoded
    // appears as 0.
    const NAfterThoughts_::TNeoTransmitterFrequencies_ pair(m_words, false, this);
    m_firstFrequencyEdit.SetFrequencyNumericalValue(pair.GetFirstFrequency());
    m_secondFrequencyEdit.SetFrequencyNumericalValue(pair.GetSecondFrequency());
    return base && band && pair.isReliable();
}

bool TNeoTransmitterFrequenciesPropPage_::FormMemoryMap(EDestination_)
{
    EnsureCreated();
    if (!m_words)
        return false;
    const int band = m_band.GetBand();
    // Checked before anything is written, so a refused form leaves the image unchanged.
    if (band == 0) {
        radio::ShowFormError(this, QString::fromUtf8(kNoBand));
        return false;
    }
    // The band byte is written before the frequencies are checked, so a frequency error still
    // leaves the new band in the image.
    m_band.FormMemoryMap();
    const std::int32_t frequencies[] = {m_firstFrequencyEdit.GetFrequencyNumericalValue(),
                                        m_secondFrequencyEdit.GetFrequencyNumericalValue()};
    try {
        // An exception from the constructor or from WriteHEXCode ends in the form error; bytes
        // written before the failure stay.
        NAfterThoughts_::TNeoTransmitterFrequencies_(frequencies[0], frequencies[1]).WriteHEXCode(m_words);
    } catch (const NAfterThoughts_::TInvalidValueException_& e) {
        radio::ShowFormError(this, e.GetErrorMessage());
        return false;
    }
    // A frequency outside the chosen band only warns; the result is still true.
    for (const std::int32_t frequency : frequencies)
        if (!neo::BandIncludes(band, frequency))
            platform::ui::messageBox(this, QString::fromUtf8(neo::text::kOutsideBand).arg(frequency), QString(),
                                     platform::ui::Icon::None, platform::ui::Buttons::Ok);
    return true;
}

bool TNeoTransmitterFrequenciesPropPage_::LoadFromParamVault(IParamVault_* vault)
{
    const bool frequencies = TSimpleFrequenciesPropPage_::LoadFromParamVault(vault);
    // The band is read even when the frequencies fail, and it does not change the result.
    m_band.LoadFromParamVault(vault);
    return frequencies;
}

bool TNeoTransmitterFrequenciesPropPage_::SaveToParamVault(IParamVault_* vault)
{
    if (m_band.GetBand() == 0) {
        platform::ui::messageBox(this, QString::fromUtf8(kNoBand), QString(), platform::ui::Icon::None,
                                 platform::ui::Buttons::Ok);
        return false;
    }
    const bool frequencies = TSimpleFrequenciesPropPage_::SaveToParamVault(vault);
    // The band is saved first, even after the frequencies failed; the result is true only when
    // both succeed.
    return m_band.SaveToParamVault(vault) && frequencies;
}
