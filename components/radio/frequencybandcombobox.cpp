/*
 * Binds a drop-down of the bands in neo::kBands to one band byte of the image and to the parameter
 * Transmitter, with list index i standing for band i + 1 and no selection for 0.
 * RepresentMemoryMap and FormMemoryMap move the band between the bound byte and the list.
 * LoadFromParamVault and SaveToParamVault do the same with the band's tag.
 */
#include "frequencybandcombobox.h"

#include "interfaces/parameterkeys.h"
#include "interfaces/paramvault.h"
#include "neowords.h"
#include "radiocontrol.h"

TFrequencyBandComboBox_::TFrequencyBandComboBox_(IModificationObserver_& observer) : TModifiableBase_(observer)
{
    // Every change of the selection reports a modification to the observer, whether the user makes
    // it or SetBand does.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Modify(); });
}

bool TFrequencyBandComboBox_::Create(QPoint topLeft, QWidget* parent, int id)
{
    setParent(parent);
    setObjectName(QStringLiteral("band%1").arg(id));
    {
        // Signals are blocked so that filling the list and clearing the selection report no
        // modification.
        const QSignalBlocker quiet(this);
        clear();
        for (const neo::TBand_& band : neo::kBands)
            addItem(QString::fromLatin1(band.comboText));
        setCurrentIndex(-1);
    }
    setGeometry(topLeft.x(), topLeft.y(), 90, sizeHint().height());
    setFocusPolicy(Qt::StrongFocus);
    show();
    // False when the list did not get exactly one item per band.
    return count() == static_cast<int>(neo::kBands.size());
}

int TFrequencyBandComboBox_::GetBand() const
{
    // The index -1 of an empty selection gives 0.
    return currentIndex() + 1;
}

void TFrequencyBandComboBox_::SetBand(int band)
{
    setCurrentIndex(band >= 1 && band <= static_cast<int>(neo::kBands.size()) ? band - 1 : -1);
}

bool TFrequencyBandComboBox_::RepresentMemoryMap()
{
    if (!m_band)
        return false;
    // A byte of 0 or above the band count is refused here, so SetBand never gets the chance to
    // clear the selection.
    if (*m_band < 1 || *m_band > neo::kBands.size()) {
        radio::ShowReadError(this, QString::fromUtf8(neo::text::kUnknownDevice));
        return false;
    }
    SetBand(*m_band);
    return true;
}

void TFrequencyBandComboBox_::FormMemoryMap()
{
    if (m_band)
        *m_band = static_cast<std::uint8_t>(GetBand());
}

void TFrequencyBandComboBox_::LoadFromParamVault(IParamVault_* set)
{
    platform::com::BStr value;
    if (!set || platform::com::FAILED(set->get_ParameterValue(NParameterKeys_::Transmitter, &value)) || value.isNull())
        return;
    if (const int band = neo::BandOfTag(value.view()))
        SetBand(band);
}

bool TFrequencyBandComboBox_::SaveToParamVault(IParamVault_* set)
{
    const int band = GetBand();
    if (!set || band < 1)
        return true;
    const std::u16string_view tag = neo::kBands[static_cast<std::size_t>(band - 1)].tag;
    return platform::com::SUCCEEDED(
        set->put_ParameterValue(NParameterKeys_::Transmitter, platform::com::BStr(std::u16string(tag))));
}
