/*
 * Implements the test control and its pages. LinkToMemoryMap points m_value at image byte 0 and
 * counts the bindings, and AdjustMemoryMap writes 0x5A at byte 15. RepresentMemoryMap and
 * FormMemoryMap move byte 0 into and out of the first page's value edit, and FormMemoryMap also
 * writes the destination at byte 1. Both read m_value, so the binding must come first. The
 * parameter set calls read and write the value under ceObject and pass the rest to the hex edit.
 */
#include "testcontrol.h"

#include "common/components/exceptions.h"
#include "interfaces/parameterkeys.h"
#include "interfaces/paramvault.h"
#include "interfaces/windowmessages.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/wrapcheckbox.h"

using namespace platform::com;

TTestPage_::TTestPage_(IModificationObserver_& observer, bool withGroup) : TModifiableBase_(observer)
{
    // The count starts at 0, and each onSetActive adds one.
    setProperty("activations", 0);
    // A page built without the group has no edits, and its valueEdit and hexEdit stay null. The
    // control only reads them from m_first, which is built with the group.
    if (!withGroup)
        return;
    auto* group = new platform::ui::GroupBox(QStringLiteral("Параметры"), QRect(8, 8, 320, 150), this);
    valueEdit = group->place(new QLineEdit, QRect(10, 20, 80, 20));
    valueEdit->setObjectName(QStringLiteral("valueEdit"));
    hexEdit = new THEXValueEdit_(4, NParameterKeys_::ceStation);
    group->place(hexEdit, QRect(100, 20, 60, 20));
    hexEdit->setObjectName(QStringLiteral("hexEdit"));
    group->place(new platform::ui::WrapCheckBox(QStringLiteral("Длинная подпись флажка, которая переносится на вторую строку")),
                 QRect(10, 50, 200, 40));
    // Any modification reported by the group box marks this page modified through its observer.
    connect(group, &platform::ui::GroupBox::modified, this, [this] { Modify(); });
}

void TTestPage_::onSetActive()
{
    setProperty("activations", property("activations").toInt() + 1);
}

CTestComponentCtrl_::CTestComponentCtrl_() : m_first(*this, true), m_second(*this, false)
{
    resize(400, 240);
}

void CTestComponentCtrl_::LinkToMemoryMap()
{
    // The pointer stays valid only while the current image stays bound; each new binding refreshes
    // it.
    m_value = &GetMemoryMap()[0];
    ++m_links;
    setProperty("links", m_links);
}

void CTestComponentCtrl_::AdjustMemoryMap()
{
    GetMemoryMap()[15] = 0x5A;
}

bool CTestComponentCtrl_::RepresentMemoryMap()
{
    // 0xEE throws before the edit is changed.
    if (*m_value == ThrowingByte)
        throw TException_("Неверное значение в карте памяти");
    m_first.valueEdit->setText(QString::number(*m_value));
    return true;
}

bool CTestComponentCtrl_::FormMemoryMap(EDestination_ destination)
{
    const QString text = m_first.valueEdit->text();
    if (text == QLatin1String(ThrowingValue))
        throw TException_("Сбой формирования");
    bool ok = false;
    const uint value = text.toUInt(&ok);
    // "256", "-1" or "abc" show the error box with the entered text and return false, leaving
    // bytes 0 and 1 as they were.
    if (!ok || value > 255) {
        platform::ui::messageBox(this, GetFormMemoryMapErrorMessageHeader() + text, QString(),
                                 platform::ui::Icon::Error, platform::ui::Buttons::Ok);
        return false;
    }
    *m_value = static_cast<std::uint8_t>(value);
    // The destination code of this save is stored in byte 1.
    GetMemoryMap()[1] = destination;
    return true;
}

bool CTestComponentCtrl_::LoadFromParamVault(IUnknown* set)
{
    // Held for the whole load, so the edits set below change in TInternalChangesMode_.
    TInternalChangesMode_ guard(*this);
    ComPtr<IParamVault_> vault;
    // A null set, or one without IParamVault_, loads nothing and reports false.
    if (!set || FAILED(set->QueryInterface(IParamVault_::iid, vault.putVoid())))
        return false;
    BStr value;
    // A failed read or a null value leaves the edit's current text.
    if (SUCCEEDED(vault->get_ParameterValue(NParameterKeys_::ceObject, &value)) && !value.isNull())
        m_first.valueEdit->setText(value.toQString());
    return m_first.hexEdit->LoadFromParamVault(set);
}

bool CTestComponentCtrl_::SaveToParamVault(IUnknown* set)
{
    // The base saves first; if it fails, the value is not written.
    if (!CDeviceComponentCtrlBase_::SaveToParamVault(set))
        return false;
    // A null set that the base accepted counts as a success.
    if (!set)
        return true;
    ComPtr<IParamVault_> vault;
    // If the query fails, vault stays empty and the save reports false.
    set->QueryInterface(IParamVault_::iid, vault.putVoid());
    return vault && SUCCEEDED(vault->put_ParameterValue(NParameterKeys_::ceObject,
                                                         BStr::fromQString(m_first.valueEdit->text())));
}

void CTestComponentCtrl_::InitProperiesPages()
{
    // The order of the calls sets the tab order: "Общие" first.
    Sheet().addPage(&m_first, QStringLiteral("Общие"));
    Sheet().addPage(&m_second, QStringLiteral("Второй"));
}

void CTestComponentCtrl_::RestoreDefaultZMFEventCodes()
{
    m_first.valueEdit->setText(QStringLiteral("1"));
    // After the reset, the parent is told with WM_EVENT_FORMAT_CHANGED and 1.
    SendMessageToParent(WM_EVENT_FORMAT_CHANGED, 1);
}
