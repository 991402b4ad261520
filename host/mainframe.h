#pragma once
// The top-level frame of a document, its splitter and the notes view.
#include <QKeySequence>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ui/windowmessage.h"

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QToolBar;
class TTarselSADoc_;
class TTarselSAView_;
class THelpMode_;

class TNotesView_ : public QPlainTextEdit, public platform::ui::MessageHandler {
    Q_OBJECT
public:
    explicit TNotesView_(TTarselSADoc_* doc, QWidget* parent = nullptr);
    void OnInitialUpdate();
    // Loads the notes from the parameter set.
    void OnUpdate();
    // Puts the notes into the parameter set; false (after a message) when the set refuses them.
    bool StoreNotes();
    std::optional<intptr_t> handleMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

    // "++" <-> line breaks.
    static QString NotesToValue(const QString& text);
    static QString ValueToNotes(const QString& value);

protected:
    // A key pressed with Alt is a command: one that opens no menu types nothing and beeps.
    void keyPressEvent(QKeyEvent* event) override;

private:
    TTarselSADoc_* m_doc;
    bool m_loading = false;  // the text is being loaded, not typed
};

// Passes the views' title and format messages to the frame. Keeps the upper pane at its height
// (the stored one, or where the user puts the bar) whenever the lower pane keeps its few lines:
// the lower pane gives up height first, down to those lines (or to what the user left it when
// dragging the bar below them), and only then the upper pane.
class TTarselSASplitterWnd_ : public QSplitter, public platform::ui::MessageHandler {
    Q_OBJECT
public:
    explicit TTarselSASplitterWnd_(QWidget* parent = nullptr);
    std::optional<intptr_t> handleMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

    // The upper pane's height and what the lower pane keeps before the upper one gives up height;
    // the panes are placed at once and again at every resize.
    void SetUpperPaneHeight(int height, int lowerFloor);
    // The height the upper pane is kept at whenever there is room (0: none set).
    int UpperPaneHeight() const { return m_upperHeight; }
    void PlacePanes();
    // The upper and lower panes' heights in `total` pixels.
    static std::pair<int, int> PaneHeights(int total, int upper, int lowerFloor);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_upperHeight = 0;  // 0: the splitter's own distribution
    int m_lowerFloor = 0;
    int m_keptFloor = 0;  // m_lowerFloor, or less where the user dragged the bar
};

class TMainFrame_ : public QMainWindow, public platform::ui::MessageHandler {
    Q_OBJECT
public:
    static constexpr int DefaultWidth = 957;
    static constexpr int DefaultHeight = 768;
    static constexpr int MaxWidth = 957;
    // Lines of notes in sight before the form pane gives up height to a small frame.
    static constexpr int NotesLinesKept = 3;

    // The frame's size for a stored size (0: the default) on a screen whose free area is
    // `available` (no bound when it is empty); `margins` is what the window system's frame adds.
    static QSize FrameSizeOnScreen(QSize stored, const QRect& available, const QMargins& margins = {});

    // Takes the document; builds toolbar, status bar, splitter and views (not yet shown).
    explicit TMainFrame_(std::unique_ptr<TTarselSADoc_> doc);
    ~TMainFrame_() override;

    TTarselSADoc_* GetDocument() const { return m_doc.get(); }
    TTarselSAView_* GetFormView() const { return m_view; }
    TNotesView_* GetNotesView() const { return m_notes; }
    TTarselSASplitterWnd_* GetSplitter() const { return m_splitter; }

    // Initial update of the views; false when the control could not be created.
    bool InitialUpdateFrame();
    QAction* Action(int id) const;
    // The enabled command whose key, shown in the menus, `event` is; null for any other key and for
    // the keys a text field edits with (undo, redo, cut, copy, paste, select all).
    QAction* MenuCommandForKey(const QKeyEvent* event) const;
    // The menu that lists the recent files (the file menu, at its end).
    QMenu* RecentFilesMenu() const { return m_recentMenu; }
    QString PaneText(int pane) const;
    QString PaneToolTip(int pane) const;

    void UpdateCommandUI();
    void UpdateTitle();
    // Context help (Shift+F1): the next click picks the window whose help is shown; Esc leaves.
    void EnterHelpMode();
    bool InHelpMode() const;
    // Closes the frame and its document without the save prompt.
    void CloseWithoutPrompt();
    bool IsClosing() const { return m_closing; }

    std::optional<intptr_t> handleMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

protected:
    bool event(QEvent* event) override;
    // A menu key pressed anywhere in the frame runs its command, even where the focus widget
    // would take the key for itself.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void AddMenuKeys(const QMenu* menu);
    void CreateToolBar();
    void CreateStatusBar();
    void UpdateRecentFilesMenu();
    void SaveWindowSizes();
    // Shrinks the frame into the free area of its screen.
    void FitToScreen();
    QAction* AddAction(int id, const QString& text, const QString& prompt, const QKeySequence& key = {});
    void SwitchPane(bool next);

    std::unique_ptr<TTarselSADoc_> m_doc;
    TTarselSASplitterWnd_* m_splitter = nullptr;
    TTarselSAView_* m_view = nullptr;
    TNotesView_* m_notes = nullptr;
    QToolBar* m_toolBar = nullptr;
    QMenu* m_recentMenu = nullptr;
    std::vector<QAction*> m_recentActions;
    QLabel* m_panes[4] = {};
    QSize m_viewSize;  // the form pane's size at opening (its height when the frame has room)
    QPointer<THelpMode_> m_helpMode;
    std::map<int, QAction*> m_actions;
    std::vector<QKeySequence> m_menuKeys;  // the keys the menus show
    bool m_closing = false;
    bool m_skipPrompt = false;
    bool m_fitPending = true;  // not yet fitted with the window system's frame around it
};
