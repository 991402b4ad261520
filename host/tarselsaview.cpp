/*
 * Hosts the document's device control in a fixed-size site inside a scroll area and carries data
 * between the two through the control's dispatch interface. Each update drops the old control,
 * creates one from the document's control CLSID, loads the image's memory map and the parameter
 * set into it, and tells the parent the device title. The site hands every message the control
 * sends on to the view. The view answers port requests, passes format changes up, marks the
 * document modified, and turns save requests into control calls once the field under edit has been
 * left. The control and its dispatch interface are set together or not at all, and are released
 * together.
 */
#include "host/tarselsaview.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include "host/failureguard.h"
#include "host/resource.h"
#include "host/tarselsaapp.h"
#include "host/tarselsadoc.h"
#include "interfaces/windowmessages.h"
#include "platform/com/runtime.h"
#include "platform/ui/lineedit.h"
#include "platform/ui/messagebox.h"

using namespace tarselsa;
using platform::com::FAILED;
using platform::com::SUCCEEDED;
using platform::com::ComPtr;
using platform::com::HRESULT;
using platform::com::Variant;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;

// ---- TControlSite_ ----------------------------------------------------------------------------

TControlSite_::TControlSite_(QWidget* view) : QWidget(nullptr), m_view(view) {}

std::optional<intptr_t> TControlSite_::handleMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    // The site does no handling of its own; the view answers every message the control sends.
    return platform::ui::sendMessage(m_view, msg, wParam, lParam);
}

// ---- TTarselSAView_ ---------------------------------------------------------------------------

TTarselSAView_::TTarselSAView_(TTarselSADoc_* doc, QWidget* parent)
    : QScrollArea(parent), m_doc(doc), m_site(new TControlSite_(this))
{
    setFrameShape(QFrame::NoFrame);
    m_site->setFixedSize(ControlWidth, ControlHeight);
    // Without resizing, the site stays 920 by 650, and a smaller view scrolls rather than
    // squeezing the control.
    setWidget(m_site);
    setWidgetResizable(false);
}

TTarselSAView_::~TTarselSAView_()
{
    DestroyControl();
}

QWidget* TTarselSAView_::GetControlWidget() const
{
    return m_control ? m_control->Widget() : nullptr;
}

void TTarselSAView_::DestroyControl()
{
    // The dispatch interface was queried from the control, so both references must go before the
    // control's widget is destroyed.
    m_dispatch = nullptr;
    m_control = nullptr;  // the widget goes with the last reference
}

void TTarselSAView_::OnInitialUpdate()
{
    OnUpdate();
}

bool TTarselSAView_::OnUpdate()
{
    // The old control goes first, so a failed creation leaves the view with no control and
    // HasControl false.
    DestroyControl();
    const platform::com::CLSID* clsid = m_doc ? m_doc->GetControlClsid() : nullptr;
    if (!clsid)
        return false;
    ComPtr<IControlWidget_> control;
    // A creation failure, a null control, a control with no widget, and a failed reparenting all
    // give the same box and false.
    if (FAILED(platform::com::createInstance(*clsid, control)) || !control || !control->Widget() ||
        FAILED(control->SetParentWidget(m_site))) {
        platform::ui::messageBox(window(), text::ControlFailed.arg(m_doc->GetDeviceTitle()), text::AppTitle,
                                 Icon::Error, Buttons::Ok);
        return false;
    }
    ComPtr<platform::com::IDispatch> dispatch = control.as<platform::com::IDispatch>();
    if (!dispatch) {
        platform::ui::messageBox(window(), text::ControlFailed.arg(m_doc->GetDeviceTitle()), text::AppTitle,
                                 Icon::Error, Buttons::Ok);
        return false;
    }
    m_control = control;
    m_dispatch = dispatch;
    QWidget* widget = m_control->Widget();
    widget->setGeometry(0, 0, ControlWidth, ControlHeight);
    widget->setFocusPolicy(Qt::TabFocus);
    widget->show();

    const QString title = m_doc->GetDeviceTitle();
    platform::ui::sendMessageToParent(this, WM_SHOW_DEVICE_TITLE, platform::ui::toHandle(this),
                                      platform::ui::toParam(&title));
    // The control keeps this array until its next bind; the document keeps it alive and unresized.
    std::vector<Variant> load{m_doc->GetImage().GetVariantMemoryMap()};
    Variant ignored;
    // The load calls' results are not checked; only creation failures are reported.
    platform::com::dispatchCall(m_dispatch.get(), DISPID_DeviceComponent_LoadFromMemoryMap,
                                platform::com::DISPATCH_METHOD, std::move(load), &ignored);
    // A document without a parameter set passes a null interface here.
    std::vector<Variant> vault{Variant(static_cast<platform::com::IUnknown*>(m_doc->GetParamVault()))};
    platform::com::dispatchCall(m_dispatch.get(), DISPID_DeviceComponent_LoadFromParamVault,
                                platform::com::DISPATCH_METHOD, std::move(vault), &ignored);
    return true;
}

bool TTarselSAView_::CallBool(platform::com::DISPID id, std::vector<Variant> args)
{
    // Paths that show no box return through said; the failed call shows its own box and returns a
    // plain false.
    const TFailureSaidGuard_ said(window());
    if (!m_dispatch)
        return said(false);
    Variant result;
    platform::com::ExcepInfo excep;
    const HRESULT hr = platform::com::dispatchCall(m_dispatch.get(), id, platform::com::DISPATCH_METHOD,
                                                   std::move(args), &result, &excep);
    if (FAILED(hr)) {
        // With no description, the code is shown as eight zero-padded hex digits: 0x5 gives
        // "(0x00000005)".
        const QString why = excep.description.isEmpty()
                                ? QStringLiteral("Ошибка компонента устройства (0x%1).")
                                      .arg(static_cast<std::uint32_t>(hr), 8, 16, QLatin1Char('0'))
                                : excep.description;
        platform::ui::messageBox(window(), why, text::AppTitle, Icon::Error, Buttons::Ok);
        return false;
    }
    Variant b;
    // A result that cannot be converted to a boolean counts as false; any value other than
    // VARIANT_FALSE counts as true.
    if (FAILED(platform::com::changeType(b, result, platform::com::VT_BOOL)))
        return said(false);
    return said(b.boolVal() != platform::com::VARIANT_FALSE);
}

bool TTarselSAView_::CommitFieldUnderEdit()
{
    // Only an edit holds text that its leaving corrects; a list keeps its selection. The menu bar
    // may hold the focus of the field (Alt, then a command's key).
    QWidget* control = GetControlWidget();
    // The QPointer turns null if the field is deleted during the focus change below, and the check
    // further down relies on that.
    const QPointer<QLineEdit> field = qobject_cast<QLineEdit*>(platform::ui::LineEdit::fieldUnderEdit());
    if (!control || !field || !control->isAncestorOf(field))
        return true;
    // Leaving the field runs its correction or its refusal at once; a refusal takes the focus back.
    setFocus(Qt::OtherFocusReason);
    const QWidget* now = QApplication::focusWidget();
    // Focus still inside the control means the field refused and took it back, so the save must
    // not go on.
    if (now && control->isAncestorOf(now))
        return false;
    // The focus goes back to the field only if the view still holds it, so a focus taken elsewhere
    // meanwhile is kept.
    if (field && hasFocus())
        field->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TTarselSAView_::SaveThroughControl(platform::com::DISPID id, std::vector<Variant> args)
{
    const TFailureSaidGuard_ said(window());
    // A refused field stops the save before the control is called.
    return CommitFieldUnderEdit() ? CallBool(id, std::move(args)) : said(false);
}

std::optional<intptr_t> TTarselSAView_::handleMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    switch (msg) {
    case WM_GET_SERIAL_PORT: {
        auto* app = TTarselSAApp_::Instance();
        // Without an application instance, the answer is port 0.
        return app ? app->GetSerialPort(true, window()) : 0;
    }
    case WM_EVENT_FORMAT_CHANGED:
        // The view's own handle replaces the control's wParam, so the parent sees which view sent
        // the message.
        return platform::ui::sendMessageToParent(this, WM_EVENT_FORMAT_CHANGED, platform::ui::toHandle(this), lParam);
    case WM_SAVE_TO_MEMORY_MAP:
        // Only the low byte of wParam is passed as the destination: 0x101 passes 1. The sender
        // gets 1 or 0.
        return SaveThroughControl(DISPID_DeviceComponent_SaveToMemoryMap,
                                  {m_doc->GetImage().GetVariantMemoryMap(),
                                   Variant(static_cast<std::uint8_t>(wParam & 0xFF))})
                   ? 1
                   : 0;
    case WM_SAVE_TO_PARAM_VAULT:
        return SaveThroughControl(DISPID_DeviceComponent_SaveToParamVault,
                                  {Variant(static_cast<platform::com::IUnknown*>(m_doc->GetParamVault()))})
                   ? 1
                   : 0;
    case WM_DEVICE_MODIFIED:
        m_doc->SetModifiedFlag(true);
        return 1;
    default:
        // nullopt tells the caller the message was not handled here.
        return std::nullopt;
    }
}

void TTarselSAView_::SetDefaultCodes(int format)
{
    // Returns silently while a transfer runs, without a control, or for a device with no
    // event-code formats.
    if (TTarselSAApp_::RefuseWhileTransferring() || !m_dispatch || !m_doc->HasEventCodeFormats())
        return;
    // Format 1 asks the ZMF question and any other format asks the NewZMF one; anything but Yes
    // ends here.
    if (platform::ui::messageBox(window(), format == 1 ? text::AskZMF : text::AskNewZMF, text::AppTitle,
                                 Icon::Question, Buttons::YesNo) != Answer::Yes)
        return;
    platform::com::ExcepInfo excep;
    const HRESULT hr = platform::com::dispatchCall(m_dispatch.get(), DISPID_DeviceComponent_Format,
                                                   platform::com::DISPATCH_PROPERTYPUT,
                                                   {Variant(static_cast<std::uint8_t>(format))}, nullptr, &excep);
    // A failure without a description shows nothing.
    if (FAILED(hr) && !excep.description.isEmpty())
        platform::ui::messageBox(window(), excep.description, text::AppTitle, Icon::Error, Buttons::Ok);
}
