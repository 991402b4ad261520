#pragma once
// Around a save, a write or a step of them: a failure during which no message box was shown is put
// into words with the general message, so a command never stops without the user hearing why.
#include <QPointer>
#include <QWidget>

#include <cstdint>

#include "host/resource.h"
#include "platform/ui/messagebox.h"

class TFailureSaidGuard_ {
public:
    explicit TFailureSaidGuard_(QWidget* parent) : m_parent(parent), m_shown(platform::ui::messageBoxCount()) {}

    // The step's result; a failure nobody spoke of since the guard was made gets the general message.
    bool operator()(bool ok) const
    {
        if (!ok && platform::ui::messageBoxCount() == m_shown)
            platform::ui::messageBox(m_parent, tarselsa::text::FailedWithoutReason, tarselsa::text::AppTitle,
                                     platform::ui::Icon::Error, platform::ui::Buttons::Ok);
        return ok;
    }

private:
    QPointer<QWidget> m_parent;
    std::uint64_t m_shown;
};
