/*
 * Builds a document's main window: a vertical splitter with the form view above a plain-text notes
 * pane, plus the menus, toolbar and status bar, with each command wired to the application, the
 * document or the view. TNotesView_ keeps the notes as one value in the document's parameter
 * vault, converts line breaks both ways, and answers the save messages. TTarselSASplitterWnd_
 * holds the upper pane at a remembered height and leaves the lower pane a floor. TMainFrame_
 * creates its actions first and then looks them up by id for the menus and toolbar. Document and
 * application signals drive UpdateCommandUI and UpdateTitle to keep commands and title current.
 * Closing goes through closeEvent, which may hand over the main window, store the sizes and ask to
 * save, while THelpMode_ turns the next click into a help request.
 */
#include "host/mainframe.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTimer>
#include <QWindow>
#include <QMouseEvent>
#include <QKeyEvent>

#include "host/resource.h"
#include "host/tarselsaapp.h"
#include "host/tarselsadoc.h"
#include "host/tarselsaview.h"
#include "interfaces/windowmessages.h"
#include "platform/com/errorinfo.h"
#include "platform/ui/fonts.h"
#include "platform/ui/help.h"
#include "platform/ui/messagebox.h"

using namespace tarselsa;
using platform::com::FAILED;
using platform::com::SUCCEEDED;
using platform::com::BStr;
using platform::ui::Buttons;
using platform::ui::Icon;

// ---- TNotesView_ ------------------------------------------------------------------------------

TNotesView_::TNotesView_(TTarselSADoc_* doc, QWidget* parent) : QPlainTextEdit(parent), m_doc(doc)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(platform::ui::dialogFont());
    // Typed notes are a change of the document.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // OnUpdate sets m_loading while it fills the edit from the vault, so loading the notes
        // does not mark the document modified.
        if (!m_loading)
            m_doc->SetModifiedFlag(true);
    });
}

void TNotesView_::keyPressEvent(QKeyEvent* event)
{
    // Qt sends a key press to the focus widget only when no shortcut matched it. An Alt chord with
    // a printable character that gets this far therefore beeps and is consumed instead of being
    // typed into the notes.
    if ((event->modifiers() & Qt::AltModifier) && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        platform::ui::beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// The frame's InitialUpdateFrame calls this before the form view's update: it applies the dialog
// font again and then loads the notes.
void TNotesView_::OnInitialUpdate()
{
    setFont(platform::ui::dialogFont());
    OnUpdate();
}

QString TNotesView_::NotesToValue(const QString& text)
{
    // Each line break is stored as CR and "++": the edit's CR LF with its line feed replaced.
    QString value = text;
    // Example: "a\r\nb" first becomes "a\nb" and then "a\r++b"; a lone LF takes the second step
    // only.
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    value.replace(u'\n', QStringLiteral("\r++"));
    return value;
}

QString TNotesView_::ValueToNotes(const QString& value)
{
    QString text = value;
    // The reverse trace: "a\r++b" becomes "a\r\nb" and then "a\nb". A "++" typed inside the notes
    // also turns into a line break.
    text.replace(QStringLiteral("++"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

void TNotesView_::OnUpdate()
{
    QString notes;
    // With no vault, or when the read fails, the notes come up empty and no message is shown.
    if (IParamVault_* set = m_doc->GetParamVault()) {
        BStr value;
        if (SUCCEEDED(set->get_ParameterValue(BStr::fromQString(m_doc->NotesKey()), &value)))
            notes = ValueToNotes(value.toQString());
    }
    // The flag is raised only around setPlainText, so the textChanged handler skips this one
    // change.
    m_loading = true;
    setPlainText(notes);
    m_loading = false;
}

bool TNotesView_::StoreNotes()
{
    IParamVault_* set = m_doc->GetParamVault();
    // With no vault the store fails without a message, and the save message's answer becomes 0.
    if (!set)
        return false;
    // Clearing first means a description taken after a failed put belongs to this call and not to
    // an earlier one.
    platform::com::clearErrorInfo();
    const auto hr =
        set->put_ParameterValue(BStr::fromQString(m_doc->NotesKey()), BStr::fromQString(NotesToValue(toPlainText())));
    if (FAILED(hr)) {
        QString why;
        // When the vault gives no description, the reason in the message stays empty.
        if (auto info = platform::com::takeErrorInfo())
            why = info->description;
        platform::ui::messageBox(window(), text::NotesPutFailed.arg(why), text::AppTitle, Icon::Error, Buttons::Ok);
        return false;
    }
    return true;
}

std::optional<intptr_t> TNotesView_::handleMessage(unsigned msg, intptr_t wParam, intptr_t)
{
    // For any message other than the two save messages the answer is nullopt, meaning it is not
    // answered here.
    switch (msg) {
    case WM_SAVE_TO_MEMORY_MAP:
        // A save to a file does not carry the notes, so the user is told whenever some are typed.
        // The answer is 1 in either case.
        if (wParam == dstFile && !toPlainText().isEmpty())
            platform::ui::messageBox(window(), text::NotesNotSaved, text::AppTitle, Icon::Information, Buttons::Ok);
        return 1;
    case WM_SAVE_TO_PARAM_VAULT:
        // "++" is the stored line break: notes holding it do not come back as typed.
        if (toPlainText().contains(QStringLiteral("++")))
            platform::ui::messageBox(window(), text::NotesLineBreakMark, text::AppTitle, Icon::Warning, Buttons::Ok);
        // The answer is 1 only when the vault accepted the notes.
        return StoreNotes() ? 1 : 0;
    default:
        return std::nullopt;
    }
}

// ---- TTarselSASplitterWnd_ --------------------------------------------------------------------

TTarselSASplitterWnd_::TTarselSASplitterWnd_(QWidget* parent) : QSplitter(Qt::Vertical, parent)
{
    // Neither pane can be dragged down to nothing.
    setChildrenCollapsible(false);
    // A bar the user moves sets the height the upper pane keeps, also when it leaves the lower
    // pane less than its floor.
    connect(this, &QSplitter::splitterMoved, this, [this] {
        // This applies only after SetUpperPaneHeight has given a height and while both panes
        // exist. Example: with a floor of 60, a drag that leaves the lower pane 40 high lowers the
        // kept floor to 40, so the next resize does not push the bar back up.
        if (m_upperHeight > 0 && count() == 2) {
            m_upperHeight = std::max(1, sizes().value(0));
            m_keptFloor = std::min(m_lowerFloor, sizes().value(1));
        }
    });
}

void TTarselSASplitterWnd_::SetUpperPaneHeight(int height, int lowerFloor)
{
    // The height is at least 1 and the floor is never negative. A new floor also replaces the one
    // a user's drag had lowered.
    m_upperHeight = std::max(1, height);
    m_lowerFloor = std::max(0, lowerFloor);
    m_keptFloor = m_lowerFloor;
    PlacePanes();
}

std::pair<int, int> TTarselSASplitterWnd_::PaneHeights(int total, int upper, int lowerFloor)
{
    // Example: total 500, upper 400, floor 150 gives top = min(400, 350) = 350 and lower 150. With
    // total 100 and the same floor, top = max(1, -50) = 1 and lower 99.
    total = std::max(0, total);
    const int top = std::min(std::max(1, upper), std::max(1, total - lowerFloor));
    return {top, std::max(0, total - top)};
}

void TTarselSASplitterWnd_::PlacePanes()
{
    // Before a height is set, or with other than two panes, the splitter lays out its panes
    // itself.
    if (m_upperHeight <= 0 || count() != 2)
        return;
    // The handle's width is subtracted so that the two sizes add up to the room the panes actually
    // have.
    const auto [upper, lower] = PaneHeights(contentsRect().height() - handleWidth(), m_upperHeight, m_keptFloor);
    setSizes({upper, lower});
}

void TTarselSASplitterWnd_::resizeEvent(QResizeEvent* event)
{
    // This runs after the base resize, so a change in the frame's height goes to the lower pane
    // while the upper keeps its height down to the floor.
    QSplitter::resizeEvent(event);
    PlacePanes();
}

std::optional<intptr_t> TTarselSASplitterWnd_::handleMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    // The title and event-format messages go up to the frame, whose handleMessage fills the status
    // bar panes. The parent's answer is returned unchanged.
    if (msg == WM_SHOW_DEVICE_TITLE || msg == WM_EVENT_FORMAT_CHANGED)
        return platform::ui::sendMessageToParent(this, msg, wParam, lParam);
    return std::nullopt;
}

// ---- toolbar icons ----------------------------------------------------------------------------

namespace {

// A 16x15 toolbar picture drawn by `draw` on a transparent ground. The pictures are drawn here
// rather than read from image files: the first image read loads every image-format plug-in.
template<class Draw>
QIcon drawnIcon(Draw draw)
{
    // 16x15 matches the icon size CreateToolBar sets on the toolbar.
    QPixmap pm(16, 15);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    draw(p);
    p.end();
    return QIcon(pm);
}

// Text in the program's face (no second face is loaded for the toolbar).
void drawLetters(QPainter& p, const QRect& rect, const QString& text, const QColor& color, int pixels)
{
    QFont f = QApplication::font();
    f.setPixelSize(pixels);
    p.setFont(f);
    p.setPen(color);
    p.drawText(rect, Qt::AlignCenter, text);
}

// A small arrow between a chip and the computer, for the read and write buttons.
QIcon transferIcon(bool read, bool programmator)
{
    return drawnIcon([&](QPainter& p) {
        // A green chip stands for the programmator and a blue one for the device. Read arrows are
        // blue and point to the computer on the right; write arrows are orange and point to the
        // chip.
        const QColor chip = programmator ? QColor(0, 110, 0) : QColor(20, 20, 120);
        p.fillRect(QRect(1, 4, 5, 7), chip);
        for (int y = 5; y <= 9; y += 2) {
            p.drawPoint(0, y);
            p.drawPoint(6, y);
        }
        p.setPen(QColor(60, 60, 60));
        p.drawRect(QRect(10, 3, 5, 8));
        p.setPen(QPen(read ? QColor(0, 120, 200) : QColor(200, 60, 0), 2));
        p.drawLine(7, 7, 10, 7);
        QPolygon head;
        if (read)
            head << QPoint(9, 4) << QPoint(12, 7) << QPoint(9, 10);
        else
            head << QPoint(9, 4) << QPoint(6, 7) << QPoint(9, 10);
        // The head is filled in the arrow's colour and drawn with no outline.
        p.setBrush(p.pen().color());
        p.setPen(Qt::NoPen);
        p.drawPolygon(head);
    });
}

// A sheet with its corner folded: a new image.
QIcon newFileIcon()
{
    return drawnIcon([](QPainter& p) {
        p.setPen(QColor(60, 60, 60));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
        p.drawPolyline(QPolygon({QPoint(10, 1), QPoint(10, 4), QPoint(13, 4)}));
    });
}

// An open yellow folder.
QIcon openFileIcon()
{
    return drawnIcon([](QPainter& p) {
        p.setPen(QColor(110, 80, 0));
        p.setBrush(QColor(235, 190, 60));
        p.drawPolygon(QPolygon({QPoint(1, 3), QPoint(5, 3), QPoint(6, 4), QPoint(12, 4), QPoint(12, 12), QPoint(1, 12)}));
        p.setBrush(QColor(250, 220, 110));
        p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(12, 12), QPoint(1, 12)}));
    });
}

// A diskette.
QIcon saveFileIcon()
{
    return drawnIcon([](QPainter& p) {
        p.setPen(QColor(20, 20, 70));
        p.setBrush(QColor(50, 70, 150));
        p.drawPolygon(QPolygon({QPoint(1, 1), QPoint(13, 1), QPoint(14, 2), QPoint(14, 13), QPoint(1, 13)}));
        p.fillRect(QRect(4, 2, 8, 5), Qt::white);
        p.fillRect(QRect(4, 9, 8, 4), QColor(200, 200, 200));
        p.fillRect(QRect(9, 10, 2, 2), QColor(50, 70, 150));
    });
}

// A sign in a coloured disc: "?" for help, "i" for the program's information.
QIcon signIcon(const QString& sign, const QColor& disc)
{
    return drawnIcon([&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(disc);
        p.drawEllipse(QRectF(1.5, 1, 13, 13));
        drawLetters(p, QRect(1, 1, 14, 13), sign, Qt::white, 11);
    });
}

// An arrow with a question mark: help on what is clicked next.
QIcon contextHelpIcon()
{
    return drawnIcon([](QPainter& p) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(1, 1), QPoint(1, 11), QPoint(3, 9), QPoint(5, 13), QPoint(7, 12),
                                QPoint(5, 8), QPoint(8, 8)}));
        drawLetters(p, QRect(8, 0, 8, 13), QStringLiteral("?"), QColor(0, 70, 170), 11);
    });
}

QIcon letterIcon(const QString& letters, const QColor& color)
{
    return drawnIcon([&](QPainter& p) {
        // Two or more letters ("NZ", "COM") are drawn at 7 pixels to fit the 16-pixel width; a
        // single letter is drawn at 11.
        drawLetters(p, QRect(0, 0, 16, 15), letters, color, letters.size() > 1 ? 7 : 11);
    });
}

}  // namespace

// ---- help mode --------------------------------------------------------------------------------

// While it lives, the next click anywhere in the program is a help request for the window clicked
// (a help event that climbs to the nearest window with a help context) and Esc cancels; the click
// itself reaches nothing else.
class THelpMode_ : public QObject {
public:
    explicit THelpMode_(QObject* parent) : QObject(parent)
    {
        // The cursor and the application-wide filter last exactly as long as the object, and the
        // destructor undoes both.
        QApplication::setOverrideCursor(Qt::WhatsThisCursor);
        qApp->installEventFilter(this);
    }
    ~THelpMode_() override
    {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }
    // m_done is set at the first click or at Esc, so a mode that is waiting for its deletion
    // already reports itself inactive.
    bool IsActive() const { return !m_done; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Presses sent to objects that are not widgets pass on; only the press a widget
            // receives is taken.
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget)
                return false;
            // Only the first press sends help. The help event carries the widget's own position,
            // so the frame can find the child under it.
            if (!m_done) {
                Finish();
                const auto* mouse = static_cast<QMouseEvent*>(event);
                QHelpEvent help(QEvent::WhatsThis, mouse->position().toPoint(), mouse->globalPosition().toPoint());
                QCoreApplication::sendEvent(widget, &help);
            }
            // The press is swallowed even once the mode has finished, so a second press while
            // deletion is pending reaches nothing.
            return true;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            // Releases and moves on widgets are swallowed while the mode lives, so the clicked
            // button never sees the release that would trigger it.
            return watched->isWidgetType();
        case QEvent::KeyPress:
            // Esc ends the mode without asking for any help.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                Finish();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    void Finish()
    {
        if (m_done)
            return;
        m_done = true;
        // The release of the click is swallowed too; then the mode goes.
        QTimer::singleShot(0, this, [this] { deleteLater(); });
    }

    bool m_done = false;
};

// ---- TMainFrame_ ------------------------------------------------------------------------------

TMainFrame_::TMainFrame_(std::unique_ptr<TTarselSADoc_> doc) : m_doc(std::move(doc))
{
    // The frame is not deleted by closing itself: closeEvent and CloseWithoutPrompt schedule its
    // deletion.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_doc->SetFrame(this);
    setMaximumWidth(MaxWidth);
    // A stored value of 0 means none was stored, and FrameSizeOnScreen puts in the default.
    // Without a screen an empty rectangle is passed, so the size is not cut to any screen.
    const QSize stored(GetProfileInt(kSettings, "InitialMainFrameWidth", 0),
                       GetProfileInt(kSettings, "InitialMainFrameHeight", 0));
    const QScreen* frameScreen = screen();
    resize(FrameSizeOnScreen(stored, frameScreen ? frameScreen->availableGeometry() : QRect()));

    // Actions must exist first, because the menus, toolbar and status updates look them up by id.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();

    m_splitter = new TTarselSASplitterWnd_(this);
    m_view = new TTarselSAView_(m_doc.get(), m_splitter);
    m_notes = new TNotesView_(m_doc.get(), m_splitter);
    m_splitter->addWidget(m_view);
    m_splitter->addWidget(m_notes);
    // The form pane opens at its stored size; the notes pane takes what is left. When the frame
    // is smaller, the notes pane gives up height first, down to a few lines, then the form pane;
    // the notes pane always keeps a line. The stored height is kept whatever the frame's: a frame
    // closed small gives the form its height back when it grows.
    const int viewWidth = GetProfileInt(kSettings, "InitialTarselSAViewWidth", TTarselSAView_::ControlWidth);
    const int viewHeight = GetProfileInt(kSettings, "InitialTarselSAViewHeight", TTarselSAView_::ControlHeight);
    // Stored values of 0 or less fall back to the control's own size, and the width is capped at
    // MaxWidth.
    m_viewSize = QSize(viewWidth > 0 ? std::min(viewWidth, MaxWidth) : TTarselSAView_::ControlWidth,
                       viewHeight > 0 ? std::min(viewHeight, QWIDGETSIZE_MAX) : TTarselSAView_::ControlHeight);
    // The edit's frame on both sides plus 4 pixels. Example: a line spacing of 16 and a frame of 1
    // give a minimum height of 22 and a floor of NotesLinesKept * 16 + 6.
    const int notesFrame = 2 * m_notes->frameWidth() + 4;
    m_notes->setMinimumHeight(m_notes->fontMetrics().lineSpacing() + notesFrame);
    m_splitter->SetUpperPaneHeight(m_viewSize.height(),
                                   NotesLinesKept * m_notes->fontMetrics().lineSpacing() + notesFrame);
    // Only the notes pane stretches when the splitter grows on its own; PlacePanes sets both sizes
    // explicitly.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    setCentralWidget(m_splitter);
    // Both views are registered with the document, which the destructor unbinds through
    // SetFrame(nullptr).
    m_doc->AddView(m_view);
    m_doc->AddView(m_notes);

    // Changes to the modified state, the title and the serial port all refresh the commands and
    // panes of this frame.
    connect(m_doc.get(), &TTarselSADoc_::modifiedChanged, this, [this] { UpdateCommandUI(); });
    connect(m_doc.get(), &TTarselSADoc_::titleChanged, this, [this] { UpdateTitle(); });
    if (auto* app = TTarselSAApp_::Instance()) {
        connect(app, &TTarselSAApp_::serialPortChanged, this, [this] { UpdateCommandUI(); });
        // Loading a frame: the first one becomes the main window.
        if (!app->GetMainWindow())
            app->SetMainWindow(this);
    }
    // The frame itself carries help context 0, the one that window-level help falls back to.
    platform::ui::setHelpContext(this, 0);
    UpdateTitle();
    UpdateCommandUI();
}

TMainFrame_::~TMainFrame_()
{
    // The control goes before the image it is bound to.
    if (m_view)
        m_view->DestroyControl();
    if (auto* app = TTarselSAApp_::Instance())
        app->RemoveFrame(this);
    // m_doc is destroyed after this body runs, so its back pointer to the frame is cleared first.
    m_doc->SetFrame(nullptr);
}

QSize TMainFrame_::FrameSizeOnScreen(QSize stored, const QRect& available, const QMargins& margins)
{
    // Example: a stored 900x900 within MaxWidth on an available 1024x740 with margins of 4, 30, 4
    // and 4 is bounded to 1016x706 and becomes 900x706. expandedTo keeps at least 1x1 when the
    // margins leave nothing.
    QSize size(stored.width() > 0 ? std::min(stored.width(), MaxWidth) : DefaultWidth,
               stored.height() > 0 ? stored.height() : DefaultHeight);
    if (!available.isEmpty())
        size = size.boundedTo(available.marginsRemoved(margins).size()).expandedTo(QSize(1, 1));
    return size;
}

// The window system's frame may be known only once it has placed the shown window: until then
// every move or resize fits the frame again.
void TMainFrame_::FitToScreen()
{
    // Once the window system reports margins that are not null, the fit is final and pending fits
    // stop. Earlier calls fit without the margins.
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (!margins.isNull())
        m_fitPending = false;
    const QScreen* frameScreen = screen();
    if (!frameScreen)
        return;
    const QSize fitted = FrameSizeOnScreen(size(), frameScreen->availableGeometry(), margins);
    if (fitted != size())
        resize(fitted);  // the splitter shares the cut out between its panes
}

bool TMainFrame_::InitialUpdateFrame()
{
    m_notes->OnInitialUpdate();
    m_view->OnInitialUpdate();
    // Without a control the frame is not set up, and false tells the caller so.
    if (!m_view->HasControl())
        return false;
    // The frame shrinks to fit the view when it is larger; the form pane spans the frame's width.
    if (width() > m_viewSize.width())
        resize(m_viewSize.width(), height());
    // The panes are placed again now that the view's size is known.
    m_splitter->PlacePanes();
    UpdateCommandUI();
    return true;
}

QAction* TMainFrame_::AddAction(int id, const QString& text, const QString& prompt, const QKeySequence& key)
{
    auto* action = new QAction(text, this);
    // The text before the first line break is the status-bar tip and the rest is the tooltip.
    // Example: "A\nB" gives status tip "A" and tooltip "B"; with no break there is no tooltip.
    const qsizetype nl = prompt.indexOf(u'\n');
    action->setStatusTip(nl < 0 ? prompt : prompt.left(nl));
    if (nl >= 0)
        action->setToolTip(prompt.mid(nl + 1));
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // The key works anywhere in this frame, not only while the menu or toolbar holding the
        // action has focus.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    action->setData(id);
    // An id given twice keeps only the later action in the map. Adding the action to the frame
    // makes its key work even when it is in no menu or toolbar, as with F1 and F6.
    m_actions[id] = action;
    addAction(action);
    return action;
}

QAction* TMainFrame_::Action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void TMainFrame_::CreateActions()
{
    auto* app = TTarselSAApp_::Instance();
    // Application commands run through RunCommand together with this frame. Document and view
    // commands are called directly. With no application, these actions do nothing.
    auto connectApp = [this, app](QAction* a, auto fn) {
        connect(a, &QAction::triggered, this, [this, app, fn] {
            if (app)
                app->RunCommand(this, [app, fn] { fn(app); });
        });
    };

    QAction* a = AddAction(ID_FILE_NEW, QStringLiteral("Со&здать..."),
                           QStringLiteral("Создать новую карту памяти\nСоздать"), QKeySequence(Qt::CTRL | Qt::Key_N));
    a->setIcon(newFileIcon());
    connectApp(a, [](TTarselSAApp_* x) { x->OnFileNew(); });

    a = AddAction(ID_FILE_OPEN, QStringLiteral("&Открыть..."),
                  QStringLiteral("Открыть файл с картой памяти\nОткрыть файл"), QKeySequence(Qt::CTRL | Qt::Key_O));
    a->setIcon(openFileIcon());
    connectApp(a, [](TTarselSAApp_* x) { x->OnFileOpen(); });

    a = AddAction(ID_FILE_SAVE, QStringLiteral("&Сохранить"),
                  QStringLiteral("Сохранить карту памяти в файл\nСохранить файл"), QKeySequence(Qt::CTRL | Qt::Key_S));
    a->setIcon(saveFileIcon());
    connect(a, &QAction::triggered, this, [this] { m_doc->DoFileSave(); });

    a = AddAction(ID_SAVE_AS_MENU, QStringLiteral("Сохранить &как..."),
                  QStringLiteral("Сохранить карту памяти в указанный файл\nСохранить файл как"),
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // The menu item and the action without a key both start a save-as with an empty name, so the
    // dialog asks for one.
    connect(a, &QAction::triggered, this, [this] { m_doc->DoSave(QString()); });
    // The same command without a key of its own (the menu item holds it).
    a = AddAction(ID_FILE_SAVE_AS, QString(), QStringLiteral("Сохранить карту памяти в указанный файл\nСохранить файл как"));
    connect(a, &QAction::triggered, this, [this] { m_doc->DoSave(QString()); });

    a = AddAction(ID_READ_FROM_DEVICE, QStringLiteral("С&читать из устройства..."),
                  QStringLiteral("Считать карту памяти из памяти устройства\nСчитать из памяти устройства"),
                  QKeySequence(Qt::CTRL | Qt::Key_R));
    a->setIcon(transferIcon(true, false));
    connectApp(a, [](TTarselSAApp_* x) { x->OnReadFromDevice(); });

    a = AddAction(ID_WRITE_TO_DEVICE, QStringLiteral("З&аписать в устройство"),
                  QStringLiteral("Записать карту памяти в память устройства\nЗаписать в память устройства"),
                  QKeySequence(Qt::CTRL | Qt::Key_W));
    a->setIcon(transferIcon(false, false));
    connect(a, &QAction::triggered, this, [this] { m_doc->OnWriteToDevice(); });

    a = AddAction(ID_READ_FROM_PROGRAMMATOR, QStringLiteral("Сч&итать из программатора..."),
                  QStringLiteral("Считать карту памяти из памяти программатора\nСчитать из памяти программатора"),
                  QKeySequence(Qt::CTRL | Qt::Key_E));
    a->setIcon(transferIcon(true, true));
    connectApp(a, [](TTarselSAApp_* x) { x->OnReadFromProgrammator(); });

    a = AddAction(ID_WRITE_TO_PROGRAMMATOR, QStringLiteral("За&писать в программатор"),
                  QStringLiteral("Записать карту памяти в память программатора\nЗаписать в память программатора"),
                  QKeySequence(Qt::CTRL | Qt::Key_Q));
    a->setIcon(transferIcon(false, true));
    connect(a, &QAction::triggered, this, [this] { m_doc->OnWriteToProgrammator(); });

    // A window manager takes Alt+F4 itself and closes the window, which comes to the same.
    a = AddAction(ID_FILE_CLOSE, QStringLiteral("В&ыход из программы"), QStringLiteral("Закрыть карту памяти\nЗакрыть"),
                  QKeySequence(Qt::ALT | Qt::Key_F4));
    // close() goes through closeEvent, so the transfer check and the save question still apply.
    connect(a, &QAction::triggered, this, [this] { close(); });

    a = AddAction(ID_FILE_MRU_FILE1, QStringLiteral("Недавние файлы"), QStringLiteral("Открыть этот файл\nОткрыть"));
    // A greyed placeholder that shows while the recent-file list is empty.
    a->setEnabled(false);

    a = AddAction(ID_DEFAULT_ZMF_CODES, QStringLiteral("для &ZMF"),
                  QStringLiteral("Установить коды событий по умолчанию для формата ZMF\nУстановить коды для ZMF"));
    a->setIcon(letterIcon(QStringLiteral("Z"), QColor(0, 0, 160)));
    connect(a, &QAction::triggered, this, [this] { m_view->OnDefaultZMFCodes(); });

    a = AddAction(ID_DEFAULT_NEWZMF_CODES, QStringLiteral("для &NewZMF"),
                  QStringLiteral("Установить коды событий по умолчанию для формата NewZMF\nУстановить коды для NewZMF"));
    a->setIcon(letterIcon(QStringLiteral("NZ"), QColor(0, 0, 160)));
    connect(a, &QAction::triggered, this, [this] { m_view->OnDefaultNewZMFCodes(); });

    a = AddAction(ID_VIEW_TOOLBAR, QStringLiteral("Панель инструментов"),
                  QStringLiteral("Показать или спрятать панель инструментов\nПоказать/спрятать панель инструментов"));
    a->setCheckable(true);
    a->setChecked(true);
    // The toolbar's visibilityChanged signal sets the check back, so hiding the bar from its
    // context menu keeps this item in step.
    connect(a, &QAction::toggled, this, [this](bool on) { m_toolBar->setVisible(on); });

    a = AddAction(ID_VIEW_STATUS_BAR, QStringLiteral("Строка состояния"),
                  QStringLiteral("Показать или спрятать строку состояния\nПоказать/спрятать строку состояния"));
    a->setCheckable(true);
    a->setChecked(true);
    connect(a, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });

    a = AddAction(ID_SERIAL_PORT, QStringLiteral("&COM-порт..."),
                  QStringLiteral("Выбрать номер используемого COM-порта\nВыбрать COM-порт"));
    a->setIcon(letterIcon(QStringLiteral("COM"), QColor(120, 60, 0)));
    connectApp(a, [](TTarselSAApp_* x) { x->OnSerialPort(); });

    a = AddAction(ID_LOAD_LAST_FILE, QStringLiteral("&Загружать последний файл"),
                  QStringLiteral("Загружать последний файл при запуске программы\nЗагружать последний файл при "
                                 "запуске программы"));
    a->setCheckable(true);
    // The check mark is not set by the click: UpdateCommandUI copies it from the application's
    // load-last-file flag.
    connectApp(a, [](TTarselSAApp_* x) { x->OnLoadLastFile(); });

    a = AddAction(ID_EVENT_CODE_TEMPLATES, QStringLiteral("&Шаблоны"),
                  QStringLiteral("Показать окно с шаблонами операционных кодов событий\nПоказать шаблоны"));
    a->setIcon(letterIcon(QStringLiteral("Ш"), QColor(0, 100, 0)));
    connectApp(a, [](TTarselSAApp_* x) { x->OnEventCodeTemplates(); });

    a = AddAction(ID_HELP_INDEX, QStringLiteral("&Справка Tarsel-SA"),
                  QStringLiteral("Показать окно со справкой ПО \"Tarsel-SA\"\nПоказать справку Tarsel-SA"));
    a->setIcon(signIcon(QStringLiteral("?"), QColor(0, 90, 190)));
    connect(a, &QAction::triggered, this, [this, app] {
        if (app)
            app->OnHelp(this, 0);
    });

    a = AddAction(ID_CONTEXT_HELP, QStringLiteral("&Интерактивная справка"),
                  QStringLiteral("Показать окно со справкой для нажатой кнопки, пункта меню или окна\nПоказать справку"),
                  QKeySequence(Qt::SHIFT | Qt::Key_F1));
    a->setIcon(contextHelpIcon());
    connect(a, &QAction::triggered, this, [this] { EnterHelpMode(); });

    a = AddAction(ID_APP_ABOUT, QStringLiteral("&О программе..."), QString());
    a->setIcon(signIcon(QStringLiteral("i"), QColor(0, 90, 190)));
    connectApp(a, [](TTarselSAApp_* x) { x->OnAppAbout(); });

    // Actions with no text and no menu or toolbar place exist only for their keys. F1 asks help
    // for the focused widget's context.
    a = AddAction(ID_HELP, QString(), QString(), QKeySequence(Qt::Key_F1));
    connect(a, &QAction::triggered, this, [this, app] {
        if (app)
            app->OnHelp(this, platform::ui::helpContextFor(QApplication::focusWidget()));
    });
    a = AddAction(ID_NEXT_PANE, QString(), QString(), QKeySequence(Qt::Key_F6));
    // F6 and Shift+F6 move focus between the form view and the notes.
    connect(a, &QAction::triggered, this, [this] { SwitchPane(true); });
    a = AddAction(ID_PREV_PANE, QString(), QString(), QKeySequence(Qt::SHIFT | Qt::Key_F6));
    connect(a, &QAction::triggered, this, [this] { SwitchPane(false); });
}

void TMainFrame_::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    for (int id : std::initializer_list<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SAVE_AS_MENU})
        file->addAction(Action(id));
    file->addSeparator();
    file->addAction(Action(ID_READ_FROM_DEVICE));
    file->addAction(Action(ID_WRITE_TO_DEVICE));
    file->addSeparator();
    file->addAction(Action(ID_READ_FROM_PROGRAMMATOR));
    file->addAction(Action(ID_WRITE_TO_PROGRAMMATOR));
    file->addSeparator();
    file->addAction(Action(ID_FILE_CLOSE));
    file->addSeparator();
    // The recent files follow the last separator; the greyed item stands in while there are none.
    m_recentMenu = file;
    connect(file, &QMenu::aboutToShow, this, [this] { UpdateRecentFilesMenu(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Правка"));
    QMenu* codes = edit->addMenu(QStringLiteral("&Установить коды по умолчанию"));
    codes->addAction(Action(ID_DEFAULT_ZMF_CODES));
    codes->addAction(Action(ID_DEFAULT_NEWZMF_CODES));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&Вид"));
    view->addAction(Action(ID_VIEW_TOOLBAR));
    view->addAction(Action(ID_VIEW_STATUS_BAR));

    QMenu* setup = menuBar()->addMenu(QStringLiteral("&Настройка"));
    setup->addAction(Action(ID_SERIAL_PORT));
    setup->addSeparator();
    setup->addAction(Action(ID_LOAD_LAST_FILE));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Справка"));
    help->addAction(Action(ID_EVENT_CODE_TEMPLATES));
    help->addSeparator();
    help->addAction(Action(ID_HELP_INDEX));
    help->addAction(Action(ID_CONTEXT_HELP));
    help->addSeparator();
    help->addAction(Action(ID_APP_ABOUT));
    // The first fill, so the placeholder is already in place before the menu is ever opened.
    UpdateRecentFilesMenu();

    // The keys are collected only after every menu exists, including the submenus.
    for (const QAction* menu : menuBar()->actions())
        AddMenuKeys(menu->menu());
    // The focus widget is asked about a key before the frame's commands are; this filter answers first.
    qApp->installEventFilter(this);
}

// The keys of the menu's items: their actions' shortcuts, which the menu shows beside them.
void TMainFrame_::AddMenuKeys(const QMenu* menu)
{
    // AddMenuKeys recurses into each submenu before adding an item's own keys, so nested items
    // count as well.
    if (!menu)
        return;
    for (const QAction* a : menu->actions()) {
        AddMenuKeys(a->menu());
        for (const QKeySequence& key : a->shortcuts())
            m_menuKeys.push_back(key);
    }
}

QAction* TMainFrame_::MenuCommandForKey(const QKeyEvent* event) const
{
    // Standard editing keys are left to the focused widget even when a menu command shares them.
    for (const auto editing : {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut, QKeySequence::Copy,
                               QKeySequence::Paste, QKeySequence::SelectAll})
        if (event->matches(editing))
            return nullptr;
    // The keypad modifier is dropped so that a keypad key matches the same shortcut as its
    // main-row twin.
    const QKeySequence key(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    // Only keys shown in a menu count. Among those, the first enabled action holding the key is
    // returned, so a disabled command leaves the key to the widget.
    if (std::find(m_menuKeys.begin(), m_menuKeys.end(), key) == m_menuKeys.end())
        return nullptr;
    for (const auto& [id, action] : m_actions)
        if (action->isEnabled() && action->shortcuts().contains(key))
            return action;
    return nullptr;
}

bool TMainFrame_::eventFilter(QObject* watched, QEvent* event)
{
    // Left unaccepted, the key goes on to the frame's shortcuts instead of to the widget (a line
    // edit under the X11 key theme takes Ctrl+E for "end of line").
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this && MenuCommandForKey(static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainFrame_::UpdateRecentFilesMenu()
{
    // The placeholder is only taken out of the menu, because the frame reuses it. The file actions
    // made on an earlier opening are taken out and deleted later.
    for (QAction* a : m_recentActions) {
        m_recentMenu->removeAction(a);
        if (a != Action(ID_FILE_MRU_FILE1))
            a->deleteLater();
    }
    m_recentActions.clear();
    auto* app = TTarselSAApp_::Instance();
    const QStringList files = app ? app->RecentFiles().Files() : QStringList();
    if (files.isEmpty()) {
        m_recentMenu->addAction(Action(ID_FILE_MRU_FILE1));
        m_recentActions.push_back(Action(ID_FILE_MRU_FILE1));
        return;
    }
    for (int i = 0; i < files.size(); ++i) {
        // Ampersands are doubled so a "&" in a path is shown rather than read as a mnemonic. The
        // leading number gives the keys &1, &2 and on; example: the third file "a&b" shows as "&3
        // a&&b".
        const QString shown = QDir::toNativeSeparators(files[i]).replace(u'&', QStringLiteral("&&"));
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown), this);
        a->setStatusTip(Action(ID_FILE_MRU_FILE1)->statusTip());
        a->setToolTip(Action(ID_FILE_MRU_FILE1)->toolTip());
        connect(a, &QAction::triggered, this,
                [this, app, i] { app->RunCommand(this, [app, i] { app->OnOpenRecentFile(i); }); });
        m_recentMenu->addAction(a);
        m_recentActions.push_back(a);
    }
}

void TMainFrame_::CreateToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Панель инструментов"));
    m_toolBar->setObjectName(QStringLiteral("toolbar128"));
    m_toolBar->setIconSize(QSize(16, 15));
    m_toolBar->setMovable(true);
    // Hidden through the frame's own context menu, the toolbar's menu item follows.
    connect(m_toolBar, &QToolBar::visibilityChanged, Action(ID_VIEW_TOOLBAR), &QAction::setChecked);
    // A 0 in the list marks a separator.
    for (int id : std::initializer_list<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_READ_FROM_DEVICE, ID_WRITE_TO_DEVICE,
                   ID_READ_FROM_PROGRAMMATOR, ID_WRITE_TO_PROGRAMMATOR, 0, ID_DEFAULT_ZMF_CODES,
                   ID_DEFAULT_NEWZMF_CODES, 0, ID_SERIAL_PORT, 0, ID_EVENT_CODE_TEMPLATES, ID_HELP_INDEX,
                   ID_CONTEXT_HELP, ID_APP_ABOUT}) {
        if (id == 0)
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(Action(id));
    }
}

void TMainFrame_::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    const QFontMetrics fm(bar->font());
    // Widths for panes 1 to 3: the width of 12 and of 13 spaces plus 8 pixels each, and for the
    // title pane at least 175 pixels or 40 spaces.
    const int widths[3] = {fm.horizontalAdvance(QString(12, u' ')) + 8, fm.horizontalAdvance(QString(13, u' ')) + 8,
                           std::max(175, fm.horizontalAdvance(QString(40, u' ')))};
    // Pane 0, where the command prompts appear, shares the spare width with the title pane; it keeps
    // its place while a prompt hides it.
    auto* prompts = new QWidget(bar);
    QSizePolicy policy = prompts->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    prompts->setSizePolicy(policy);
    bar->addWidget(prompts, 1);
    // The labels are numbered 1 to 3 to match the pane numbers PaneText uses, since pane 0 is the
    // status bar's message. The title pane, pane 3, stretches.
    for (int i = 1; i <= 3; ++i) {
        m_panes[i] = new QLabel(bar);
        m_panes[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_panes[i]->setMinimumWidth(widths[i - 1]);
        bar->addPermanentWidget(m_panes[i], i == 3 ? 1 : 0);
    }
}

QString TMainFrame_::PaneText(int pane) const
{
    // Pane 0 is the message shown in the status bar; any number outside 0 to 3 gives an empty
    // text.
    if (pane == 0)
        return statusBar()->currentMessage();
    return pane >= 1 && pane <= 3 ? m_panes[pane]->text() : QString();
}

QString TMainFrame_::PaneToolTip(int pane) const
{
    return pane >= 1 && pane <= 3 ? m_panes[pane]->toolTip() : QString();
}

void TMainFrame_::UpdateTitle()
{
    // An empty document title is shown as the undefined-device text.
    const QString title = m_doc->GetTitle().isEmpty() ? text::UndefinedDevice : m_doc->GetTitle();
    setWindowTitle(text::AppTitle + QStringLiteral(" - ") + title);
}

void TMainFrame_::UpdateCommandUI()
{
    auto* app = TTarselSAApp_::Instance();
    // Save is enabled only while the document is modified. The default-code commands are enabled
    // only when the document has event-code formats.
    if (QAction* a = Action(ID_FILE_SAVE))
        a->setEnabled(m_doc->IsModified());
    for (int id : std::initializer_list<int>{ID_DEFAULT_ZMF_CODES, ID_DEFAULT_NEWZMF_CODES})
        if (QAction* a = Action(id))
            a->setEnabled(m_doc->HasEventCodeFormats());
    if (QAction* a = Action(ID_LOAD_LAST_FILE))
        a->setChecked(app && app->GetLoadLastFileFlag());
    const int port = app ? app->GetSerialPort(false) : 0;
    // A port of 0 or less shows 12 spaces, matching the width the pane was sized for.
    m_panes[1]->setText(port > 0 ? QStringLiteral("COM%1").arg(port) : QString(12, u' '));
}

void TMainFrame_::SwitchPane(bool next)
{
    // Going forward from the notes leads to the view, and otherwise to the notes. A view that
    // holds a control passes the focus on to that control.
    QWidget* target = (m_notes->hasFocus() == next) ? static_cast<QWidget*>(m_view) : m_notes;
    if (target == m_view && m_view->GetControlWidget())
        m_view->GetControlWidget()->setFocus();
    else
        target->setFocus();
}

std::optional<intptr_t> TMainFrame_::handleMessage(unsigned msg, intptr_t, intptr_t lParam)
{
    switch (msg) {
    case WM_SHOW_DEVICE_TITLE: {
        // A null text clears the title pane. The same text is set as the pane's tooltip.
        const QString* title = platform::ui::textFromParam(lParam);
        const QString text = title ? *title : QString();
        m_panes[3]->setText(text);
        m_panes[3]->setToolTip(text);
        return 0;
    }
    case WM_EVENT_FORMAT_CHANGED: {
        // Format 1 is ZMF and 2 is NewZMF; any other value clears the pane.
        const QString text = lParam == 1 ? text::ZMF : lParam == 2 ? text::NewZMF : QString();
        m_panes[2]->setText(text);
        m_panes[2]->setToolTip(text);
        return 0;
    }
    default:
        return std::nullopt;
    }
}

void TMainFrame_::SaveWindowSizes()
{
    WriteProfileInt(kSettings, "InitialMainFrameWidth", width());
    WriteProfileInt(kSettings, "InitialMainFrameHeight", height());
    // The stored view width is the width of the view itself, not of the frame.
    WriteProfileInt(kSettings, "InitialTarselSAViewWidth", m_view->width());
    // The height the form pane is kept at, not what a low window squeezed it to.
    const int kept = m_splitter->UpperPaneHeight();
    WriteProfileInt(kSettings, "InitialTarselSAViewHeight", kept > 0 ? kept : m_view->height());
}

void TMainFrame_::CloseWithoutPrompt()
{
    // During a transfer the request is refused and the frame stays open.
    if (TTarselSAApp_::RefuseWhileTransferring())
        return;
    // m_skipPrompt makes closeEvent skip storing the sizes and the save question.
    m_skipPrompt = true;
    close();
    // A frame that was never shown is not closed by close(): finish it here.
    if (!m_closing) {
        m_closing = true;
        if (auto* app = TTarselSAApp_::Instance())
            app->RemoveFrame(this);
        hide();
        deleteLater();
    }
}

void TMainFrame_::closeEvent(QCloseEvent* event)
{
    // A frame already closing accepts again at once, as when CloseWithoutPrompt is followed by
    // another close.
    if (m_closing) {
        event->accept();
        return;
    }
    if (TTarselSAApp_::RefuseWhileTransferring()) {
        event->ignore();
        return;
    }
    auto* app = TTarselSAApp_::Instance();
    if (!m_skipPrompt) {
        // The main window is handed over first. Sizes are stored only if the frame is still the
        // main window afterwards, or when there is no application.
        if (app && app->GetMainWindow() == this)
            app->HandOverMainWindow();
        if (!app || app->GetMainWindow() == this)
            SaveWindowSizes();
        // If the save question is refused or the save fails, the frame stays open.
        if (!m_doc->SaveModified()) {
            event->ignore();
            return;
        }
    } else if (app && app->GetMainWindow() == this) {
        app->HandOverMainWindow();
    }
    // From here on the frame counts as closing, and it leaves the application's frame list before
    // its deletion.
    m_closing = true;
    event->accept();
    if (app)
        app->RemoveFrame(this);
    deleteLater();
}

void TMainFrame_::EnterHelpMode()
{
    // A mode that has finished but awaits deletion does not block a new one.
    if (!InHelpMode())
        m_helpMode = new THelpMode_(this);
}

bool TMainFrame_::InHelpMode() const
{
    return m_helpMode && m_helpMode->IsActive();
}

bool TMainFrame_::event(QEvent* event)
{
    // A help-mode click that nothing inside took: the help of the window clicked, or of its
    // nearest ancestor with a context of its own.
    if (event->type() == QEvent::WhatsThis) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // childAt finds the deepest child under the point; when there is none, the frame's own
        // context is used.
        QWidget* hit = childAt(help->pos());
        if (auto* app = TTarselSAApp_::Instance())
            app->OnHelp(this, platform::ui::helpContextFor(hit ? hit : this));
        event->accept();
        return true;
    }
    // Accepting QueryWhatsThis tells Qt the frame has help for any point in it.
    if (event->type() == QEvent::QueryWhatsThis) {
        event->accept();
        return true;
    }
    // Read before the base handles it: a deferred delete ends this object there.
    const QEvent::Type type = event->type();
    // Fitting happens after the base has handled the event, and only while a fit is pending and
    // the frame is shown.
    const bool placed = type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize;
    const bool handled = QMainWindow::event(event);
    if (placed && m_fitPending && isVisible())
        FitToScreen();
    return handled;
}

void TMainFrame_::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry URLs are accepted.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainFrame_::dropEvent(QDropEvent* event)
{
    auto* app = TTarselSAApp_::Instance();
    if (!app)
        return;
    event->acceptProposedAction();
    // Dropped files open as the open command would open them.
    QStringList paths;
    // URLs that are not local files are skipped.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    // All the dropped files open within a single command run.
    app->RunCommand(this, [app, &paths] {
        for (const QString& path : paths)
            app->OpenDocumentFile(path);
    });
}
