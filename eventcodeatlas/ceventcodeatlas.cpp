// The EventCodeAtlas in-process server: the coclass EventCodeAtlas (CEventCodeAtlas_), which shows the
// modeless window "Шаблоны", and the module's entry points.
#include <memory>
#include <new>

#include <QApplication>
#include <QThread>

#include "eventcodeatlas/eventcodespropertysheet.h"
#include "interfaces/eventcodeatlas.h"
#include "platform/com.h"

using namespace platform::com;

namespace {

// Identifiers of the type library and application, used only by serverRegistration.
inline constexpr Guid LIBID_EventCodeAtlasLib = makeGuid("{2B6F01E0-7F95-449A-AA7B-65DE62B8A169}");
inline constexpr Guid APPID_EventCodeAtlas = makeGuid("{A4CAE3E2-219F-4D78-9AB3-B66A66174219}");
inline constexpr const char* kProgId = "Brondal.TarselSA.EventCodeAtlas.1";
inline constexpr const char* kVersionIndependentProgId = "Brondal.TarselSA.EventCodeAtlas";

// Error texts that reportError returns when Show cannot make its window; the second is for an
// allocation failure.
const QString kNoWindow = QStringLiteral("Не удалось создать окно \"Шаблоны\": нет графического интерфейса.");
const QString kNoMemory = QStringLiteral("Не удалось создать окно \"Шаблоны\": недостаточно памяти.");

// Number of live CEventCodeAtlas_ objects: the constructor raises it, the destructor lowers it,
// and it is handed to the module macro.
ModuleCount g_count;

QString errorSource()
{
    // Falls back to the fixed ProgID when no ProgID is registered for the class.
    const QString registered = progIdFromClsid(CLSID_EventCodeAtlas);
    return registered.isEmpty() ? QString::fromLatin1(kProgId) : registered;
}

// Windows can be made only by a program with a window system, on its user-interface thread.
bool canCreateWindows()
{
    // qobject_cast yields null when there is no application or only a non-GUI QCoreApplication, so
    // both cases fail the check.
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

class CEventCodeAtlas_ final : public ComObject<IEventCodeAtlas_, ISupportErrorInfo> {
public:
    CEventCodeAtlas_()
    {
        g_count.increment();
        // Late-bound calls to DISPID_Show, as a method with no arguments, run the same Show as the
        // interface call.
        m_dispatch.add(IEventCodeAtlas_::DISPID_Show, DISPATCH_METHOD, {},
                       [this](std::vector<Variant>&, Variant*) { return dispatchResult(Show()); });
    }
    ~CEventCodeAtlas_() override { g_count.decrement(); }

    // An open window comes to the front; otherwise it is made (the first time) and shown with freshly
    // filled lists.
    HRESULT Show() override
    {
        // Checked first, so a call from another thread or from a host without a window system
        // reports an error instead of touching widgets.
        if (!canCreateWindows()) return reportError(E_FAIL, kNoWindow, errorSource(), IEventCodeAtlas_::iid);
        try {
            if (m_sheet && m_sheet->isVisible()) {
                m_sheet->raise();
                m_sheet->activateWindow();
                return S_OK;
            }
            // The sheet is kept after it is hidden, so later calls reuse it; InitDialog still
            // refills both lists each time it is shown again.
            if (!m_sheet) m_sheet = std::make_unique<TEventCodesPropertySheet_>();
            m_sheet->InitDialog();
            m_sheet->adjustSize();
            m_sheet->show();
            m_sheet->raise();
            m_sheet->activateWindow();
            return S_OK;
        } catch (const std::bad_alloc&) {
            return reportError(E_OUTOFMEMORY, kNoMemory, errorSource(), IEventCodeAtlas_::iid);
        } catch (...) {
            return reportError(E_FAIL, kNoWindow, errorSource(), IEventCodeAtlas_::iid);
        }
    }

    HRESULT Invoke(DISPID id, std::uint16_t flags, std::vector<Variant>& args, Variant* result,
                   ExcepInfo* excep) override
    {
        return guardedMember([&] { return m_dispatch.invoke(id, flags, args, result, excep, errorSource()); });
    }

    // IEventCodeAtlas_ is the only interface for which reportError sets error information here.
    HRESULT InterfaceSupportsErrorInfo(const IID& id) override { return id == IEventCodeAtlas_::iid ? S_OK : S_FALSE; }

private:
    DispatchTable m_dispatch;
    std::unique_ptr<TEventCodesPropertySheet_> m_sheet;  // made by the first Show
};

ServerRegistration serverRegistration()
{
    return oneClassServer(CLSID_EventCodeAtlas, QStringLiteral("EventCodeAtlas"), kProgId, kVersionIndependentProgId,
                          APPID_EventCodeAtlas, QStringLiteral("EventCodeAtlas"), LIBID_EventCodeAtlasLib,
                          QStringLiteral("1.0"));
}

}  // namespace

TARSELSA_SERVER_MODULE(CLSID_EventCodeAtlas, CEventCodeAtlas_, g_count, serverRegistration)
