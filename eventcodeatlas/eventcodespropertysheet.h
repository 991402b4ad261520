#pragma once
// The window "Шаблоны": a property sheet with one page per event-code format, each a report list of
// the format's templates (code, class, description).
#include <span>

#include "eventcodeatlas/eventcodetemplates.h"
#include "platform/ui/propertysheet.h"

class QTreeWidget;

class TEventCodesPropertyPage_ : public platform::ui::PropertyPage {
    Q_OBJECT
public:
    static constexpr int IDC_LIST = 1000;
    static constexpr int HelpContext = 0x2006B;
    static constexpr int CodeColumnWidth = 40, ClassColumnWidth = 130, DescriptionColumnWidth = 270;

    TEventCodesPropertyPage_(const QString& caption, std::span<const TEventCodeTemplate_> table);

    // The three columns and one row per template, in table order; the list is emptied first.
    void OnInitDialog();

    const QString& Caption() const { return m_caption; }
    QTreeWidget* List() const { return m_list; }

private:
    QString m_caption;
    std::span<const TEventCodeTemplate_> m_table;
    QTreeWidget* m_list;
};

class TEventCodesPropertySheet_ : public platform::ui::PropertySheet {
    Q_OBJECT
public:
    // A top-level window titled "Шаблоны" with the pages "ZMF" and "NewZMF", the first selected.
    TEventCodesPropertySheet_();
    ~TEventCodesPropertySheet_() override;

    // Fills both lists afresh and selects the first page.
    void InitDialog();

    TEventCodesPropertyPage_& ZMFPage() { return m_zmf; }
    TEventCodesPropertyPage_& NewZMFPage() { return m_newZmf; }

private:
    TEventCodesPropertyPage_ m_zmf;
    TEventCodesPropertyPage_ m_newZmf;
};
