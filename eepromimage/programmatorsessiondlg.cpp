/*
 * Shows transfer progress as a disabled frame holding a progress bar and a caption, and counts
 * live dialog objects in a file-level counter that IsTransferRunning reads. Each setter stores its
 * value first and touches a widget only when one exists, so without a GUI application the object
 * only records values. After every change, Repaint lets queued non-input events run so the frame
 * paints while the transfer holds the thread.
 */
#include "eepromimage/programmatorsessiondlg.h"

#include <algorithm>
#include <climits>

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QScreen>

#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"

namespace {
// QProgressBar takes int, so larger values are cut to INT_MAX; for example, 3000000000 becomes
// 2147483647.
int clampToInt(unsigned long value)
{
    return static_cast<int>(std::min<unsigned long>(value, INT_MAX));
}

int g_openWindows = 0;  // the user-interface thread's only
}  // namespace

TProgrammatorSessionDlg_::TProgrammatorSessionDlg_(QWidget* owner)
    : m_owner(owner), m_caption(QStringLiteral("Идёт обмен данными по COM-порту..."))
{
    // Counted before the GUI check, so a windowless dialog also makes IsTransferRunning true until
    // it is destroyed.
    ++g_openWindows;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    m_window = std::make_unique<QFrame>(nullptr);
    m_window->setObjectName(QStringLiteral("ProgrammatorSessionDlg"));
    platform::ui::makeProgressWindowForm(m_window.get());
    m_window->setFont(platform::ui::dialogFont(8));
    // It takes no input, yet it must not look greyed.
    QPalette palette = m_window->palette();
    // Copies every Active brush into the Disabled group, so setEnabled(false) below blocks input
    // without greying the frame.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        palette.setBrush(QPalette::Disabled, r, palette.brush(QPalette::Active, r));
    }
    m_window->setPalette(palette);
    m_window->setEnabled(false);

    m_bar = new QProgressBar(m_window.get());
    // These object names match ProgressBarId and CaptionId in the header.
    m_bar->setObjectName(QStringLiteral("7001"));
    m_bar->setGeometry(QRect(QPoint(15, 80), QPoint(284, 99)));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);

    m_text = new QLabel(m_caption, m_window.get());
    m_text->setObjectName(QStringLiteral("7002"));
    m_text->setGeometry(QRect(QPoint(15, 50), QPoint(284, 69)));
    m_text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_text->setFont(platform::ui::dialogFont(8));

    // Centres on the primary screen's available area; with no screen, the frame keeps its default
    // position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    Repaint();
}

TProgrammatorSessionDlg_::~TProgrammatorSessionDlg_()
{
    --g_openWindows;
}

bool TProgrammatorSessionDlg_::IsTransferRunning()
{
    return g_openWindows > 0;
}

QWidget* TProgrammatorSessionDlg_::GetWindow() const
{
    return m_window.get();
}

void TProgrammatorSessionDlg_::SetProgressCaption(const QString& text)
{
    m_caption = text;
    if (m_text)
        m_text->setText(text);
    Repaint();
}

void TProgrammatorSessionDlg_::SetProgressMax(unsigned long max)
{
    m_max = max;
    if (m_bar)
        m_bar->setRange(0, clampToInt(max));
    Repaint();
}

void TProgrammatorSessionDlg_::SetProgressPosition(unsigned long position)
{
    m_position = position;
    // A position past m_max shows a full bar instead of falling outside the range.
    if (m_bar)
        m_bar->setValue(clampToInt(std::min(position, m_max)));
    Repaint();
}

void TProgrammatorSessionDlg_::Repaint()
{
    if (!m_window)
        return;
    // Paint and other queued events run, but mouse and key input stays queued until later.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
