#pragma once
// The modeless progress window of a programmer transfer: a caption above a progress bar.
// It stays on top, takes no input and no activation, and has no taskbar entry; while a message box
// or a modal dialog is up it is hidden, so it never covers one. Without a GUI application it has
// no window and only keeps its values.
#include <memory>

#include <QString>

class QFrame;
class QLabel;
class QProgressBar;
class QWidget;

class TProgrammatorSessionDlg_ {
public:
    // The window is created and shown at once; the owner is only recorded.
    explicit TProgrammatorSessionDlg_(QWidget* owner = nullptr);
    virtual ~TProgrammatorSessionDlg_();
    TProgrammatorSessionDlg_(const TProgrammatorSessionDlg_&) = delete;
    TProgrammatorSessionDlg_& operator=(const TProgrammatorSessionDlg_&) = delete;

    void SetProgressCaption(const QString& text);
    void SetProgressMax(unsigned long max);
    void SetProgressPosition(unsigned long position);

    QWidget* GetWindow() const;
    QWidget* GetOwner() const { return m_owner; }
    QString GetProgressCaption() const { return m_caption; }
    unsigned long GetProgressMax() const { return m_max; }
    unsigned long GetProgressPosition() const { return m_position; }

    // A transfer runs while its progress window exists. The window repaints by letting the event
    // loop run: whatever arrives meanwhile must not act on a document.
    static bool IsTransferRunning();

    static constexpr int ProgressBarId = 7001;
    static constexpr int CaptionId = 7002;

private:
    // Paints the changes while the transfer holds the user-interface thread.
    void Repaint();

    QWidget* m_owner;
    std::unique_ptr<QFrame> m_window;
    QProgressBar* m_bar = nullptr;
    QLabel* m_text = nullptr;
    QString m_caption;
    unsigned long m_max = 100;
    unsigned long m_position = 0;
};
