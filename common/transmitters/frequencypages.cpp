/*
 * Builds the two frequency property pages and moves their values between the frequency groups, the
 * parameter set and the image. On the code-backed page, the two TFrequencyEdit_ groups do the
 * per-frequency work. The check box only decides whether the first group mirrors into the second.
 * The device control hands over the codes with SetHEXCodes, and RepresentMemoryMap and
 * FormMemoryMap do nothing before that. The simple page holds two numeric groups and writes no
 * image bytes itself. It places its controls lazily on first activation or show, so that a derived
 * page's OnCreate override is the one that runs.
 */
#include "common/transmitters/frequencypages.h"

#include <QCheckBox>

#include "interfaces/parameterkeys.h"
#include "interfaces/paramvault.h"
#include "platform/base/debug.h"
#include "platform/ui/fonts.h"
#include "platform/ui/help.h"

using namespace platform::com;

namespace {

const QString kPageTitle = QStringLiteral("Частоты");

}  // namespace

// --- TFrequenciesPropPageBase_ ---

TFrequenciesPropPageBase_::TFrequenciesPropPageBase_(int digits, TFrequencyCorrection_ correction,
                                                     IModificationObserver_& observer)
    : TModifiableBase_(observer),
      m_firstFrequencyEdit(digits, correction, FirstFrequencyHelpContext, NParameterKeys_::FirstFrequencyNumericalValue,
                           NParameterKeys_::mdFreq1, NParameterKeys_::FirstFrequencyHEXCode, NParameterKeys_::mdFreq11,
                           NParameterKeys_::mdFreq12, NParameterKeys_::mdFreq13, NParameterKeys_::mdFreq14,
                           NParameterKeys_::mdFreq15, observer),
      m_secondFrequencyEdit(digits, correction, SecondFrequencyHelpContext,
                            NParameterKeys_::SecondFrequencyNumericalValue, NParameterKeys_::mdFreq2,
                            NParameterKeys_::SecondFrequencyHEXCode, NParameterKeys_::mdFreq21,
                            NParameterKeys_::mdFreq22, NParameterKeys_::mdFreq23, NParameterKeys_::mdFreq24,
                            NParameterKeys_::mdFreq25, observer),
      m_secondFrequencyUsing(new QCheckBox(QStringLiteral("Использование двух частот"), this))
{
    // Both groups were already built in the initializer list with the same digit count and
    // correction, each with its own help context and parameter keys; only the page and the check
    // box are set up here.
    setWindowTitle(kPageTitle);
    setFont(platform::ui::dialogFont(8));
    platform::ui::setHelpContext(this, HelpContext);
    platform::ui::setHelpContext(m_secondFrequencyUsing, CheckBoxHelpContext);

    // The check box's object name is its control id as decimal text, "1".
    m_secondFrequencyUsing->setObjectName(QString::number(IDC_CHECK_SECONDFREQUENCY));
    m_secondFrequencyUsing->setGeometry(QRect(QPoint(8, 18), QPoint(232, 33)));
    m_secondFrequencyUsing->setFocusPolicy(Qt::StrongFocus);
    m_secondFrequencyUsing->setFont(platform::ui::dialogFont(8));
    // The groups sit at fixed points 90 pixels apart (y 43 and 133), below the check box, which
    // ends at y 33.
    m_firstFrequencyEdit.Create(QStringLiteral("Частота 1:"), QPoint(5, 43), this, IDC_EDIT_FREQUENCY1);
    m_secondFrequencyEdit.Create(QStringLiteral("Частота 2:"), QPoint(5, 133), this, IDC_EDIT_FREQUENCY2);
    // Qt emits clicked only for a real activation, never for setChecked, so LoadFromParamVault and
    // RepresentMemoryMap set the box without calling Modify; a click re-links the mirror before
    // the change is reported.
    connect(m_secondFrequencyUsing, &QCheckBox::clicked, this, [this] {
        DepictSecondFrequencyUsingFlag();
        Modify();
    });
}

TFrequenciesPropPageBase_::~TFrequenciesPropPageBase_() = default;

void TFrequenciesPropPageBase_::DepictSecondFrequencyUsingFlag()
{
    // Only the two definite states act; a partially checked box leaves the first group's mirror as
    // it was.
    switch (m_secondFrequencyUsing->checkState()) {
    case Qt::Unchecked:
        m_firstFrequencyEdit.SetMirror(&m_secondFrequencyEdit);
        break;
    case Qt::Checked:
        m_firstFrequencyEdit.SetMirror(nullptr);
        break;
    default:
        break;
    }
}

bool TFrequenciesPropPageBase_::LoadFromParamVault(IParamVault_* vault)
{
    // Both groups load before their answers are combined, so a failing first group does not skip
    // the second.
    const bool first = m_firstFrequencyEdit.LoadFromParamVault(vault);
    const bool second = m_secondFrequencyEdit.LoadFromParamVault(vault);
    // Without a set only the groups' answers count and the flag is not read.
    if (!vault)
        return first && second;
    BStr flag;
    // A refused read fails the whole load even when both groups loaded.
    if (FAILED(vault->get_ParameterValue(NParameterKeys_::SecondFrequencyUsingFlag, &flag)))
        return false;
    // A null value means the set holds no flag, so the box and the mirror stay as they were.
    if (!flag.isNull()) {
        const QString text = flag.toQString();
        if (text == NParameterKeys_::False.toQString())
            m_secondFrequencyUsing->setChecked(false);
        else if (text == NParameterKeys_::True.toQString())
            m_secondFrequencyUsing->setChecked(true);
        // Runs for an unrecognised text too, re-linking the mirror to the box's current state.
        DepictSecondFrequencyUsingFlag();
    }
    return first && second;
}

bool TFrequenciesPropPageBase_::SaveToParamVault(IParamVault_* vault) const
{
    // Both groups save regardless of each other's result.
    const bool first = m_firstFrequencyEdit.SaveToParamVault(vault);
    const bool second = m_secondFrequencyEdit.SaveToParamVault(vault);
    if (!vault)
        return first && second;
    // Starts true, so a partially checked box writes no flag and does not fail the save.
    bool flag = true;
    switch (m_secondFrequencyUsing->checkState()) {
    case Qt::Checked:
        flag = SUCCEEDED(vault->put_ParameterValue(NParameterKeys_::SecondFrequencyUsingFlag, NParameterKeys_::True));
        break;
    case Qt::Unchecked:
        flag = SUCCEEDED(vault->put_ParameterValue(NParameterKeys_::SecondFrequencyUsingFlag, NParameterKeys_::False));
        break;
    default:
        break;
    }
    return first && second && flag;
}

// --- TPindrelHAndPindrelUFrequenciesPropPage_ ---

TPindrelHAndPindrelUFrequenciesPropPage_::TPindrelHAndPindrelUFrequenciesPropPage_(int digits,
                                                                                   TFrequencyCorrection_ correction,
                                                                                   IModificationObserver_& observer)
    : TFrequenciesPropPageBase_(digits, correction, observer)
{
}

TPindrelHAndPindrelUFrequenciesPropPage_::~TPindrelHAndPindrelUFrequenciesPropPage_() = default;

void TPindrelHAndPindrelUFrequenciesPropPage_::SetHEXCodes(std::unique_ptr<IFrequencyHEXCode_> first,
                                                           std::unique_ptr<IFrequencyHEXCode_> second)
{
    // If the same object arrived under both pointers, it would be deleted twice. Instead the
    // second pointer lets go of it, so only the first group owns it and the second group is handed
    // an empty pointer. Two empty pointers are not reported.
    if (first && first.get() == second.get()) {
        platform::debugOutput("frequencies page: one code object handed for both frequencies\n");
        static_cast<void>(second.release());
    }
    m_firstFrequencyEdit.SetHEXCode(std::move(first));
    m_secondFrequencyEdit.SetHEXCode(std::move(second));
}

void TPindrelHAndPindrelUFrequenciesPropPage_::RepresentMemoryMap()
{
    // A group without a code ends the call before anything is shown, and the check box keeps its
    // state.
    if (!m_firstFrequencyEdit.HasHEXCode() || !m_secondFrequencyEdit.HasHEXCode()) {
        platform::debugOutput("frequencies page: shown before its HEX codes were set\n");
        return;
    }
    // Each group shows its frequency and returns its code's HEX text, and the texts decide the
    // box. Codes for 433 925 000 Hz and 410 000 000 Hz differ, so the box is checked and the
    // groups stand apart. Equal texts clear it and make the first group mirror into the second.
    const QString first = m_firstFrequencyEdit.RepresentMemoryMap();
    const QString second = m_secondFrequencyEdit.RepresentMemoryMap();
    m_secondFrequencyUsing->setChecked(first != second);
    DepictSecondFrequencyUsingFlag();
}

bool TPindrelHAndPindrelUFrequenciesPropPage_::FormMemoryMap(EDestination_ destination)
{
    return m_firstFrequencyEdit.FormMemoryMap(destination) && m_secondFrequencyEdit.FormMemoryMap(destination);
}

// --- TSimpleFrequenciesPropPage_ ---

TSimpleFrequenciesPropPage_::TSimpleFrequenciesPropPage_(TFrequencyCorrection_ correction,
                                                         IModificationObserver_& observer)
    : m_firstFrequencyEdit(correction, NParameterKeys_::FirstFrequencyNumericalValue, observer),
      m_secondFrequencyEdit(correction, NParameterKeys_::SecondFrequencyNumericalValue, observer)
{
    // Only the title and font are set here; EnsureCreated places the groups later, because a
    // virtual OnCreate called from the constructor would reach this class's version and never a
    // derived page's.
    setWindowTitle(kPageTitle);
    setFont(platform::ui::dialogFont(8));
}

TSimpleFrequenciesPropPage_::~TSimpleFrequenciesPropPage_() = default;

bool TSimpleFrequenciesPropPage_::RepresentMemoryMap()
{
    return true;
}

bool TSimpleFrequenciesPropPage_::FormMemoryMap(EDestination_)
{
    return true;
}

bool TSimpleFrequenciesPropPage_::LoadFromParamVault(IParamVault_* vault)
{
    // The first group's answer is stored before the second loads, so both always run whatever
    // either returns.
    const bool first = m_firstFrequencyEdit.LoadFromParamVault(vault);
    return m_secondFrequencyEdit.LoadFromParamVault(vault) && first;
}

bool TSimpleFrequenciesPropPage_::SaveToParamVault(IParamVault_* vault)
{
    const bool first = m_firstFrequencyEdit.SaveToParamVault(vault);
    return m_secondFrequencyEdit.SaveToParamVault(vault) && first;
}

bool TSimpleFrequenciesPropPage_::EnsureCreated()
{
    // 1 means not yet tried. Any result other than -1 counts as success and is stored as 0. A -1
    // is stored and never retried, so every later call returns false.
    if (m_created == 1)
        m_created = OnCreate() == -1 ? -1 : 0;
    // Example: OnCreate returns 0, so m_created goes from 1 to 0 and the call gives true; later
    // calls skip OnCreate and also give true.
    return m_created == 0;
}

void TSimpleFrequenciesPropPage_::onSetActive()
{
    // Places the controls before the base class handles the activation.
    EnsureCreated();
    platform::ui::PropertyPage::onSetActive();
}

int TSimpleFrequenciesPropPage_::OnCreate()
{
    // The second group's top is at height + 20; the first starts at y 10 and spans height pixels,
    // which leaves 10 pixels between them.
    const int height = TSimpleFrequencyEdit_::sz_Control.height();
    // The || skips the second group once the first fails; either failure gives -1.
    if (!m_firstFrequencyEdit.Create(QStringLiteral("Частота 1 (кГц):"), QPoint(10, 10), this, IDC_EDIT_FREQUENCY1) ||
        !m_secondFrequencyEdit.Create(QStringLiteral("Частота 2 (кГц):"), QPoint(10, height + 20), this,
                                      IDC_EDIT_FREQUENCY2))
        return -1;
    return 0;
}

void TSimpleFrequenciesPropPage_::showEvent(QShowEvent* event)
{
    // A show without an earlier activation also places the controls, and still only once.
    EnsureCreated();
    platform::ui::PropertyPage::showEvent(event);
}
