#pragma once
// The application object: start-up, settings, the COM port, document-creating commands, the frames
// and the main-window role, the event-code template window object.
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "interfaces/eventcodeatlas.h"
#include "host/settings.h"
#include "host/tarselsadoc.h"
#include "platform/com/unknown.h"

class TMainFrame_;
class TSelectDeviceDlg_;
class TStartDlg_;

// The program as a local server: its AppID and its empty type library.
class CTarselSAModule {
public:
    static constexpr platform::com::Guid AppId = platform::com::makeGuid("{FD701CC3-46E0-4A4C-AFA6-E16758FF6536}");
    static constexpr platform::com::Guid LibId = platform::com::makeGuid("{5519517F-B93B-4A02-83B8-DE2F60D4D2C9}");

    // AppID, type library and the shell file types; S_OK when every entry was written.
    static platform::com::HRESULT RegisterServer(const QString& programPath);
    static platform::com::HRESULT UnregisterServer();
    // The program has no class objects of its own; registering them cannot fail.
    bool RegisterClassObjects() { return true; }
    void RevokeClassObjects() {}
};

struct TCommandLineInfo_ {
    enum TShellCommand_ { FileNew, FileOpen, AppRegister, AppUnregister };
    TShellCommand_ command = FileNew;
    QString fileName;
    bool runEmbedded = false;
    bool runAutomated = false;

    // Arguments after the program name.
    static TCommandLineInfo_ Parse(const QStringList& arguments);
};

class TTarselSAApp_ : public QObject {
    Q_OBJECT
public:
    // arguments: as QCoreApplication::arguments() gives them (program first).
    explicit TTarselSAApp_(QStringList arguments);
    ~TTarselSAApp_() override;

    // The one application object (null when none exists).
    static TTarselSAApp_* Instance();
    // While a transfer runs, commands and close requests that reach the program through the event
    // loop are refused with a beep: the transfer holds a document.
    static bool RefuseWhileTransferring();

    // Start-up; false when the program is to end (with ExitCode()).
    bool InitInstance();
    // Writes the settings back and releases the template window object.
    int ExitInstance();
    int ExitCode() const { return m_exitCode; }
    // Started by COM: no window; the program ends at once (nobody is connected on this system).
    bool IsEmbedded() const { return m_embedded; }

    // --- COM port ---
    // The current port; with prompt and none set, the COM-port command runs first, its dialog
    // over `window` (null: the command's window).
    int GetSerialPort(bool prompt, QWidget* window = nullptr);
    void SetSerialPort(int port);
    bool GetLoadLastFileFlag() const { return m_loadLastFile; }

    // --- commands ---
    bool OnFileNew();
    bool OnFileOpen();
    // Opens a path as a document (the same path reloads); null on failure, with `fileUnreadable`
    // set when the file itself could not be read.
    TTarselSADoc_* OpenDocumentFile(const QString& path, bool* fileUnreadable = nullptr);
    bool OnReadFromDevice() { return ReadFromDevice(1); }
    bool OnReadFromProgrammator() { return ReadFromDevice(0); }
    bool ReadFromDevice(int mode);
    // The COM-port dialog, over `window` (null: the command's window).
    void OnSerialPort(QWidget* window = nullptr);
    void OnLoadLastFile();
    void OnEventCodeTemplates();
    void OnAppAbout();
    void OnHelp(QWidget* parent, int context);
    void OnOpenRecentFile(int index);
    bool ReopenLastDocument();

    // --- frames ---
    TMainFrame_* GetMainWindow() const { return m_mainWindow; }
    void SetMainWindow(TMainFrame_* frame);
    void HandOverMainWindow();
    const std::vector<TMainFrame_*>& Frames() const { return m_frames; }
    // Runs an application command of `frame`: the command's dialogs and boxes come over it.
    void RunCommand(TMainFrame_* frame, const std::function<void()>& command);
    // The window an application command shows its dialogs over: the frame it runs for, else the
    // main window.
    TMainFrame_* CommandWindow() const;
    void AddFrame(TMainFrame_* frame);
    void RemoveFrame(TMainFrame_* frame);
    // Refreshes the command states and panes of every frame.
    void UpdateFrames();

    // --- parts ---
    TSelectDeviceDlg_& SelectDeviceDlg();
    TTarselSADocTemplate_& DocTemplate() { return *m_template; }
    TTarselSADocManager_& DocManager() { return m_docManager; }
    tarselsa::TRecentFileList_& RecentFiles() { return m_recentFiles; }
    IEventCodeAtlas_* GetEventCodeAtlas() const { return m_eventCodeAtlas.get(); }
    const TCommandLineInfo_& CommandLine() const { return m_cmdInfo; }

    // The program (not tests) ends its event loop when the last frame closes.
    void SetQuitWhenLastFrameCloses(bool quit) { m_quitWhenLastFrameCloses = quit; }

signals:
    void serialPortChanged(int port);

private:
    bool RunStartDialog();
    // A frame for a document that a command has filled; the document goes when it fails.
    bool OpenFilledDocument(std::unique_ptr<TTarselSADoc_> doc, bool modified);
    int AskStartChoice();

    QStringList m_arguments;
    TCommandLineInfo_ m_cmdInfo;
    CTarselSAModule m_module;
    int m_serialPort = 0;
    bool m_loadLastFile = false;
    bool m_embedded = false;
    bool m_settingsLoaded = false;
    bool m_quitWhenLastFrameCloses = false;
    int m_exitCode = 0;
    std::unique_ptr<TSelectDeviceDlg_> m_selectDeviceDlg;
    std::unique_ptr<TTarselSADocTemplate_> m_template;
    TTarselSADocManager_ m_docManager;
    tarselsa::TRecentFileList_ m_recentFiles;
    platform::com::ComPtr<IEventCodeAtlas_> m_eventCodeAtlas;
    platform::com::HRESULT m_eventCodeAtlasCreation = platform::com::REGDB_E_CLASSNOTREG;
    TMainFrame_* m_mainWindow = nullptr;
    QPointer<TMainFrame_> m_commandFrame;
    std::vector<TMainFrame_*> m_frames;
};
