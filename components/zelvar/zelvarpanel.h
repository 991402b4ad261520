#pragma once
// A panel of edits at fixed pixel rectangles: a group box of the general page or a check-box
// matrix of the other pages. It owns its edits (as children), keeps them in the order of every
// operation, routes each change of an edit to the control, and refuses a value with one message
// box, the focus on the edit and false before it writes any byte.
#include <algorithm>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "common/components/modification.h"
#include "components/zelvar/zelvaredits.h"
#include "components/zelvar/zelvarmodel.h"
#include "platform/com/unknown.h"
#include "platform/ui/fonts.h"
#include "platform/ui/groupbox.h"

namespace zelvarui {

// A static text at `rect`; a text longer than the rectangle wraps and the label grows about the
// rectangle's middle, so no caption is cut.
QLabel* PlaceLabel(QWidget* parent, const QString& text, const QRect& rect, int id,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
// An etched horizontal line.
QWidget* PlaceSeparator(QWidget* parent, const QRect& rect, int id);
// Shows a refusal with the error icon and focuses the refused widget.
void ShowRefusal(QWidget* parent, const zelvar::TRefusal_& refusal, QWidget* focus);

// Runs `op` on every item, even after one failed; true when all succeeded.
template <class Items, class Op>
bool AllSucceed(const Items& items, Op op)
{
    bool ok = true;
    for (auto* item : items)
        ok = op(item) && ok;
    return ok;
}

// The operations of a panel, in its elements' order.
class TZelvarElements_ {
public:
    void Add(TZelvarElement_* element) { m_elements.push_back(element); }
    void BindToMemoryMap(std::span<std::uint8_t> image);
    void RepresentMemoryMap();
    void FormMemoryMap();
    bool LoadFromParamVault(platform::com::IUnknown* set)
    {
        return AllSucceed(m_elements, [set](TZelvarElement_* e) { return e->LoadFromParamVault(set); });
    }
    bool SaveToParamVault(platform::com::IUnknown* set)
    {
        return AllSucceed(m_elements, [set](TZelvarElement_* e) { return e->SaveToParamVault(set); });
    }

private:
    std::vector<TZelvarElement_*> m_elements;
};

}  // namespace zelvarui

// The operations every panel offers its page and the control.
class IZelvarPanel_ {
public:
    virtual ~IZelvarPanel_() = default;
    virtual void BindToMemoryMap(std::span<std::uint8_t> image) = 0;
    virtual bool RepresentMemoryMap() = 0;
    virtual bool FormMemoryMap() = 0;
    virtual bool LoadFromParamVault(platform::com::IUnknown* set) = 0;
    virtual bool SaveToParamVault(platform::com::IUnknown* set) = 0;
};

// TBase is platform::ui::GroupBox (a group of the general page) or QWidget (a matrix).
template <class TBase>
class TZelvarPanel_ : public TBase, public TModifiableBase_, public IZelvarPanel_ {
public:
    // Places the panel at `topLeft` of `parent` with its fixed size; `id` becomes its name.
    bool Create(const QPoint& topLeft, QWidget* parent, int id)
    {
        this->setParent(parent);
        this->setGeometry(QRect(topLeft, m_size));
        this->setObjectName(QString::number(id));
        this->show();
        return true;
    }

    void BindToMemoryMap(std::span<std::uint8_t> image) override
    {
        m_image = image;
        m_elements.BindToMemoryMap(image);
    }
    bool RepresentMemoryMap() override
    {
        m_elements.RepresentMemoryMap();
        return true;
    }
    // The checks first; only when all pass, every element writes its bytes.
    bool FormMemoryMap() override
    {
        if (!CheckBeforeForming())
            return false;
        m_elements.FormMemoryMap();
        return true;
    }
    bool LoadFromParamVault(platform::com::IUnknown* set) override { return m_elements.LoadFromParamVault(set); }
    bool SaveToParamVault(platform::com::IUnknown* set) override { return m_elements.SaveToParamVault(set); }

protected:
    TZelvarPanel_(IModificationObserver_& observer, const zelvar::TLayout_& layout, QSize size)
        : TModifiableBase_(observer), m_layout(layout), m_size(size)
    {
        this->setFont(platform::ui::dialogFont(8));
    }

    // Refuses a value (message, focus) and answers false; true when every value may be written.
    virtual bool CheckBeforeForming() { return true; }
    // Shows the first refusal of `check` with the focus on `widgets[focus]`; true when none.
    bool Passes(const zelvar::TCheck_& check, std::initializer_list<QWidget*> widgets)
    {
        if (!check)
            return true;
        QWidget* focus = check->focus >= 0 && static_cast<std::size_t>(check->focus) < widgets.size()
                             ? widgets.begin()[check->focus]
                             : nullptr;
        zelvarui::ShowRefusal(this, *check, focus);
        return false;
    }
    bool Passes(const zelvar::TCheck_& check, QWidget* widget) { return Passes(check, {widget}); }

    const zelvar::TLayout_& Layout() const { return m_layout; }
    std::span<std::uint8_t> Image() const { return m_image; }

    QLabel* Label(const QString& text, const QRect& rect, int id = 0,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
    {
        return zelvarui::PlaceLabel(this, text, rect, id, alignment);
    }
    void Separator(const QRect& rect, int id) { zelvarui::PlaceSeparator(this, rect, id); }

    // Places an edit or check box, routes its changes and puts it in the operations' order.
    template <class TEdit>
    TEdit* Add(TEdit* edit, const QRect& rect, int id)
    {
        if constexpr (std::is_base_of_v<TIntegerValueEdit_, TEdit>) {
            edit->Create(rect, this, id);
        } else {
            edit->setObjectName(QString::number(id));
            edit->setParent(this);
            edit->setGeometry(rect);
        }
        edit->setFont(this->font());
        Watch(edit);
        m_elements.Add(edit);
        return edit;
    }
    // A caption that does not fit its rectangle widens the box to the panel's edge, then makes it
    // taller, so it is never cut.
    TZelvarCheckBox_* CheckBox(const QString& key, const QString& caption, const QRect& rect, int id,
                               std::size_t offset, int bit)
    {
        auto* box = Add(new TZelvarCheckBox_(key, caption, offset, bit), rect, id);
        if (caption.isEmpty())
            return box;
        QRect r = rect;
        const int room = m_size.width() - r.x() - 7;
        if (box->heightForWidth(r.width()) > r.height() && room > r.width())
            r.setWidth(room);
        r.setHeight(std::max(r.height(), box->heightForWidth(r.width())));
        box->setGeometry(r);
        return box;
    }

private:
    void Watch(QAbstractButton* button)
    {
        QObject::connect(button, &QAbstractButton::clicked, this, [this] { Modify(); });
    }
    void Watch(QLineEdit* edit)
    {
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] { Modify(); });
    }

    const zelvar::TLayout_& m_layout;
    QSize m_size;
    std::span<std::uint8_t> m_image;
    zelvarui::TZelvarElements_ m_elements;
};

using TZelvarGroup_ = TZelvarPanel_<platform::ui::GroupBox>;
using TZelvarMatrix_ = TZelvarPanel_<QWidget>;
