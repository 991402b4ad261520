#pragma once
// The document (one device configuration: image, parameter set, chosen device), its template and
// the document manager's file dialogs and shell registration.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "eepromimage/eepromimage.h"
#include "interfaces/devicecomponent.h"
#include "interfaces/paramvault.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

class QWidget;
class TMainFrame_;
class TSelectDeviceDlg_;

class TTarselSADoc_ : public QObject {
    Q_OBJECT
public:
    // Kinds of ChooseDeviceAndInit.
    enum TChooseKind_ { chooseNew = 0, chooseAfterRead = 1, chooseAfterParamVault = 2 };

    TTarselSADoc_();
    ~TTarselSADoc_() override;

    // --- framework part ---
    // Empties the path and clears the modified flag; true only when a control CLSID is set.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    // After a failed OnOpenDocument: the file could not be read (missing, unreadable, not a
    // document), rather than its open being cancelled.
    bool FileUnreadable() const { return m_fileUnreadable; }
    virtual bool OnSaveDocument(const QString& path);
    // Hands the main-window role on when needed, then closes the frame (no save prompt).
    void OnCloseDocument();

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true);
    const QString& GetPathName() const { return m_pathName; }
    // Sets the path and the title (the file name); adds the path to the recent files.
    void SetPathName(const QString& path, bool addToRecent = true);
    void ClearPathName();
    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& title);

    // Save to the document's path (asks for one when it has none); false when not saved.
    bool DoFileSave();
    // Save under `path`, or under a path the user gives when empty.
    bool DoSave(const QString& path);
    // The save prompt before closing; false when the close is to be cancelled.
    bool SaveModified();

    // The views in view order (the form view, then the notes view).
    void AddView(QWidget* view);
    std::vector<QWidget*> Views() const;
    // Asks every view to show the document again (the form view recreates the control).
    void UpdateAllViews();
    // Before the image changes in place: every view lets go of what is bound to the image.
    void ReleaseViewBindings();
    TMainFrame_* GetFrame() const { return m_frame; }
    void SetFrame(TMainFrame_* frame) { m_frame = frame; }
    // The window every dialog and box of the document's commands comes over: its frame, or while
    // it has none (a read, an open) the window of the command that makes it.
    QWidget* DialogParent() const;

    // --- the application's operations ---
    bool ChooseDeviceAndInit(int kind);
    bool ReadMemoryMapFromDevice(int port, int mode);
    bool OpenLastDocument();

    // --- commands ---
    // Write to the device (mode 1) or the programmer's memory (mode 0); true when written.
    bool WriteMemoryMap(int mode);
    void OnWriteToDevice() { WriteMemoryMap(1); }
    void OnWriteToProgrammator() { WriteMemoryMap(0); }

    // --- internal operations ---
    bool AskViewsToFormMemoryMap(int destination);
    bool AskViewsToSaveToParamVault();
    bool ReadDumpFile(const QString& path, bool silent);
    bool LoadParamVaultFile(const QString& path, bool silent);
    static void SaveLastDocumentSettings(const QString& path, const QString& descriptorClsid);
    bool FileCommandDone(const QString& path);
    // The retry prompt: true to try again (Yes after the port dialog, or No), false for Cancel.
    bool AskToChangeSerialPort(const QString& linkErrorText);

    // --- data ---
    TEepromImage_& GetImage() { return m_image; }
    const TEepromImage_& GetImage() const { return m_image; }
    IParamVault_* GetParamVault() const { return m_paramVault.get(); }
    const platform::com::CLSID* GetControlClsid() const { return m_controlClsid.get(); }
    const QString& GetDeviceTitle() const { return m_deviceTitle; }
    const QString& GetDescriptorClsid() const { return m_descriptorClsid; }
    bool HasEventCodeFormats() const { return m_eventCodeFormats; }
    bool HasMeNotesKey() const { return m_meNotesKey; }
    QString NotesKey() const;

signals:
    void modifiedChanged(bool modified);
    void titleChanged(const QString& title);

private:
    friend class TSelectDeviceDlg_;

    bool SaveDump(const QString& path);
    bool SaveParamVault(const QString& path);

    TEepromImage_ m_image;
    platform::com::ComPtr<IParamVault_> m_paramVault;
    std::unique_ptr<platform::com::CLSID> m_controlClsid;
    QString m_deviceTitle;
    QString m_descriptorClsid;
    bool m_eventCodeFormats = false;
    bool m_meNotesKey = false;
    bool m_modified = false;
    bool m_fileUnreadable = false;
    QString m_pathName;
    QString m_title;
    std::vector<QPointer<QWidget>> m_views;
    TMainFrame_* m_frame = nullptr;
};

class TTarselSADocTemplate_ {
public:
    enum TConfidence_ { noAttempt, maybeForeign, yesAttemptNative, yesAlreadyOpen };

    TTarselSADocTemplate_();

    static const QStringList& FilterExtensions();  // ".dmp", ".tsl"
    // The one of them the path ends in, in any case; empty for none.
    static QString FilterExtensionOf(const QString& path);
    // How well a path fits; an open document of that path comes back in `match`.
    TConfidence_ MatchDocType(const QString& path, TTarselSADoc_*& match) const;

    std::unique_ptr<TTarselSADoc_> CreateNewDocument() const;
    // Opens a frame for a filled document (New, reads, reopening): OnNewDocument, initial update,
    // shown. Null (the document deleted) on failure.
    TMainFrame_* OpenFrameForDocument(std::unique_ptr<TTarselSADoc_> doc);
    // Opens a file in a new frame; an open document of that path is reloaded after the question
    // and returned. Null on failure; `fileUnreadable` then tells a file that could not be read
    // from an open the user cancelled.
    TTarselSADoc_* OpenDocumentFile(const QString& path, bool* fileUnreadable = nullptr);
    // Reloads an open document from its file in place.
    bool ReloadDocument(TTarselSADoc_* doc, const QString& path);

    // Documents alive, in creation order.
    std::vector<TTarselSADoc_*> Documents() const;

    static bool SamePath(const QString& a, const QString& b);

private:
    // Frame for a document: the views, initial update; null (document deleted) on failure.
    TMainFrame_* CreateAndShowFrame(std::unique_ptr<TTarselSADoc_> doc, const QString& path);
};

class TTarselSADocManager_ {
public:
    struct TFileNameRequest_ {
        bool save = false;
        QString proposedName;  // shown name (for a save: with the preselected filter's extension)
        QString folder;        // where the dialog opens when the proposed name has no folder
        QStringList filters;
        int filterIndex = 0;         // preselected filter, 0-based
        QWidget* parent = nullptr;  // the window the dialog comes over
    };
    // What the dialog gives back: the name as typed or picked and the filter chosen.
    struct TFileNameAnswer_ {
        QString path;
        int filterIndex = 0;
    };
    // Stands in for the file dialogs, their questions included (tests): answers the dialog's
    // result, or nullopt for Cancel.
    using TFileNameHook_ = std::function<std::optional<TFileNameAnswer_>(const TFileNameRequest_&)>;
    static TFileNameHook_ SetFileNameHook(TFileNameHook_ hook);

    // The open or save dialog over `parent`; nullopt when cancelled. A saved name ends in .dmp or
    // .tsl. The save dialog asks before the file the save writes is replaced; a "No" leaves it open.
    std::optional<QString> DoPromptFileName(bool save, const QString& proposed, QWidget* parent) const;
    static TFileNameRequest_ MakeRequest(bool save, const QString& proposed);
    // The folder of the last document opened or saved, else the user's documents folder.
    static QString StartFolder();
    // The path a save dialog's answer saves to: a name ending in .dmp or .tsl as it stands, any
    // other name (such as "obj 1.5") with the extension of the save filter chosen.
    static QString SavePath(const TFileNameAnswer_& answer);

    // File types of the template's extensions ("TarselSA.MemoryMapDump.DMP" and ".TSL") in the
    // classes hive; values written only when they differ.
    static bool RegisterShellFileTypes();
    static bool UnregisterShellFileTypes();
};
