/*
 * Builds the window "Шаблоны". Each page lays out one read-only tree list in dialog units of its
 * font, and fills it from its template span only when OnInitDialog runs. The sheet holds both
 * pages as members and refills them together in InitDialog before selecting the first.
 */
#include "eventcodeatlas/eventcodespropertysheet.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "platform/ui/dialogunits.h"
#include "platform/ui/help.h"

namespace {

const QString kCaption = QStringLiteral("Шаблоны");
const QString kZMF = QStringLiteral("ZMF");
const QString kNewZMF = QStringLiteral("NewZMF");

// Page and list in dialog units of the page font.
constexpr QSize kPageSize{490, 375};
// With a 5-unit margin the list spans 5 + 480 + 5 = 490 units across, the full page width, and
// ends at 369 of the 375 units down.
constexpr QRect kListRect{5, 5, 480, 364};

}  // namespace

TEventCodesPropertyPage_::TEventCodesPropertyPage_(const QString& caption, std::span<const TEventCodeTemplate_> table)
    : m_caption(caption), m_table(table), m_list(new QTreeWidget(this))
{
    platform::ui::resizeInDialogUnits(this, kPageSize);
    m_list->setObjectName(QString::number(IDC_LIST));
    m_list->setGeometry(platform::ui::dialogUnitsToPixels(kListRect, font()));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setFrameShape(QFrame::Box);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    platform::ui::setHelpContext(this, HelpContext);
}

void TEventCodesPropertyPage_::OnInitDialog()
{
    // Clearing first lets repeated calls, one per Show, rebuild the rows without duplicating them.
    m_list->clear();
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("Код"), QStringLiteral("Класс"), QStringLiteral("Описание")});
    m_list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->header()->setStretchLastSection(false);
    // These widths go to setColumnWidth as pixels, not dialog units.
    const int widths[] = {CodeColumnWidth, ClassColumnWidth, DescriptionColumnWidth};
    for (int column = 0; column < 3; ++column)
        m_list->setColumnWidth(column, widths[column]);
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(m_table.size()));
    for (const TEventCodeTemplate_& row : m_table)
        items.append(new QTreeWidgetItem(QStringList{row.code, row.eventClass, row.description}));
    m_list->addTopLevelItems(items);
}

TEventCodesPropertySheet_::TEventCodesPropertySheet_()
    : m_zmf(kZMF, ZMFEventCodeTemplates()), m_newZmf(kNewZMF, NewZMFEventCodeTemplates())
{
    setWindowTitle(kCaption);
    addPage(&m_zmf, m_zmf.Caption());
    addPage(&m_newZmf, m_newZmf.Caption());
}

TEventCodesPropertySheet_::~TEventCodesPropertySheet_() = default;

void TEventCodesPropertySheet_::InitDialog()
{
    m_zmf.OnInitDialog();
    m_newZmf.OnInitDialog();
    setActivePage(0);
}
