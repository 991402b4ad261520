/*
 * A modal dialog for choosing a device component, plus the code that applies the chosen component
 * to a document. SelectDevice runs the sequence Prepare, then the modal run, then Finish. Prepare
 * creates one descriptor for each class in the device category, and FillList fills the list from
 * them, keeping only the descriptors that recognise the image or parameter set while the filter
 * box is checked. OnOk records the chosen descriptor's index, and SelectDevice copies that
 * descriptor out before Finish drops them all. InitFromDescriptor then writes the descriptor's
 * image, flags and titles into the document.
 */
#include "host/selectdevicedlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "eepromimage/eepromimage.h"
#include "host/resource.h"
#include "host/tarselsadoc.h"
#include "platform/com/runtime.h"
#include "platform/com/safearray.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dialogunits.h"
#include "platform/ui/fonts.h"
#include "platform/ui/help.h"

using namespace tarselsa;
using platform::com::FAILED;
using platform::com::SUCCEEDED;
using platform::com::BStr;
using platform::com::ComPtr;
using platform::com::HRESULT;
using platform::com::Variant;
using platform::com::VARIANT_BOOL;

namespace {
// The list is sorted by title, so a row number is not a descriptor index. This role carries the
// index into m_descriptors, and UserRole+1 keeps it clear of Qt's own roles.
constexpr int kIndexRole = Qt::UserRole + 1;
}

TSelectDeviceDlg_::TSelectDeviceDlg_(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Выбрать тип программируемого устройства"));
    setFont(platform::ui::dialogFont());
    const QFont f = font();
    // Geometry is given in dialog units and converted with the dialog font, so the whole layout
    // scales with that font.
    auto du = [&f](int x, int y, int w, int h) { return platform::ui::dialogUnitsToPixels(QRect(x, y, w, h), f); };
    setFixedSize(platform::ui::dialogUnitsToPixels(QSize(250, 168), f));

    auto* group = new QGroupBox(QStringLiteral("Компоненты устройств:"), this);
    group->setGeometry(du(7, 7, 236, 133));
    m_recommended = new QCheckBox(QStringLiteral("Только рекомендуемые типы устройств"), group);
    m_recommended->setObjectName(QStringLiteral("recommended"));
    // The group's own title takes its top: its children start below the frame line.
    m_recommended->setGeometry(du(7, 15, 220, 10));
    m_list = new QListWidget(group);
    m_list->setObjectName(QStringLiteral("deviceList"));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setGeometry(du(7, 29, 222, 97));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_ok->setGeometry(du(139, 147, 50, 14));
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setGeometry(du(193, 147, 50, 14));

    platform::ui::setHelpContext(this, HELP_SELECT_DEVICE);
    platform::ui::installHelpKey(this);

    // clicked is emitted only by the user, not by setChecked, so Prepare's setChecked does not
    // refill the list. Prepare calls FillList itself for that reason.
    connect(m_recommended, &QCheckBox::clicked, this, [this] { FillList(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOk(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TSelectDeviceDlg_::~TSelectDeviceDlg_() = default;

void TSelectDeviceDlg_::Prepare(const TEepromImage_* image, platform::com::IUnknown* paramSet)
{
    m_image = image;
    m_paramSet = paramSet;
    m_chosen = -1;
    m_descriptors.clear();
    // A class whose instance cannot be created, or comes back null, is skipped, so every stored
    // descriptor can be called.
    for (const auto& clsid : platform::com::classesOfCategory(CATID_DeviceComponents)) {
        ComPtr<IDeviceDescriptor_> descriptor;
        if (FAILED(platform::com::createInstance(clsid, descriptor)) || !descriptor)
            continue;
        m_descriptors.emplace_back(descriptor, QString::fromStdString(clsid.toString()));
    }
    // With neither an image nor a parameter set there is nothing to recognise, so the filter would
    // list nothing. The box is then unchecked and disabled.
    const bool recommend = image || paramSet;
    m_recommended->setChecked(recommend);
    m_recommended->setEnabled(recommend);
    FillList();
}

void TSelectDeviceDlg_::Finish()
{
    m_list->clear();
    m_descriptors.clear();
    m_image = nullptr;
    m_paramSet = nullptr;
}

// Returns a null pointer on cancel or on an index outside m_descriptors. The copy is taken before
// Finish clears the vector it comes from.
TSelectDeviceDlg_::TDeviceDescriptorPtr_ TSelectDeviceDlg_::SelectDevice(const TEepromImage_* image,
                                                                         platform::com::IUnknown* paramSet,
                                                                         QWidget* window)
{
    Prepare(image, paramSet);
    TDeviceDescriptorPtr_ result;
    if (platform::ui::runModalOver(this, window) == QDialog::Accepted && m_chosen >= 0 &&
        m_chosen < static_cast<int>(m_descriptors.size()))
        result = m_descriptors[static_cast<std::size_t>(m_chosen)];
    Finish();
    return result;
}

void TSelectDeviceDlg_::FillList()
{
    m_list->clear();
    const bool recommendedOnly = m_recommended->isChecked();
    std::vector<std::pair<QString, int>> entries;
    for (std::size_t i = 0; i < m_descriptors.size(); ++i) {
        IDeviceDescriptor_* d = m_descriptors[i].Get();
        BStr title;
        // A descriptor whose title cannot be read is never listed, even with the filter off.
        if (FAILED(d->get_DeviceTitle(&title)))
            continue;
        bool listed = !recommendedOnly;
        if (!listed && m_image && m_image->HasMemoryMap()) {
            // The descriptor gets a copy of the image, which is freed after the call.
            platform::com::SafeArray* copy = nullptr;
            if (SUCCEEDED(platform::com::safeArrayCopy(m_image->GetVariantMemoryMap().array(), &copy))) {
                const Variant image = Variant::owningArray(copy);
                VARIANT_BOOL answer = platform::com::VARIANT_FALSE;
                // Any answer other than VARIANT_FALSE counts as yes.
                listed = SUCCEEDED(d->RecognizeDump(image, &answer)) && answer != platform::com::VARIANT_FALSE;
            }
        }
        // The parameter set is asked only when the dump did not already list the descriptor.
        if (!listed && m_paramSet) {
            VARIANT_BOOL answer = platform::com::VARIANT_FALSE;
            listed = SUCCEEDED(d->RecognizeParamVault(m_paramSet, &answer)) && answer != platform::com::VARIANT_FALSE;
        }
        if (!listed)
            continue;
        entries.emplace_back(title.toQString(), static_cast<int>(i));
    }
    // By the titles' characters, whatever the locale: the Latin titles come before the Cyrillic.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [title, index] : entries) {
        auto* item = new QListWidgetItem(title);
        item->setData(kIndexRole, index);
        m_list->addItem(item);
    }
    // Selecting the first row enables OK at once. For an empty list OnSelectionChanged leaves OK
    // disabled.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    OnSelectionChanged();
}

void TSelectDeviceDlg_::OnSelectionChanged()
{
    m_ok->setEnabled(!m_list->selectedItems().isEmpty());
}

void TSelectDeviceDlg_::OnOk()
{
    const auto selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    // The index is read from the role, not the row, because the rows are sorted.
    m_chosen = selected.front()->data(kIndexRole).toInt();
    accept();
}

// Takes the first item whose text matches exactly and accepts the dialog as OK would. It returns
// false and leaves the dialog open when no item matches, so it needs the list filled, which
// happens during the modal run.
bool TSelectDeviceDlg_::ChooseTitle(const QString& title)
{
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->text() == title) {
            m_list->setCurrentRow(i);
            OnOk();
            return true;
        }
    }
    return false;
}

// Cuts at the earliest of "(", "'" or '"', then trims. For example, "Panel 'A' (v2)" has "'" at 6
// and "(" at 10, so the cut is at 6 and the result is "Panel". A title with none of these is only
// trimmed.
QString TSelectDeviceDlg_::CutDeviceTitle(const QString& title)
{
    qsizetype cut = title.size();
    for (QChar c : {QChar(u'('), QChar(u'\''), QChar(u'"')}) {
        const qsizetype at = title.indexOf(c);
        if (at >= 0 && at < cut)
            cut = at;
    }
    return title.left(cut).trimmed();
}

bool TSelectDeviceDlg_::InitFromDescriptor(TTarselSADoc_& doc, TDeviceDescriptorPtr_ descriptor, bool useDefaultImage)
{
    IDeviceDescriptor_* d = descriptor.Get();
    if (!d)
        return false;
    doc.m_descriptorClsid = descriptor.Clsid();
    BStr title, clsidText;
    std::int32_t size = 0;
    Variant defaultImage;
    std::uint32_t flags = 0;
    // Any failed property, or a default map that is not a non-null byte array, returns false
    // before the image or the flags are touched.
    if (FAILED(d->get_DeviceTitle(&title)) || FAILED(d->get_DeviceCLSID(&clsidText)) ||
        FAILED(d->get_EepromImageSize(&size)) || FAILED(d->get_DefaultMemoryMap(&defaultImage)) ||
        FAILED(d->get_DeviceFlags(&flags)) || !defaultImage.isByteArray() || !defaultImage.array())
        return false;

    // The image first: a device whose image cannot be formed is not applied at all.
    try {
        // Forming or resizing may throw. That is caught and returns false, so the flags and titles
        // below are set only once the image is in place.
        if (useDefaultImage)
            doc.m_image.FormFromSafeArray(defaultImage.array());
        else if (!doc.m_image.ResizeMemoryMap(size))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    doc.m_eventCodeFormats = (flags & DeviceFlag_EventCodeFormats) != 0;
    doc.m_meNotesKey = (flags & DeviceFlag_MeNotesKey) != 0;
    doc.m_deviceTitle = title.toQString();
    // The document title is the cut title. m_deviceTitle keeps the full one.
    doc.SetTitle(CutDeviceTitle(doc.m_deviceTitle));
    // m_controlClsid is replaced only when the text parses. Otherwise the earlier value stays.
    if (const auto clsid = platform::com::Guid::parse(clsidText.toUtf8()))
        doc.m_controlClsid = std::make_unique<platform::com::CLSID>(*clsid);
    return true;
}
