#pragma once
// Two sorted multi-select lists with a transfer button between them. The button is enabled exactly
// when its source list has a selection and its destination is available. Every item carries a
// data value (Qt::UserRole) that travels with it.
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

class TTransferButton_ : public QPushButton {
    Q_OBJECT
public:
    explicit TTransferButton_(QWidget* parent = nullptr);

    // A 32 x 32 button at `topLeft` of `parent`; `id` becomes its object name.
    void Create(const QString& caption, const QPoint& topLeft, QWidget* parent, int id);

    void SetSourceAvailableFlag(int flag);
    void SetDestinationAvailableFlag(int flag);
    bool SourceAvailable() const { return m_sourceAvailable; }
    bool DestinationAvailable() const { return m_destinationAvailable; }

private:
    void UpdateEnabled();

    bool m_sourceAvailable = false;
    bool m_destinationAvailable = false;
};

class TListBoxBase_ : public QListWidget {
    Q_OBJECT
public:
    static constexpr int DataRole = Qt::UserRole;

    // The list drives `button`, which must outlive it or be destroyed with the same parent.
    explicit TListBoxBase_(TTransferButton_& button, QWidget* parent = nullptr);

    // A 193 x 222 list at `topLeft` of `parent`; `id` becomes its object name.
    void Create(const QPoint& topLeft, QWidget* parent, int id);

    void DeselectAll();
    // The button's source flag = the list has a selection.
    void UpdateTransferButton();
    int SelectedCount() const;

    // Adds an item in sorted position with its data value; answers its index.
    int AddItem(const QString& text, qint64 data);
    qint64 ItemData(int index) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPointer<TTransferButton_> m_button;
};

class TListBox_ : public TListBoxBase_ {
    Q_OBJECT
public:
    using TListBoxBase_::TListBoxBase_;

    // Copies the selected items, then removes those that were copied.
    virtual void MoveSelected(TListBoxBase_& destination);
    // Moves every item; an item that cannot be copied stays, deselected.
    virtual void MoveAll(TListBoxBase_& destination);
    virtual void RemoveSelected();
    // A message box listing "index: text - data" per item.
    virtual void DebugOutput(const QString& title);
    virtual bool CopyItem(int index, TListBoxBase_& destination);
    // Copies the selected items in ascending order; one that cannot be copied is deselected.
    virtual void CopySelected(TListBoxBase_& destination);
};
