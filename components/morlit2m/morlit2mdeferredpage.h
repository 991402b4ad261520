#pragma once
// A page whose widgets are made when they are first needed: when the page is first shown or any of
// its members is used. Until then, reading the image waits when it would report nothing and change
// nothing; the page keeps a copy of the image and reads that copy once its widgets are made, with
// their change notices held back, as the reading would have left them.
#include <cstdint>
#include <span>
#include <vector>

#include <QStringList>

#include "common/components/modification.h"
#include "platform/com/unknown.h"
#include "platform/ui/propertysheet.h"

class TMorlit2MDeferredPage_ : public platform::ui::PropertyPage {
    Q_OBJECT
public:
    bool IsMade() const { return m_made; }
    // The image the bound HEX codes point into; an unbound page reads at once.
    void BindImage(std::span<std::uint8_t> image) { m_image = image; }

protected:
    explicit TMorlit2MDeferredPage_(IModificationObserver_* observer);

    virtual void Make() = 0;
    virtual bool RepresentNow() = 0;
    // Reading the bound image would show no message, answer true and change no byte; and, from
    // the state that reading leaves, loading a parameter set that holds none of ParameterNames()
    // would change nothing either.
    virtual bool ReadsCleanly() const = 0;
    // Every name the page's loading of a parameter set reads.
    virtual QStringList ParameterNames() const = 0;

    void EnsureMade() const;
    bool Represent();
    // Whether loading the set may change the page; false only for a page not yet made whose
    // reading waits on bytes the image still holds, and a set that holds none of its names.
    bool LoadConcernsPage(platform::com::IUnknown* set) const;
    // What the widgets report their changes to.
    IModificationObserver_* Observer() { return &m_forward; }

    void showEvent(QShowEvent* event) override;

private:
    class TForward_ : public IModificationObserver_ {
    public:
        explicit TForward_(IModificationObserver_* target) : m_target(target) {}
        void NotifyModification() override
        {
            if (!m_held && m_target)
                m_target->NotifyModification();
        }
        bool m_held = false;

    private:
        IModificationObserver_* m_target;
    };

    void MakeAndCatchUp();

    bool m_made = false;
    TForward_ m_forward;
    std::span<std::uint8_t> m_image;
    std::vector<std::uint8_t> m_pending;  // the image as the waiting reading saw it; empty: none waits
};
