#pragma once
// The form view: hosts the document's device control and translates between the control's
// contract and the document.
#include <QScrollArea>
#include <optional>

#include "interfaces/devicecomponent.h"
#include "platform/com/dispatch.h"
#include "platform/com/unknown.h"
#include "platform/ui/windowmessage.h"

class TTarselSADoc_;

// The window the control is parented to; passes the control's messages on to the view.
class TControlSite_ : public QWidget, public platform::ui::MessageHandler {
    Q_OBJECT
public:
    explicit TControlSite_(QWidget* view);
    std::optional<intptr_t> handleMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

private:
    QWidget* m_view;
};

class TTarselSAView_ : public QScrollArea, public platform::ui::MessageHandler {
    Q_OBJECT
public:
    static constexpr int ControlWidth = 920;
    static constexpr int ControlHeight = 650;

    explicit TTarselSAView_(TTarselSADoc_* doc, QWidget* parent = nullptr);
    ~TTarselSAView_() override;

    TTarselSADoc_* GetDocument() const { return m_doc; }
    void OnInitialUpdate();
    // Recreates the control and loads the document into it; false when it cannot be created.
    bool OnUpdate();
    // Releases the control (its widget goes with it).
    void DestroyControl();

    bool HasControl() const { return static_cast<bool>(m_dispatch); }
    platform::com::IDispatch* GetControlDispatch() const { return m_dispatch.get(); }
    QWidget* GetControlWidget() const;

    // Commands 32810 and 32812: after the question, Format = 1 or 2.
    void OnDefaultZMFCodes() { SetDefaultCodes(1); }
    void OnDefaultNewZMFCodes() { SetDefaultCodes(2); }

    std::optional<intptr_t> handleMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

private:
    void SetDefaultCodes(int format);
    // A dispatch method answering a boolean; a failure is reported and answers false.
    bool CallBool(platform::com::DISPID id, std::vector<platform::com::Variant> args);
    // The field under edit in the control gets what leaving it does (its correction, or its refusal);
    // false when it refused (kept the focus). After a correction the focus goes back to the field.
    bool CommitFieldUnderEdit();
    // Forming the image or saving the set: the field under edit first, then the control's call.
    bool SaveThroughControl(platform::com::DISPID id, std::vector<platform::com::Variant> args);

    TTarselSADoc_* m_doc;
    TControlSite_* m_site;
    platform::com::ComPtr<IControlWidget_> m_control;
    platform::com::ComPtr<platform::com::IDispatch> m_dispatch;
};
