/*
 * Implements the document, its template and its document manager. Each document enters a shared
 * list of live documents when constructed and leaves it when destroyed; the template searches that
 * list to find a path that is already open. Opening goes by extension: a ".dmp" file is read into
 * the memory image, a ".tsl" file is loaded into the parameter-set COM object, and then the device
 * choice binds a control. Saving first sends each view a message to write its values into the
 * image or the set. The manager builds file-dialog requests, which a hook can answer in place of
 * the dialog, and writes the shell file types to the registry.
 */
#include "host/tarselsadoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "eepromimage/archive.h"
#include "eepromimage/programmatorsession.h"
#include "host/documentfiledialog.h"
#include "host/failureguard.h"
#include "host/mainframe.h"
#include "host/resource.h"
#include "host/selectdevicedlg.h"
#include "host/settings.h"
#include "host/tarselsaapp.h"
#include "host/tarselsaview.h"
#include "interfaces/windowmessages.h"
#include "platform/com/errorinfo.h"
#include "platform/com/runtime.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"

using namespace tarselsa;
using platform::com::FAILED;
using platform::com::SUCCEEDED;
using platform::com::BStr;
using platform::com::ComPtr;
using platform::com::HRESULT;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::messageBox;

namespace {

// Every constructed document, in construction order. It is a function-local static, so it exists
// before any document does. The template's Documents() returns a copy of it.
std::vector<TTarselSADoc_*>& liveDocuments()
{
    static std::vector<TTarselSADoc_*> docs;
    return docs;
}

// The extension with its dot, as written; empty when the name has none.
QString extensionOf(const QString& path)
{
    // Only the file-name part is searched, so a dot in a folder name never counts. For example,
    // "C:/v1.2/dump" gives empty, and "a.b.TSL" gives ".TSL".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

// The comparison ignores case, so "X.DMP" matches ".dmp".
bool hasExtension(const QString& path, const char* ext)
{
    return extensionOf(path).compare(QLatin1String(ext), Qt::CaseInsensitive) == 0;
}

// The template's extension (".dmp" or ".tsl") the path ends in, in any case; empty for none.
QString filterExtensionOf(const QString& path)
{
    // Returns the template's own spelling rather than the path's. For example, "UPPER.TSL" gives
    // ".tsl", and "Zelvar 2.0" gives empty because ".0" is not a known extension.
    const QString ext = extensionOf(path);
    for (const QString& known : TTarselSADocTemplate_::FilterExtensions())
        if (ext.compare(known, Qt::CaseInsensitive) == 0)
            return known;
    return {};
}

// The error object's description, or the fallback.
QString takeErrorText(const QString& fallback)
{
    // takeErrorInfo consumes the error object. An error object with an empty description is
    // treated the same as having none.
    if (auto info = platform::com::takeErrorInfo(); info && !info->description.isEmpty())
        return info->description;
    return fallback;
}

}  // namespace

// ---- TTarselSADoc_ ----------------------------------------------------------------------------

TTarselSADoc_::TTarselSADoc_()
{
    // The document is registered before the set is created, so a document without a set is still
    // listed and still found by path.
    liveDocuments().push_back(this);
    const HRESULT hr = platform::com::createInstance(CLSID_ParamVault, m_paramVault);
    // On failure the document carries on with a null set. Loading and saving ".tsl" files then
    // fail: the load returns false without a box, and the save shows a box.
    if (FAILED(hr) || !m_paramVault) {
        m_paramVault = nullptr;
        messageBox(DialogParent(), text::NoParamVault, text::AppTitle, Icon::Error, Buttons::Ok);
    }
}

TTarselSADoc_::~TTarselSADoc_()
{
    auto& docs = liveDocuments();
    // Removes every entry equal to this, so no dangling pointer stays in the list.
    std::erase(docs, this);
}

bool TTarselSADoc_::OnNewDocument()
{
    ClearPathName();
    SetModifiedFlag(false);
    // A new document counts as usable only when a control class has already been set on it. When
    // this is false, OpenFrameForDocument makes no frame.
    return m_controlClsid != nullptr;
}

void TTarselSADoc_::SetModifiedFlag(bool modified)
{
    // modifiedChanged is emitted only on a real change, so repeated calls with the same value stay
    // quiet.
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void TTarselSADoc_::SetPathName(const QString& path, bool addToRecent)
{
    // The stored path and the recent-file entry are absolute. The title is only the bare file
    // name, and setting it always emits titleChanged.
    m_pathName = QFileInfo(path).absoluteFilePath();
    SetTitle(QFileInfo(path).fileName());
    if (addToRecent)
        if (auto* app = TTarselSAApp_::Instance())
            app->RecentFiles().Add(m_pathName);
}

void TTarselSADoc_::ClearPathName()
{
    m_pathName.clear();
}

void TTarselSADoc_::SetTitle(const QString& title)
{
    m_title = title;
    emit titleChanged(title);
}

QWidget* TTarselSADoc_::DialogParent() const
{
    if (m_frame)
        return m_frame;
    auto* app = TTarselSAApp_::Instance();
    return app ? app->CommandWindow() : nullptr;
}

QString TTarselSADoc_::NotesKey() const
{
    return m_meNotesKey ? QStringLiteral("meNotes") : QStringLiteral("NotesText");
}

void TTarselSADoc_::AddView(QWidget* view)
{
    // Views() leaves out entries that test null, so only the remaining views receive updates and
    // messages.
    m_views.emplace_back(view);
}

std::vector<QWidget*> TTarselSADoc_::Views() const
{
    std::vector<QWidget*> views;
    for (const auto& v : m_views)
        if (v)
            views.push_back(v);
    return views;
}

void TTarselSADoc_::UpdateAllViews()
{
    bool controlFailed = false;
    // OnUpdate is evaluated before the accumulated flag, so every form view is updated even after
    // one has failed. If any of them failed, the document closes its frame without a prompt.
    for (QWidget* view : Views()) {
        if (auto* form = qobject_cast<TTarselSAView_*>(view))
            controlFailed = !form->OnUpdate() || controlFailed;
        else if (auto* notes = qobject_cast<TNotesView_*>(view))
            notes->OnUpdate();
    }
    if (controlFailed)
        OnCloseDocument();
}

void TTarselSADoc_::ReleaseViewBindings()
{
    // Only form views hold controls; notes views are left as they are.
    for (QWidget* view : Views())
        if (auto* form = qobject_cast<TTarselSAView_*>(view))
            form->DestroyControl();
}

void TTarselSADoc_::OnCloseDocument()
{
    // A document with no frame is left open.
    if (m_frame)
        m_frame->CloseWithoutPrompt();
}

// ---- device choice and reads ------------------------------------------------------------------

bool TTarselSADoc_::ChooseDeviceAndInit(int kind)
{
    auto* app = TTarselSAApp_::Instance();
    if (!app)
        return false;
    // A dump image is passed only when a read has produced a memory map; otherwise the dialog gets
    // no image.
    const TEepromImage_* image = (kind == chooseAfterRead && m_image.HasMemoryMap()) ? &m_image : nullptr;
    // After a read the image alone decides what is recommended.
    platform::com::IUnknown* set = kind == chooseAfterParamVault ? m_paramVault.get() : nullptr;
    // Returns false when the user cancels, leaving the document without a control.
    auto descriptor = app->SelectDeviceDlg().SelectDevice(image, set, DialogParent());
    if (!descriptor)
        return false;
    // The third argument is true for every kind except after a read. This matches
    // OpenLastDocument, where a dump passes false and a ".tsl" passes true. The result is whether
    // a control class was bound.
    TSelectDeviceDlg_::InitFromDescriptor(*this, std::move(descriptor), kind != chooseAfterRead);
    return m_controlClsid != nullptr;
}

bool TTarselSADoc_::ReadMemoryMapFromDevice(int port, int mode)
{
    auto* app = TTarselSAApp_::Instance();
    // Retries until the read succeeds or the user cancels. After each failure the port is fetched
    // again without a prompt, so a port chosen in the dialog is used on the next try; answering No
    // retries the same port.
    for (;;) {
        try {
            m_image.ReadFromDevice(port, mode);
            break;
        } catch (const TProgrammatorSession_::TProgrammatorCrashError_& e) {
            if (!AskToChangeSerialPort(QString::fromStdString(e.Text())))
                return false;
        } catch (const std::exception& e) {
            // Anything else that breaks the transfer is a link error for the user as well.
            if (!AskToChangeSerialPort(QString::fromUtf8(e.what())))
                return false;
        }
        if (app)
            port = app->GetSerialPort(false);
    }
    return ChooseDeviceAndInit(chooseAfterRead);
}

bool TTarselSADoc_::AskToChangeSerialPort(const QString& linkErrorText)
{
    // Returns true to retry. Yes opens the COM-port dialog first, No retries unchanged, and Cancel
    // stops the read.
    const Answer answer = messageBox(DialogParent(), text::LinkErrorPrompt1 + linkErrorText + text::LinkErrorPrompt2,
                                     text::AppTitle, Icon::Question, Buttons::YesNoCancel);
    if (answer == Answer::Cancel)
        return false;
    if (answer == Answer::Yes)
        if (auto* app = TTarselSAApp_::Instance())
            app->OnSerialPort(DialogParent());
    return true;
}

bool TTarselSADoc_::WriteMemoryMap(int mode)
{
    // Mode 1 writes to the device and any other mode writes to the programmator. The views first
    // fill the image for that destination.
    if (TTarselSAApp_::RefuseWhileTransferring())
        return false;
    const TFailureSaidGuard_ said(DialogParent());
    const int destination = mode == 1 ? dstDevice : dstProgrammator;
    if (!AskViewsToFormMemoryMap(destination))
        return said(false);
    auto* app = TTarselSAApp_::Instance();
    // The prompt lets the COM-port command run when no port is set. A result of 0 means the user
    // still chose none.
    const int port = app ? app->GetSerialPort(true, DialogParent()) : 0;
    if (port == 0) {
        messageBox(DialogParent(), text::NoPortForWrite, text::AppTitle, Icon::Warning, Buttons::Ok);
        return false;
    }
    QString error;
    try {
        m_image.WriteToDevice(port, mode);
        return true;
    } catch (const TProgrammatorSession_::TProgrammatorCrashError_& e) {
        error = QString::fromStdString(e.Text());
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // The failure text is the caught exception's text appended to a message that depends on the
    // mode.
    messageBox(DialogParent(), (mode == 1 ? text::WriteDeviceFailed : text::WriteProgrammatorFailed) + error,
               text::AppTitle, Icon::Error, Buttons::Ok);
    return false;
}

// ---- views ------------------------------------------------------------------------------------

bool TTarselSADoc_::AskViewsToFormMemoryMap(int destination)
{
    // The first view that answers 0 stops the loop; the views after it are not asked.
    for (QWidget* view : Views())
        if (platform::ui::sendMessage(view, WM_SAVE_TO_MEMORY_MAP, destination, 0) == 0)
            return false;
    return true;
}

bool TTarselSADoc_::AskViewsToSaveToParamVault()
{
    for (QWidget* view : Views())
        if (platform::ui::sendMessage(view, WM_SAVE_TO_PARAM_VAULT, 0, 0) == 0)
            return false;
    return true;
}

// ---- files ------------------------------------------------------------------------------------

bool TTarselSADoc_::ReadDumpFile(const QString& path, bool silent)
{
    // The set is cleared even if the dump then fails to open, so a failed read also leaves an
    // empty set.
    if (m_paramVault)
        m_paramVault->Clear();
    QFile file(path);
    // A pipe would block the open and a device has no length: only regular files are dumps.
    const QFileInfo info(path);
    // A path that does not exist is not counted as "not a file". The open then fails and reports
    // its own error string.
    const bool notAFile = info.exists() && !info.isFile();
    if (notAFile || !file.open(QIODevice::ReadOnly)) {
        if (!silent) {
            const QString why = notAFile ? text::NotAFile : file.errorString();
            messageBox(DialogParent(), text::OpenFailed.arg(QDir::toNativeSeparators(path), why), text::AppTitle,
                       Icon::Error, Buttons::Ok);
        }
        return false;
    }
    // Any std::exception from the parser leads to one generic message, which is shown even when
    // silent.
    try {
        m_image.ReadFromFile(file);
        return true;
    } catch (const std::exception&) {
    }
    // Only the open failure is kept quiet: a file that opened but cannot be read is reported.
    messageBox(DialogParent(), text::ReadFileError, text::AppTitle, Icon::Error, Buttons::Ok);
    return false;
}

bool TTarselSADoc_::LoadParamVaultFile(const QString& path, bool silent)
{
    if (!m_paramVault)
        return false;
    // If clearing fails, nothing is loaded and no message is shown.
    if (FAILED(m_paramVault->Clear()))
        return false;
    const HRESULT hr = m_paramVault->LoadFromFile(BStr::fromQString(path),
                                                  silent ? platform::com::VARIANT_TRUE : platform::com::VARIANT_FALSE);
    if (FAILED(hr)) {
        // The set reports through the error object; the user sees its text unless silent.
        const QString why = takeErrorText(QString());
        // Nothing is shown when the set gave no description, even if not silent.
        if (!silent && !why.isEmpty())
            messageBox(DialogParent(), why, text::AppTitle, Icon::Error, Buttons::Ok);
        return false;
    }
    return true;
}

void TTarselSADoc_::SaveLastDocumentSettings(const QString& path, const QString& descriptorClsid)
{
    WriteProfileString(kSettingsUpper, "LastDocumentPath", QFileInfo(path).absoluteFilePath());
    WriteProfileString(kSettingsUpper, "LastDocumentDescriptorCLSID", descriptorClsid);
}

bool TTarselSADoc_::OnOpenDocument(const QString& path)
{
    bool ok = false;
    // The flag starts out true, so an unknown extension reports the file as unreadable. For
    // example, "a.txt" shows the extension box and sets the flag. A readable dump whose device
    // choice is cancelled leaves the flag false.
    m_fileUnreadable = true;
    if (hasExtension(path, ".dmp")) {
        m_fileUnreadable = !ReadDumpFile(path, false);
        ok = !m_fileUnreadable && ChooseDeviceAndInit(chooseAfterRead);
    } else if (hasExtension(path, ".tsl")) {
        m_fileUnreadable = !LoadParamVaultFile(path, false);
        ok = !m_fileUnreadable && ChooseDeviceAndInit(chooseAfterParamVault);
    } else {
        messageBox(DialogParent(), text::OpenExtensionError + extensionOf(path) + QStringLiteral("!"), text::AppTitle,
                   Icon::Error, Buttons::Ok);
        return false;
    }
    // The document is marked clean and recorded as the last document only after both the read and
    // the device choice have succeeded.
    return ok && FileCommandDone(path);
}

// After a file was opened or saved: the document matches it and is the last document.
bool TTarselSADoc_::FileCommandDone(const QString& path)
{
    // Always returns true. The recorded CLSID is the current descriptor's, which OpenLastDocument
    // later uses to skip the device dialog.
    SetModifiedFlag(false);
    SaveLastDocumentSettings(path, m_descriptorClsid);
    return true;
}

bool TTarselSADoc_::OnSaveDocument(const QString& path)
{
    // The extension decides the format: ".dmp" saves the image and ".tsl" saves the set. Any other
    // extension is refused with a box.
    const TFailureSaidGuard_ said(DialogParent());
    bool ok = false;
    if (hasExtension(path, ".dmp")) {
        ok = SaveDump(path);
    } else if (hasExtension(path, ".tsl")) {
        ok = SaveParamVault(path);
    } else {
        messageBox(DialogParent(), text::SaveExtensionError.arg(extensionOf(path)), text::AppTitle, Icon::Error,
                   Buttons::Ok);
        return false;
    }
    return said(ok && FileCommandDone(path));
}

bool TTarselSADoc_::SaveDump(const QString& path)
{
    // A view refusing to fill the map ends the save without a message here.
    if (!AskViewsToFormMemoryMap(dstFile))
        return false;
    if (!m_image.HasMemoryMap()) {
        messageBox(DialogParent(), text::WriteFileError, text::AppTitle, Icon::Error, Buttons::Ok);
        return false;
    }
    // The old file stays until the new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        messageBox(DialogParent(), text::SaveFailed.arg(QDir::toNativeSeparators(path), file.errorString()),
                   text::AppTitle, Icon::Error, Buttons::Ok);
        return false;
    }
    try {
        // The wait cursor lasts only while the image is written and committed.
        platform::ui::WaitCursor wait;
        m_image.WriteToFile(file);
        if (file.commit())
            return true;
    } catch (const std::exception&) {
    }
    // Reached after an exception or a failed commit. Cancelling discards the partial output, so
    // the existing file stays unchanged.
    file.cancelWriting();
    messageBox(DialogParent(), text::WriteFileError, text::AppTitle, Icon::Error, Buttons::Ok);
    return false;
}

bool TTarselSADoc_::SaveParamVault(const QString& path)
{
    if (!m_paramVault) {
        messageBox(DialogParent(), text::SaveParamFailed.arg(text::NoParamVault), text::AppTitle, Icon::Error,
                   Buttons::Ok);
        return false;
    }
    // Cleared first so that takeErrorText sees only an error raised by this save. WriteFileError
    // is the fallback text.
    platform::com::clearErrorInfo();
    if (!AskViewsToSaveToParamVault())
        return false;
    // The set writes a temporary file and replaces the old one only when all was written.
    const HRESULT hr = m_paramVault->SaveToFile(BStr::fromQString(path));
    if (FAILED(hr)) {
        messageBox(DialogParent(), text::SaveParamFailed.arg(takeErrorText(text::WriteFileError)), text::AppTitle,
                   Icon::Error, Buttons::Ok);
        return false;
    }
    return true;
}

bool TTarselSADoc_::DoFileSave()
{
    // An empty path, meaning a document that was never saved, makes DoSave prompt for a name.
    return DoSave(m_pathName);
}

bool TTarselSADoc_::DoSave(const QString& path)
{
    if (TTarselSAApp_::RefuseWhileTransferring())
        return false;
    QString target = path;
    if (target.isEmpty()) {
        auto* app = TTarselSAApp_::Instance();
        if (!app)
            return false;
        // The prompt proposes the current path, or the title for an unsaved document, such as a
        // device name.
        const QString proposed = m_pathName.isEmpty() ? m_title : m_pathName;
        const auto chosen = app->DocManager().DoPromptFileName(true, proposed, DialogParent());
        if (!chosen)
            return false;
        target = *chosen;
    }
    if (!OnSaveDocument(target))
        return false;
    // The path is set only after the save succeeded, so a failed "save as" keeps the old name.
    SetPathName(target);
    return true;
}

bool TTarselSADoc_::SaveModified()
{
    // An unmodified document closes without asking.
    if (!m_modified)
        return true;
    const QString name = m_pathName.isEmpty() ? m_title : QFileInfo(m_pathName).fileName();
    // Yes returns the save's result, No discards the changes, and Cancel or any other answer keeps
    // the document open.
    switch (messageBox(DialogParent(), text::AskSave.arg(name), text::AppTitle, Icon::Warning, Buttons::YesNoCancel)) {
    case Answer::Yes:
        return DoFileSave();
    case Answer::No:
        return true;
    default:
        return false;
    }
}

// ---- reopening the last document -------------------------------------------------------------

bool TTarselSADoc_::OpenLastDocument()
{
    // Both settings must be present and the CLSID must parse. The descriptor comes straight from
    // that CLSID, so no device dialog is shown.
    const QString path = GetProfileString(kSettingsUpper, "LastDocumentPath");
    const QString clsidText = GetProfileString(kSettingsUpper, "LastDocumentDescriptorCLSID");
    const auto clsid = platform::com::Guid::parse(clsidText.toStdString());
    if (path.isEmpty() || !clsid)
        return false;
    ComPtr<IDeviceDescriptor_> descriptor;
    if (FAILED(platform::com::createInstance(*clsid, descriptor)) || !descriptor)
        return false;
    bool useDefault = false;
    // The reads are silent, so a missing file fails without a box. A dump that opens but cannot be
    // parsed still shows a box.
    if (hasExtension(path, ".dmp")) {
        if (!ReadDumpFile(path, true))
            return false;
    } else if (hasExtension(path, ".tsl")) {
        if (!LoadParamVaultFile(path, true))
            return false;
        useDefault = true;
    } else {
        return false;
    }
    TSelectDeviceDlg_::InitFromDescriptor(
        *this, TSelectDeviceDlg_::TDeviceDescriptorPtr_(descriptor, QString::fromStdString(clsid->toString())),
        useDefault);
    // The path is set only when a control class was bound.
    if (!m_controlClsid)
        return false;
    SetPathName(path);
    return true;
}

// ---- TTarselSADocTemplate_ --------------------------------------------------------------------

TTarselSADocTemplate_::TTarselSADocTemplate_() = default;

const QStringList& TTarselSADocTemplate_::FilterExtensions()
{
    // The order is significant. Index 0 is ".dmp" and index 1 is ".tsl", matching the order of the
    // save filters in MakeRequest and the index SavePath reads.
    static const QStringList extensions{QStringLiteral(".dmp"), QStringLiteral(".tsl")};
    return extensions;
}

QString TTarselSADocTemplate_::FilterExtensionOf(const QString& path)
{
    return filterExtensionOf(path);
}

bool TTarselSADocTemplate_::SamePath(const QString& a, const QString& b)
{
    // An empty path never matches. Canonical paths are compared only when both files exist,
    // because canonicalFilePath is empty for a missing file; otherwise the absolute paths are
    // compared as plain strings.
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

TTarselSADocTemplate_::TConfidence_ TTarselSADocTemplate_::MatchDocType(const QString& path,
                                                                          TTarselSADoc_*& match) const
{
    // An open document with the same path takes priority over the extension check.
    match = nullptr;
    for (TTarselSADoc_* doc : Documents()) {
        if (SamePath(doc->GetPathName(), path)) {
            match = doc;
            return yesAlreadyOpen;
        }
    }
    return filterExtensionOf(path).isEmpty() ? maybeForeign : yesAttemptNative;
}

std::vector<TTarselSADoc_*> TTarselSADocTemplate_::Documents() const
{
    return liveDocuments();
}

std::unique_ptr<TTarselSADoc_> TTarselSADocTemplate_::CreateNewDocument() const
{
    return std::make_unique<TTarselSADoc_>();
}

TMainFrame_* TTarselSADocTemplate_::CreateAndShowFrame(std::unique_ptr<TTarselSADoc_> doc, const QString& path)
{
    // The frame takes ownership of the document. The path is set before the frame is registered
    // and before the initial update.
    auto* frame = new TMainFrame_(std::move(doc));
    TTarselSADoc_* d = frame->GetDocument();
    if (!path.isEmpty())
        d->SetPathName(path);
    if (auto* app = TTarselSAApp_::Instance())
        app->AddFrame(frame);
    // On a failed initial update the frame is closed and null is returned.
    if (!frame->InitialUpdateFrame()) {
        frame->CloseWithoutPrompt();
        return nullptr;
    }
    frame->show();
    frame->UpdateCommandUI();
    return frame;
}

TMainFrame_* TTarselSADocTemplate_::OpenFrameForDocument(std::unique_ptr<TTarselSADoc_> doc)
{
    // A null document, or one without a control class, is destroyed when this returns.
    if (!doc || !doc->OnNewDocument())
        return nullptr;
    return CreateAndShowFrame(std::move(doc), QString());
}

TTarselSADoc_* TTarselSADocTemplate_::OpenDocumentFile(const QString& path, bool* fileUnreadable)
{
    // Cleared first so that a path that is already open never reports the file as unreadable.
    if (fileUnreadable)
        *fileUnreadable = false;
    TTarselSADoc_* open = nullptr;
    // An unmodified document is reloaded without asking; a modified one is reloaded only on Yes.
    // The open document is returned even if the reload failed.
    if (MatchDocType(path, open) == yesAlreadyOpen) {
        if (open->IsModified()) {
            if (messageBox(open->DialogParent(), text::AlreadyOpen, text::AppTitle, Icon::Question, Buttons::YesNo) ==
                Answer::Yes)
                ReloadDocument(open, path);
        } else {
            ReloadDocument(open, path);
        }
        if (auto* frame = open->GetFrame(); frame && !frame->IsClosing())
            frame->activateWindow();
        return open;
    }
    auto doc = CreateNewDocument();
    // On failure the new document is destroyed at return, and its unreadable flag is passed to the
    // caller.
    if (!doc->OnOpenDocument(path)) {
        if (fileUnreadable)
            *fileUnreadable = doc->FileUnreadable();
        return nullptr;
    }
    TMainFrame_* frame = CreateAndShowFrame(std::move(doc), path);
    return frame ? frame->GetDocument() : nullptr;
}

bool TTarselSADocTemplate_::ReloadDocument(TTarselSADoc_* doc, const QString& path)
{
    // No control may stay bound to the image while it changes.
    doc->ReleaseViewBindings();
    const bool ok = doc->OnOpenDocument(path);
    // The device choice titled the document after its device; it is still the file's document.
    if (ok)
        doc->SetPathName(path);
    // Runs even when the reopen failed. A control that fails to update closes the frame.
    doc->UpdateAllViews();
    return ok;
}

// ---- TTarselSADocManager_ ---------------------------------------------------------------------

namespace {
TTarselSADocManager_::TFileNameHook_& fileNameHook()
{
    // Empty by default. When set, DoPromptFileName calls it in place of the dialog.
    static TTarselSADocManager_::TFileNameHook_ hook;
    return hook;
}
}  // namespace

TTarselSADocManager_::TFileNameHook_ TTarselSADocManager_::SetFileNameHook(TFileNameHook_ hook)
{
    // Returns the previous hook so that the caller can put it back.
    return std::exchange(fileNameHook(), std::move(hook));
}

QString TTarselSADocManager_::StartFolder()
{
    // Prefers the last document's folder if it still exists, then the Documents folder, then the
    // home folder.
    const QString last = GetProfileString(kSettingsUpper, "LastDocumentPath");
    if (!last.isEmpty())
        if (const QFileInfo folder(QFileInfo(last).absolutePath()); folder.isDir())
            return folder.absoluteFilePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

TTarselSADocManager_::TFileNameRequest_ TTarselSADocManager_::MakeRequest(bool save, const QString& proposed)
{
    TFileNameRequest_ request;
    request.save = save;
    request.proposedName = proposed;
    if (!save) {
        // The open dialog puts the combined filter first; the save dialog offers only the two file
        // types.
        request.filters = {text::FilterName, text::DumpFilter, text::ParamFilter};
        return request;
    }
    request.filters = {text::DumpFilter, text::ParamFilter};
    // The name is shown with the preselected filter's extension, so that a dot inside it (the
    // title "Zelvar 2.0") is not taken for an extension the dialog replaces. A name's own
    // extension stays as written ("UPPER.TSL").
    const QString ext = filterExtensionOf(proposed);
    // indexOf returns -1 for an empty extension, which is clamped to 0. For example, "Zelvar 2.0"
    // gets index 0 and becomes "Zelvar 2.0.dmp", while "UPPER.TSL" gets index 1 and stays
    // unchanged.
    request.filterIndex = std::max<int>(0, TTarselSADocTemplate_::FilterExtensions().indexOf(ext));
    if (ext.isEmpty())
        request.proposedName += TTarselSADocTemplate_::FilterExtensions().at(request.filterIndex);
    return request;
}

QString TTarselSADocManager_::SavePath(const TFileNameAnswer_& answer)
{
    // A name that already has a known extension is kept. Otherwise the chosen filter's extension
    // is appended; for example, "x" with index 1 gives "x.tsl". An index out of range falls back
    // to ".dmp".
    if (!filterExtensionOf(answer.path).isEmpty())
        return answer.path;
    const QStringList& extensions = TTarselSADocTemplate_::FilterExtensions();
    return answer.path + extensions.value(answer.filterIndex, extensions.constFirst());
}

std::optional<QString> TTarselSADocManager_::DoPromptFileName(bool save, const QString& proposed,
                                                              QWidget* parent) const
{
    TFileNameRequest_ request = MakeRequest(save, proposed);
    request.folder = StartFolder();
    request.parent = parent;
    std::optional<TFileNameAnswer_> answer;
    if (const auto& hook = fileNameHook())
        answer = hook(request);
    else
        answer = RunDocumentFileDialog(request);
    // A cancelled dialog and an empty answer both give no name.
    if (!answer || answer->path.isEmpty())
        return std::nullopt;
    return save ? SavePath(*answer) : answer->path;
}

bool TTarselSADocManager_::RegisterShellFileTypes()
{
    using platform::reg::Hive;
    auto& reg = platform::reg::Registry::instance();
    bool ok = true;
    // Writes the key's default value only when it is missing or different. A failure clears ok,
    // but the remaining keys are still written.
    auto setIfDifferent = [&](const std::string& key, const std::string& value) {
        const auto old = reg.getString(Hive::ClassesRoot, key, "");
        if (!old || *old != value)
            ok = reg.setString(Hive::ClassesRoot, key, "", value) && ok;
    };
    for (const QString& ext : TTarselSADocTemplate_::FilterExtensions()) {
        // For example, ".dmp" gives "DMP". The type key becomes FileTypeId + ".DMP" with the
        // description suffix " (DMP)", and the ".dmp" key's default value becomes that type id.
        const QString upper = ext.mid(1).toUpper();
        const std::string typeId = (text::FileTypeId + u'.' + upper).toStdString();
        setIfDifferent(typeId, (text::FileTypeDescription + QStringLiteral(" (") + upper + u')').toStdString());
        setIfDifferent(ext.toStdString(), typeId);
    }
    return ok;
}

bool TTarselSADocManager_::UnregisterShellFileTypes()
{
    using platform::reg::Hive;
    auto& reg = platform::reg::Registry::instance();
    bool ok = true;
    for (const QString& ext : TTarselSADocTemplate_::FilterExtensions()) {
        const std::string typeId = (text::FileTypeId + u'.' + ext.mid(1).toUpper()).toStdString();
        if (reg.keyExists(Hive::ClassesRoot, typeId))
            ok = reg.deleteKey(Hive::ClassesRoot, typeId) && ok;
        // The extension key is deleted only while it still points to this program's type id, so an
        // association owned by another program stays.
        const auto assoc = reg.getString(Hive::ClassesRoot, ext.toStdString(), "");
        if (assoc && *assoc == typeId)
            ok = reg.deleteKey(Hive::ClassesRoot, ext.toStdString()) && ok;
    }
    return ok;
}
