/*
 * Implements the transfer button and the lists that drive it. A list sets the button's source flag
 * to whether it has a selection after every selection change, deselection, copy, move or removal.
 * The destination flag is set from outside, and the button is enabled only when both flags are
 * set. Mouse and focus handling keep a selection only while the list or its button is in use.
 */
#include "common/components/listbox.h"

#include <QApplication>
#include <QMouseEvent>

#include "platform/ui/messagebox.h"

TTransferButton_::TTransferButton_(QWidget* parent) : QPushButton(parent)
{
    // Both flags start false, so a new button starts disabled.
    UpdateEnabled();
}

void TTransferButton_::Create(const QString& caption, const QPoint& topLeft, QWidget* parent, int id)
{
    setText(caption);
    setParent(parent);
    setGeometry(QRect(topLeft, QSize(32, 32)));
    setObjectName(QString::number(id));
    show();
}

void TTransferButton_::SetSourceAvailableFlag(int flag)
{
    // Any nonzero flag counts as set.
    m_sourceAvailable = flag != 0;
    UpdateEnabled();
}

void TTransferButton_::SetDestinationAvailableFlag(int flag)
{
    m_destinationAvailable = flag != 0;
    UpdateEnabled();
}

void TTransferButton_::UpdateEnabled()
{
    setEnabled(m_sourceAvailable && m_destinationAvailable);
}

TListBoxBase_::TListBoxBase_(TTransferButton_& button, QWidget* parent) : QListWidget(parent), m_button(&button)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(true);
    // Every selection change, whether made by the user or by the program, refreshes the button's
    // source flag.
    connect(this, &QListWidget::itemSelectionChanged, this, &TListBoxBase_::UpdateTransferButton);
}

void TListBoxBase_::Create(const QPoint& topLeft, QWidget* parent, int id)
{
    setParent(parent);
    setGeometry(QRect(topLeft, QSize(193, 222)));
    setObjectName(QString::number(id));
    show();
}

int TListBoxBase_::SelectedCount() const
{
    int n = 0;
    for (int i = 0; i < count(); ++i)
        n += item(i)->isSelected() ? 1 : 0;
    return n;
}

void TListBoxBase_::UpdateTransferButton()
{
    // m_button is a QPointer, so it becomes null once the button is destroyed, and then no update
    // is made.
    if (m_button)
        m_button->SetSourceAvailableFlag(SelectedCount() > 0);
}

void TListBoxBase_::DeselectAll()
{
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            item(i)->setSelected(false);
    UpdateTransferButton();
}

int TListBoxBase_::AddItem(const QString& text, qint64 data)
{
    auto* added = new QListWidgetItem(text);
    added->setData(DataRole, data);
    addItem(added);
    // With sorting on, the item can land anywhere, and row() answers its real index: adding "B" to
    // ["A", "C"] answers 1.
    return row(added);
}

qint64 TListBoxBase_::ItemData(int index) const
{
    const QListWidgetItem* it = item(index);
    // An index out of range answers 0, the same as an item whose data is 0.
    return it ? it->data(DataRole).toLongLong() : 0;
}

void TListBoxBase_::mousePressEvent(QMouseEvent* event)
{
    QListWidgetItem* hit = itemAt(event->position().toPoint());
    // A left click on empty space clears the selection. A right click on empty space or on an
    // unselected item clears it and selects that item, while a right click on a selected item
    // keeps the whole selection.
    if (event->button() == Qt::LeftButton && !hit) {
        DeselectAll();
    } else if (event->button() == Qt::RightButton) {
        if (!hit || !hit->isSelected())
            DeselectAll();
        if (hit && !hit->isSelected())
            hit->setSelected(true);
        UpdateTransferButton();
    }
    QListWidget::mousePressEvent(event);
}

// Focus moving to this list's own transfer button keeps the selection, so the button's click acts
// on it; any other loss of focus, except to a popup, clears it.
void TListBoxBase_::focusOutEvent(QFocusEvent* event)
{
    // A popup (the list's own context menu) takes the focus only while it is open: the command it
    // gives acts on the selection it was opened on.
    if (event->reason() != Qt::PopupFocusReason && (!m_button || QApplication::focusWidget() != m_button.data()))
        DeselectAll();
    QListWidget::focusOutEvent(event);
}

bool TListBox_::CopyItem(int index, TListBoxBase_& destination)
{
    const QListWidgetItem* source = item(index);
    // Copying a list into itself is refused, because it would add items to the list being read.
    if (!source || &destination == this)
        return false;
    destination.AddItem(source->text(), source->data(DataRole).toLongLong());
    return true;
}

void TListBox_::CopySelected(TListBoxBase_& destination)
{
    // Copies go only to the other list, so the indices here stay stable during the loop.
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected() && !CopyItem(i, destination))
            item(i)->setSelected(false);
    UpdateTransferButton();
}

void TListBox_::RemoveSelected()
{
    // Rows are walked from the last down, so deleting one does not shift the rows still to visit.
    for (int i = count() - 1; i >= 0; --i)
        if (item(i)->isSelected())
            delete takeItem(i);
    UpdateTransferButton();
}

void TListBox_::MoveSelected(TListBoxBase_& destination)
{
    CopySelected(destination);
    RemoveSelected();
}

void TListBox_::MoveAll(TListBoxBase_& destination)
{
    // All copies are made first and all removals follow from the end, so each flag still matches
    // its row. With three items where the second fails, rows 2 and 0 are deleted and row 1 stays,
    // deselected.
    std::vector<bool> copied(count());
    for (int i = 0; i < count(); ++i)
        copied[i] = CopyItem(i, destination);
    for (int i = count() - 1; i >= 0; --i) {
        if (copied[i])
            delete takeItem(i);
        else
            item(i)->setSelected(false);
    }
    UpdateTransferButton();
}

void TListBox_::DebugOutput(const QString& title)
{
    QString text = title + QStringLiteral(":\n");
    for (int i = 0; i < count(); ++i)
        text += QStringLiteral("%1: %2 - %3\n").arg(i).arg(item(i)->text()).arg(ItemData(i));
    platform::ui::messageBox(this, text, QString(), platform::ui::Icon::None, platform::ui::Buttons::Ok);
}
