/*
 * Holds the application object, reached through Instance() via g_app. InitInstance reads settings
 * and parses the command line. It handles the register and unregister commands, warns about a
 * damaged registry, and then opens a file, the last document, or the start dialog until a main
 * window exists. ExitInstance writes the serial port and last-file settings back, but only when
 * InitInstance got far enough to read them. The document and port commands call
 * RefuseWhileTransferring first. CommandWindow picks the frame that dialogs and messages belong
 * to.
 */
#include "host/tarselsaapp.h"

#include "eepromimage/programmatorsessiondlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

#include "host/mainframe.h"
#include "host/resource.h"
#include "host/selectdevicedlg.h"
#include "host/selectserialportdlg.h"
#include "host/startdlg.h"
#include "platform/com/errorinfo.h"
#include "platform/com/runtime.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/help.h"
#include "platform/ui/messagebox.h"

using namespace tarselsa;
using platform::com::FAILED;
using platform::com::SUCCEEDED;
using platform::com::HRESULT;
using platform::ui::Buttons;
using platform::ui::Icon;

namespace {
// Set by the constructor and cleared by the destructor only while it still points to that object.
TTarselSAApp_* g_app = nullptr;
}

// ---- CTarselSAModule --------------------------------------------------------------------------

HRESULT CTarselSAModule::RegisterServer(const QString& programPath)
{
    // Each step runs only if the ones before succeeded; a failure to register the shell file types
    // is reported as E_FAIL.
    HRESULT hr = platform::com::registerAppId(AppId, QStringLiteral("TarselSA"), QStringLiteral("TarselSA.EXE"));
    if (SUCCEEDED(hr))
        hr = platform::com::registerTypeLib(
            {LibId, QStringLiteral("1.0"), QStringLiteral("TarselSA 1.0 Type Library"), QStringLiteral("0")},
            programPath);
    if (SUCCEEDED(hr) && !TTarselSADocManager_::RegisterShellFileTypes())
        hr = platform::com::E_FAIL;
    return hr;
}

HRESULT CTarselSAModule::UnregisterServer()
{
    // All three undo steps run whatever happens, and the first failing result is the one returned.
    HRESULT hr = platform::com::unregisterAppId(AppId, QStringLiteral("TarselSA.EXE"));
    const HRESULT lib = platform::com::unregisterTypeLib(
        {LibId, QStringLiteral("1.0"), QStringLiteral("TarselSA 1.0 Type Library"), QStringLiteral("0")});
    if (SUCCEEDED(hr))
        hr = lib;
    if (!TTarselSADocManager_::UnregisterShellFileTypes() && SUCCEEDED(hr))
        hr = platform::com::E_FAIL;
    return hr;
}

// ---- TCommandLineInfo_ ------------------------------------------------------------------------

TCommandLineInfo_ TCommandLineInfo_::Parse(const QStringList& arguments)
{
    TCommandLineInfo_ info;
    auto is = [](const QString& flag, const char* name) {
        return flag.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    for (const QString& arg : arguments) {
        // A flag is one of the known names after "/" or "-"; anything else, such as an absolute
        // path (which starts with "/" here), is a file to open.
        if (arg.size() > 1 && (arg.startsWith(u'/') || arg.startsWith(u'-')) && !QFileInfo::exists(arg)) {
            const QString flag = arg.mid(1);
            if (is(flag, "RegServer") || is(flag, "Register")) {
                info.command = AppRegister;
                continue;
            }
            if (is(flag, "UnregServer") || is(flag, "Unregister")) {
                info.command = AppUnregister;
                continue;
            }
            if (is(flag, "Embedding")) {
                info.runEmbedded = true;
                continue;
            }
            if (is(flag, "Automation")) {
                info.runAutomated = true;
                continue;
            }
            // An unknown "-" option is dropped, while an unknown "/x" that is not an existing file
            // falls through and is taken as the file name.
            if (arg.startsWith(u'-'))
                continue;  // an option of another kind
        }
        // Only the first file name is kept. It turns FileNew into FileOpen but leaves a register
        // command alone, so "/RegServer x" still registers.
        if (info.fileName.isEmpty()) {
            info.fileName = arg;
            if (info.command == FileNew)
                info.command = FileOpen;
        }
    }
    return info;
}

// ---- TTarselSAApp_ ----------------------------------------------------------------------------

TTarselSAApp_::TTarselSAApp_(QStringList arguments) : m_arguments(std::move(arguments))
{
    g_app = this;
}

TTarselSAApp_::~TTarselSAApp_()
{
    // Frames left open (tests) go first: their documents and controls need the application.
    const auto frames = m_frames;
    for (TMainFrame_* frame : frames)
        delete frame;
    // Released before g_app is cleared.
    m_eventCodeAtlas = nullptr;
    m_selectDeviceDlg.reset();
    if (g_app == this)
        g_app = nullptr;
}

TTarselSAApp_* TTarselSAApp_::Instance()
{
    return g_app;
}

TSelectDeviceDlg_& TTarselSAApp_::SelectDeviceDlg()
{
    // Created on first use and kept until the application is destroyed.
    if (!m_selectDeviceDlg)
        m_selectDeviceDlg = std::make_unique<TSelectDeviceDlg_>();
    return *m_selectDeviceDlg;
}

bool TTarselSAApp_::InitInstance()
{
    m_recentFiles.Load();
    m_template = std::make_unique<TTarselSADocTemplate_>();
    // The result is not checked here, unlike in RegisterServer.
    TTarselSADocManager_::RegisterShellFileTypes();

    // mid(1) drops the program name.
    m_cmdInfo = TCommandLineInfo_::Parse(m_arguments.mid(1));
    if (!m_module.RegisterClassObjects()) {
        m_exitCode = 1;
        return false;
    }
    if (m_cmdInfo.runEmbedded || m_cmdInfo.runAutomated) {
        // Nobody can connect to the program as a server here: it starts and ends without a window.
        m_embedded = true;
        return true;
    }
    if (m_cmdInfo.command == TCommandLineInfo_::AppUnregister || m_cmdInfo.command == TCommandLineInfo_::AppRegister) {
        // Without a QCoreApplication, the program path comes from the first argument made
        // absolute.
        const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                             : QFileInfo(m_arguments.value(0)).absoluteFilePath();
        const bool registering = m_cmdInfo.command == TCommandLineInfo_::AppRegister;
        auto& registry = platform::reg::Registry::instance();
        // Clears any earlier refusal, so the message below describes this run only.
        registry.clearWriteFailure();
        const HRESULT hr = registering ? CTarselSAModule::RegisterServer(program) : CTarselSAModule::UnregisterServer();
        m_exitCode = SUCCEEDED(hr) ? 0 : 1;
        if (FAILED(hr)) {
            // The steps done are undone after a refused write; that refusal says why.
            const std::string why = !registry.writeFailure().empty() ? registry.writeFailure() : registry.lastError();
            std::fprintf(stderr, "TarselSA: %s failed (0x%08X)%s%s\n", registering ? "/RegServer" : "/UnregServer",
                         unsigned(hr), why.empty() ? "" : ": ", platform::reg::escapeControls(why).c_str());
        }
        // Register and unregister always return false, so no window runs; the result travels in
        // m_exitCode.
        return false;
    }

    // A registry file that cannot be used is shown before anything else: the program goes on
    // without the settings and the devices registered in it.
    if (const QString damage = RegistryDamageMessage(); !damage.isEmpty())
        platform::ui::messageBox(nullptr, damage, text::AppTitle, Icon::Warning, Buttons::Ok);

    const int port = GetProfileInt(kSettings, "SerialPortNumber", 0);
    // A saved port is kept only if it still exists. Otherwise it becomes 0 (none), and the next
    // GetSerialPort(true) prompts.
    m_serialPort = (port != 0 && TSelectSerialPortDlg_::PortExists(port)) ? port : 0;
    // Only a stored 1 turns the option on; a missing value reads as 0.
    m_loadLastFile = GetProfileInt(kSettings, "LoadLastFileFlag", 0) == 1;
    // Lets ExitInstance write settings only when they were read, so the register and embedded
    // paths leave them untouched.
    m_settingsLoaded = true;

    if (m_cmdInfo.command == TCommandLineInfo_::FileOpen) {
        if (!OpenDocumentFile(m_cmdInfo.fileName)) {
            m_exitCode = 1;
            return false;
        }
    } else if (!(m_loadLastFile && ReopenLastDocument())) {
        if (!RunStartDialog())
            return false;
    }
    // Guards against a path above that returned without a main window being set.
    if (!m_mainWindow)
        return false;

    m_mainWindow->show();
    m_mainWindow->setAcceptDrops(true);
    // The creation result is kept so OnEventCodeTemplates can tell "not registered" apart from
    // other failures.
    m_eventCodeAtlasCreation = platform::com::createInstance(CLSID_EventCodeAtlas, m_eventCodeAtlas);
    if (FAILED(m_eventCodeAtlasCreation))
        m_eventCodeAtlas = nullptr;
    return true;
}

int TTarselSAApp_::ExitInstance()
{
    if (m_settingsLoaded) {
        // Both writes are skipped by the profile functions when nothing changed.
        WriteProfileInt(kSettings, "SerialPortNumber", m_serialPort);
        WriteProfileInt(kSettings, "LoadLastFileFlag", m_loadLastFile ? 1 : 0);
    }
    m_eventCodeAtlas = nullptr;
    m_module.RevokeClassObjects();
    return m_exitCode;
}

bool TTarselSAApp_::RunStartDialog()
{
    // The dialog keeps coming back until some command sets m_mainWindow. Choosing Open and then
    // cancelling the file prompt shows the dialog again, and only Cancel here ends with false.
    while (!m_mainWindow) {
        TStartDlg_ dialog;
        if (platform::ui::runModal(&dialog) != QDialog::Accepted)
            return false;
        switch (dialog.Choice()) {
        case IDC_START_NEW:
            OnFileNew();
            break;
        case IDC_START_OPEN:
            OnFileOpen();
            break;
        case IDC_START_PROGRAMMATOR:
            OnReadFromProgrammator();
            break;
        case IDC_START_DEVICE:
            OnReadFromDevice();
            break;
        default:
            break;
        }
    }
    return true;
}

// ---- COM port ---------------------------------------------------------------------------------

int TTarselSAApp_::GetSerialPort(bool prompt, QWidget* window)
{
    // Prompts only when no port is set yet.
    if (prompt && m_serialPort == 0)
        OnSerialPort(window);
    return m_serialPort;
}

void TTarselSAApp_::SetSerialPort(int port)
{
    // serialPortChanged is emitted only on a real change.
    if (m_serialPort == port)
        return;
    m_serialPort = port;
    emit serialPortChanged(port);
}

bool TTarselSAApp_::RefuseWhileTransferring()
{
    if (!TProgrammatorSessionDlg_::IsTransferRunning())
        return false;
    // A beep and true tell the caller to drop the command.
    platform::ui::beep();
    return true;
}

void TTarselSAApp_::OnSerialPort(QWidget* window)
{
    if (RefuseWhileTransferring())
        return;
    TSelectSerialPortDlg_ dialog(window ? window : CommandWindow());
    const int port = dialog.ChooseSerialPort(m_serialPort);
    // A cancel (0) leaves the current port as it is.
    if (port > 0)
        SetSerialPort(port);
}

void TTarselSAApp_::OnLoadLastFile()
{
    // Only toggled here; frames refresh their command state, and ExitInstance stores the value.
    m_loadLastFile = !m_loadLastFile;
    UpdateFrames();
}

// ---- documents --------------------------------------------------------------------------------

bool TTarselSAApp_::OnFileNew()
{
    if (RefuseWhileTransferring())
        return false;
    auto doc = m_template->CreateNewDocument();
    if (!doc->ChooseDeviceAndInit(TTarselSADoc_::chooseNew))
        return false;
    // A new document starts unmodified, while one read from the device is opened as modified.
    return OpenFilledDocument(std::move(doc), false);
}

bool TTarselSAApp_::OpenFilledDocument(std::unique_ptr<TTarselSADoc_> doc, bool modified)
{
    TMainFrame_* frame = m_template->OpenFrameForDocument(std::move(doc));
    if (!frame)
        return false;
    frame->GetDocument()->SetModifiedFlag(modified);
    return true;
}

bool TTarselSAApp_::OnFileOpen()
{
    if (RefuseWhileTransferring())
        return false;
    const auto path = m_docManager.DoPromptFileName(false, QString());
    // An empty result means the file prompt was cancelled.
    return path && OpenDocumentFile(*path) != nullptr;
}

TTarselSADoc_* TTarselSAApp_::OpenDocumentFile(const QString& path, bool* fileUnreadable)
{
    // Reset before any early return, so a refused open never reports an unreadable file.
    if (fileUnreadable)
        *fileUnreadable = false;
    if (RefuseWhileTransferring())
        return nullptr;
    return m_template ? m_template->OpenDocumentFile(path, fileUnreadable) : nullptr;
}

void TTarselSAApp_::OnOpenRecentFile(int index)
{
    if (RefuseWhileTransferring())
        return;
    const QString path = m_recentFiles.Files().value(index);
    if (path.isEmpty())
        return;
    // A cancelled open keeps the entry; a file that cannot be read leaves the list.
    bool unreadable = false;
    // Only an unreadable file is removed. It is found again by path rather than by index, so the
    // right entry goes even if the list's order has changed meanwhile.
    if (!OpenDocumentFile(path, &unreadable) && unreadable) {
        if (const qsizetype at = m_recentFiles.Files().indexOf(path); at >= 0)
            m_recentFiles.Remove(static_cast<int>(at));
    }
}

bool TTarselSAApp_::ReadFromDevice(int mode)
{
    if (RefuseWhileTransferring())
        return false;
    // May prompt for a port; 0 means none was set or the prompt was cancelled.
    const int port = GetSerialPort(true);
    if (port == 0) {
        platform::ui::messageBox(CommandWindow(), text::NoPortForRead, text::AppTitle, Icon::Warning, Buttons::Ok);
        return false;
    }
    auto doc = m_template->CreateNewDocument();
    if (!doc->ReadMemoryMapFromDevice(port, mode))
        return false;
    return OpenFilledDocument(std::move(doc), true);
}

bool TTarselSAApp_::ReopenLastDocument()
{
    auto doc = m_template->CreateNewDocument();
    if (!doc->OpenLastDocument())
        return false;
    return OpenFilledDocument(std::move(doc), false);
}

// ---- other commands ---------------------------------------------------------------------------

void TTarselSAApp_::OnEventCodeTemplates()
{
    // "Not installed" only when no module is registered; a module that fails says so, with its reason.
    if (!m_eventCodeAtlas && m_eventCodeAtlasCreation == platform::com::REGDB_E_CLASSNOTREG) {
        platform::ui::messageBox(CommandWindow(), text::NoTemplates, text::AppTitle, Icon::Information, Buttons::Ok);
        return;
    }
    // Cleared first, so a description left by an earlier call is not appended to this failure.
    platform::com::clearErrorInfo();
    if (m_eventCodeAtlas && SUCCEEDED(m_eventCodeAtlas->Show()))
        return;
    QString message = text::TemplatesFailed;
    // The module's own description, when it gives one, goes on a second line.
    if (auto info = platform::com::takeErrorInfo(); info && !info->description.isEmpty())
        message += QLatin1Char('\n') + info->description;
    platform::ui::messageBox(CommandWindow(), message, text::AppTitle, Icon::Warning, Buttons::Ok);
}

void TTarselSAApp_::OnAppAbout()
{
    QDialog about(CommandWindow());
    about.setWindowTitle(QStringLiteral("О программе Tarsel-SA"));
    about.setFont(platform::ui::dialogFont());
    auto* layout = new QVBoxLayout(&about);
    layout->addWidget(new QLabel(QStringLiteral("TarselSA, версия 1.0\nПрограмматор охранных устройств"), &about));
    auto* ok = new QPushButton(QStringLiteral("OK"), &about);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &about, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    platform::ui::runModal(&about);
}

void TTarselSAApp_::OnHelp(QWidget* parent, int context)
{
    // HELP_IGNORED_CONTEXT shows nothing.
    if (context == HELP_IGNORED_CONTEXT)
        return;
    platform::ui::showHelp(parent, context);
}

// ---- frames -----------------------------------------------------------------------------------

void TTarselSAApp_::SetMainWindow(TMainFrame_* frame)
{
    m_mainWindow = frame;
}

void TTarselSAApp_::RunCommand(TMainFrame_* frame, const std::function<void()>& command)
{
    // Puts the previous command frame back when the command returns or throws, so nested
    // RunCommand calls unwind in order.
    struct Restore {
        QPointer<TMainFrame_>& slot;
        QPointer<TMainFrame_> previous;
        ~Restore() { slot = previous; }
    } restore{m_commandFrame, m_commandFrame};
    m_commandFrame = frame;
    command();
}

TMainFrame_* TTarselSAApp_::CommandWindow() const
{
    // A frame counts only if it is non-null, not closing, and still registered in m_frames.
    const auto live = [this](TMainFrame_* frame) {
        return frame && !frame->IsClosing() && std::find(m_frames.begin(), m_frames.end(), frame) != m_frames.end();
    };
    if (live(m_commandFrame))
        return m_commandFrame;
    // The active frame, also while one of its dialogs is the active window.
    for (QWidget* w = QApplication::activeWindow(); w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (auto* frame = qobject_cast<TMainFrame_*>(w); live(frame))
            return frame;
    // Falls back to the main window, which can be null.
    return m_mainWindow;
}

void TTarselSAApp_::HandOverMainWindow()
{
    if (!m_template)
        return;
    // Hands over to the first open document's frame that is not the current main window and is not
    // closing.
    for (TTarselSADoc_* doc : m_template->Documents()) {
        TMainFrame_* frame = doc->GetFrame();
        if (frame && frame != m_mainWindow && !frame->IsClosing()) {
            m_mainWindow = frame;
            return;
        }
    }
}

void TTarselSAApp_::AddFrame(TMainFrame_* frame)
{
    if (std::find(m_frames.begin(), m_frames.end(), frame) == m_frames.end())
        m_frames.push_back(frame);
}

void TTarselSAApp_::RemoveFrame(TMainFrame_* frame)
{
    // std::erase returns how many were removed; zero means the frame was never registered.
    const bool known = std::erase(m_frames, frame) > 0;
    if (m_mainWindow == frame) {
        HandOverMainWindow();
        // When no other frame can take over, the main window is cleared.
        if (m_mainWindow == frame)
            m_mainWindow = nullptr;
    }
    // Quits only when removing a registered frame leaves none and m_quitWhenLastFrameCloses is
    // set.
    if (known && m_frames.empty() && m_quitWhenLastFrameCloses)
        QCoreApplication::quit();
}

void TTarselSAApp_::UpdateFrames()
{
    // Each frame refreshes its command state, for example after the last-file option is toggled.
    for (TMainFrame_* frame : m_frames)
        frame->UpdateCommandUI();
}
