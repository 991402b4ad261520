/*
 * Defers reading the image until the page's widgets exist. While the page is unmade and the
 * subclass says reading would be clean, Represent only stores a snapshot in m_pending. Otherwise
 * Represent makes the page and reads at once. EnsureMade builds the widgets on first show or use
 * and then replays the snapshot. LoadConcernsPage lets a caller skip loading a set that cannot
 * affect an unmade page.
 */
#include "morlit2mdeferredpage.h"

#include <algorithm>

#include "interfaces/paramvault.h"

using namespace platform::com;

TMorlit2MDeferredPage_::TMorlit2MDeferredPage_(IModificationObserver_* observer) : m_forward(observer) {}

void TMorlit2MDeferredPage_::EnsureMade() const
{
    if (!m_made)
        const_cast<TMorlit2MDeferredPage_*>(this)->MakeAndCatchUp();
}

void TMorlit2MDeferredPage_::MakeAndCatchUp()
{
    // The flag is set before Make, so an EnsureMade reached from inside Make or RepresentNow does
    // not start a second build.
    m_made = true;
    Make();
    if (!m_pending.empty()) {
        // The codes may point into another array by now; the reading sees the bytes it would
        // have seen, and the array gets its own bytes back.
        const std::size_t n = std::min(m_pending.size(), m_image.size());
        // E.g. a 256-byte snapshot over a 256-byte image: the 256 live bytes are saved, the
        // snapshot is copied in and read, then the live bytes go back; a shorter image copies only
        // its own length.
        std::vector<std::uint8_t> live(m_image.begin(), m_image.begin() + static_cast<std::ptrdiff_t>(n));
        std::copy_n(m_pending.begin(), n, m_image.begin());
        // Catching up on a reading that already happened raises no modification notice.
        m_forward.m_held = true;
        RepresentNow();
        m_forward.m_held = false;
        std::copy(live.begin(), live.end(), m_image.begin());
        m_pending.clear();
    }
    if (isVisible()) {
        // Widgets created after the page was shown are not shown by Qt on their own, so each
        // direct child not explicitly hidden is shown here.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide))
                child->show();
    }
}

bool TMorlit2MDeferredPage_::Represent()
{
    if (!m_made && !m_image.empty() && ReadsCleanly()) {
        m_pending.assign(m_image.begin(), m_image.end());
        return true;
    }
    EnsureMade();
    return RepresentNow();
}

bool TMorlit2MDeferredPage_::LoadConcernsPage(IUnknown* set) const
{
    // The answer is true when the page is made, nothing waits, or the image no longer equals the
    // snapshot.
    if (m_made || m_pending.empty() || m_pending.size() != m_image.size() ||
        !std::equal(m_pending.begin(), m_pending.end(), m_image.begin()))
        return true;
    ComPtr<IParamVault_> vault;
    if (!set || FAILED(set->QueryInterface(IParamVault_::iid, vault.putVoid())) || !vault)
        return false;
    for (const QString& name : ParameterNames()) {
        BStr value;
        // A failed lookup, or any non-null value for one of the names, counts as a set that
        // concerns the page.
        if (FAILED(vault->get_ParameterValue(BStr::fromQString(name), &value)) || !value.isNull())
            return true;
    }
    return false;
}

void TMorlit2MDeferredPage_::showEvent(QShowEvent* event)
{
    EnsureMade();
    PropertyPage::showEvent(event);
}
