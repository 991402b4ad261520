// The main frame: the main-window role, its size on the screen, the splitter between the form and
// the notes.
#include "hostfixture.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStyleOptionMenuItem>
#include <QScrollBar>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QTest>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host/resource.h"
#include "host/settings.h"
#include "platform/ui/render.h"

using namespace hosttest;
using platform::ui::Answer;

using HostApp = HostFixture;

// ---- frames -----------------------------------------------------------------------------------

TEST_F(HostApp, TwoFramesHandOverTheMainWindow)
{
    startedApp();
    TMainFrame_* first = mainFrame();
    chooseDevice(kTestDeviceTitle);
    ASSERT_TRUE(app->OnFileNew());
    ASSERT_EQ(app->Frames().size(), 2u);
    TMainFrame_* second = app->Frames()[1];
    EXPECT_EQ(mainFrame(), first);

    first->resize(900, 700);
    EXPECT_TRUE(first->close());
    flushEvents();
    EXPECT_EQ(mainFrame(), second);
    EXPECT_EQ(tarselsa::GetProfileInt(tarselsa::kSettings, "InitialMainFrameWidth", -1), -1);

    second->resize(2000, 600);  // wider than allowed
    EXPECT_EQ(second->width(), TMainFrame_::MaxWidth);
    second->resize(800, 600);
    EXPECT_TRUE(second->close());
    flushEvents();
    EXPECT_EQ(mainFrame(), nullptr);
    EXPECT_EQ(tarselsa::GetProfileInt(tarselsa::kSettings, "InitialMainFrameWidth", -1), 800);
    EXPECT_EQ(tarselsa::GetProfileInt(tarselsa::kSettings, "InitialMainFrameHeight", -1), 600);
    EXPECT_GT(tarselsa::GetProfileInt(tarselsa::kSettings, "InitialTarselSAViewHeight", -1), 0);
}

TEST_F(HostApp, ClosingAModifiedDocumentAsksToSave)
{
    startedApp();
    mainDoc()->SetModifiedFlag(true);
    boxes->expect(Answer::Cancel);
    EXPECT_FALSE(mainFrame()->close());
    EXPECT_EQ(app->Frames().size(), 1u);
    boxes->expect(Answer::No);
    EXPECT_TRUE(mainFrame()->close());
    flushEvents();
    EXPECT_TRUE(app->Frames().empty());
}

TEST_F(HostApp, AbsurdStoredSizesStillGiveAFrameThatPaints)
{
    // A hand-edited registry: a height of 2^31-1 made a frame taller than any window can be drawn.
    for (const char* name : {"InitialMainFrameWidth", "InitialMainFrameHeight", "InitialTarselSAViewHeight"})
        tarselsa::WriteProfileInt(tarselsa::kSettings, name, 0x7FFFFFFF);
    startedApp();
    TMainFrame_* frame = mainFrame();
    frame->show();
    flushEvents();
    EXPECT_LE(frame->width(), TMainFrame_::MaxWidth);
    EXPECT_TRUE(frame->screen()->availableGeometry().contains(frame->frameGeometry()));
    EXPECT_LT(frame->GetFormView()->height(), frame->height());
    EXPECT_FALSE(frame->grab().isNull());
}

// The form pane opens at the stored view size (920 x 650 without one), whole, without a scroll
// bar; the frame shrinks to fit it.
TEST_F(HostApp, FormPaneOpensAtTheStoredViewSize)
{
    struct Case {
        int width, height;  // stored; 0: none
        QSize pane;
    };
    const Case cases[] = {
        {0, 0, QSize(920, 650)},
        {800, 500, QSize(800, 500)},
        {2000, 650, QSize(TMainFrame_::MaxWidth, 650)},
    };
    for (const Case& c : cases) {
        tarselsa::WriteProfileInt(tarselsa::kSettings, "InitialTarselSAViewWidth", c.width);
        tarselsa::WriteProfileInt(tarselsa::kSettings, "InitialTarselSAViewHeight", c.height);
        startedApp();
        TMainFrame_* frame = mainFrame();
        frame->show();
        flushEvents();
        EXPECT_EQ(frame->GetFormView()->size(), c.pane) << c.width << "x" << c.height;
        EXPECT_EQ(frame->width(), c.pane.width());
        EXPECT_EQ(frame->height(), TMainFrame_::DefaultHeight);
        if (c.pane.width() >= TTarselSAView_::ControlWidth && c.pane.height() >= TTarselSAView_::ControlHeight) {
            EXPECT_FALSE(frame->GetFormView()->verticalScrollBar()->isVisible());
            EXPECT_FALSE(frame->GetFormView()->horizontalScrollBar()->isVisible());
        }
        EXPECT_GT(frame->GetNotesView()->height(), 0);
        app.reset();
        flushEvents();
    }
}

TEST(HostHelpers, FrameSizeOnScreen)
{
    const QMargins none, decoration(4, 30, 4, 4);
    const struct {
        QSize stored;  // 0: none
        QRect available;
        QMargins margins;
        QSize frame;
    } cases[] = {
        {{0, 0}, {0, 0, 800, 600}, none, {800, 600}},
        {{0, 0}, {0, 0, 800, 600}, decoration, {792, 566}},
        {{0, 0}, {0, 0, 1024, 768}, none, {957, 768}},
        {{0, 0}, {0, 24, 1024, 744}, decoration, {957, 710}},
        {{0, 0}, {0, 0, 1920, 1080}, decoration, {957, 768}},
        {{0, 0}, {}, none, {957, 768}},  // no screen: no bound
        // Stored sizes: kept when they fit, cut to the screen when not, never wider than 957.
        {{700, 500}, {0, 0, 800, 600}, none, {700, 500}},
        {{957, 2000}, {0, 0, 1920, 1080}, none, {957, 1080}},
        {{2000, 400}, {0, 0, 1920, 1080}, none, {957, 400}},
        {{957, 768}, {1920, 0, 800, 600}, none, {800, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMainFrame_::FrameSizeOnScreen(c.stored, c.available, c.margins), c.frame)
            << c.stored.width() << "x" << c.stored.height() << " on " << c.available.width() << "x"
            << c.available.height();
}

// The bar the user drags sets the form pane's height: a smaller frame then takes from the notes
// pane first again, and a larger one gives its height back to the notes pane.
TEST_F(HostApp, DraggedSplitterBarSetsTheFormPanesHeight)
{
    startedApp();
    TMainFrame_* frame = mainFrame();
    flushEvents();
    TTarselSASplitterWnd_* splitter = frame->GetSplitter();
    QWidget* view = frame->GetFormView();
    ASSERT_EQ(view->height(), TTarselSAView_::ControlHeight);
    QSplitterHandle* bar = splitter->handle(1);
    const QPoint grip = bar->rect().center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip - QPoint(0, 200));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip - QPoint(0, 200));
    flushEvents();
    const int dragged = view->height();
    ASSERT_LT(dragged, TTarselSAView_::ControlHeight - 100);
    for (const int height : {frame->height() - 150, frame->height() + 150}) {
        frame->resize(frame->width(), height);
        flushEvents();
        EXPECT_EQ(view->height(), dragged) << "frame " << height;
    }
    EXPECT_TRUE(platform::ui::renderToTestOutput(frame, QStringLiteral("main-frame-bar-dragged.png")));
}

// The frame stores the form pane's height the splitter keeps (the form's, or where the user put
// the bar), not what a low window squeezed it to; a bar dragged into the notes' few lines keeps
// its place when the window grows.
TEST_F(HostApp, SplitterStoresTheHeightItKeeps)
{
    const struct {
        const char* what;
        int drag;  // pixels the bar is dragged down; 0: not dragged
    } cases[] = {
        {"not dragged", 0},
        {"dragged up", -200},
        {"dragged into the notes' lines", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"InitialMainFrameWidth", "InitialMainFrameHeight", "InitialTarselSAViewHeight"})
            tarselsa::WriteProfileInt(tarselsa::kSettings, name, 0);
        startedApp();
        TMainFrame_* frame = mainFrame();
        flushEvents();
        QWidget* view = frame->GetFormView();
        if (c.drag != 0) {
            QSplitterHandle* bar = frame->GetSplitter()->handle(1);
            const QPoint grip = bar->rect().center();
            QTest::mousePress(bar, Qt::LeftButton, {}, grip);
            QTest::mouseMove(bar, grip + QPoint(0, c.drag));
            QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(0, c.drag));
            flushEvents();
        }
        const int kept = view->height();
        if (c.drag > 0) {
            const TNotesView_* notes = frame->GetNotesView();
            ASSERT_LT(notes->viewport()->height() / notes->fontMetrics().lineSpacing(), TMainFrame_::NotesLinesKept);
        }
        frame->resize(frame->width(), frame->height() + 5);
        flushEvents();
        EXPECT_EQ(view->height(), kept);
        frame->resize(frame->width(), 400);
        flushEvents();
        ASSERT_LT(view->height(), kept);
        EXPECT_TRUE(frame->close());
        flushEvents();
        EXPECT_EQ(tarselsa::GetProfileInt(tarselsa::kSettings, "InitialTarselSAViewHeight", -1), kept);
        app.reset();
        flushEvents();
    }
}

TEST(HostHelpers, SplitterPaneHeights)
{
    const struct {
        int total, upper, floor;
        std::pair<int, int> panes;
    } cases[] = {
        {900, 650, 50, {650, 250}},  // room to spare: the lower pane takes it
        {700, 650, 50, {650, 50}},
        {600, 650, 50, {550, 50}},  // the lower pane is down to its floor: the upper one gives up
        {30, 650, 50, {1, 29}},
        {0, 650, 50, {1, 0}},
        {600, 0, 50, {1, 599}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTarselSASplitterWnd_::PaneHeights(c.total, c.upper, c.floor), c.panes)
            << c.total << " " << c.upper << " " << c.floor;
}

// The frame fits the free area of its screen: here on the tests' desktop, then in child processes
// on small screens, with no stored sizes, with stored sizes larger than the screen and with the
// sizes a frame closed maximized on 1920 x 1080 leaves. On a small screen the notes pane gives up
// height first, down to a few lines, then the form pane, which scrolls; the notes pane and the
// status bar stay in sight. The form pane shows the whole form when the screen has room for it
// beside a few lines of notes.
TEST_F(HostApp, FrameFitsItsScreen)
{
    const bool child = qEnvironmentVariableIsSet("TARSELSA_SCREEN_TEST_CHILD");
    const struct {
        const char* what;
        int frameWidth, frameHeight, viewHeight;  // stored; 0: none
        const char* picture;
    } cases[] = {
        {"no stored sizes", 0, 0, 0, "main-frame-on-%1.png"},
        {"stored larger", 957, 1400, 1300, nullptr},
        {"closed maximized on 1920x1080", 957, 1050, TTarselSAView_::ControlHeight,
         "main-frame-closed-maximized-on-%1.png"},
    };
    for (const auto& c : cases) {
        for (const auto& [name, value] : {std::pair{"InitialMainFrameWidth", c.frameWidth},
                                          std::pair{"InitialMainFrameHeight", c.frameHeight},
                                          std::pair{"InitialTarselSAViewHeight", c.viewHeight}})
            tarselsa::WriteProfileInt(tarselsa::kSettings, name, value);
        startedApp();
        TMainFrame_* frame = mainFrame();
        flushEvents();
        const QRect available = frame->screen()->availableGeometry();
        const QString screen = QStringLiteral("%1x%2").arg(available.width()).arg(available.height());
        const std::string what = screen.toStdString() + ", " + c.what;
        EXPECT_TRUE(available.contains(frame->frameGeometry())) << what;
        const QWidget* inSight[] = {frame->statusBar(), frame->GetNotesView()};
        for (const QWidget* part : inSight) {
            EXPECT_TRUE(part->isVisible()) << what;
            EXPECT_GT(part->height(), 0) << what;
            EXPECT_TRUE(frame->rect().contains(QRect(part->mapTo(frame, QPoint()), part->size()))) << what;
        }
        // The form pane keeps its stored height, or gives up only what a few lines of notes need.
        const TNotesView_* notes = frame->GetNotesView();
        const int notesLines = notes->viewport()->height() / notes->fontMetrics().lineSpacing();
        const int viewHeight = frame->GetFormView()->height();
        const int wanted = c.viewHeight > 0 ? c.viewHeight : TTarselSAView_::ControlHeight;
        EXPECT_GT(notes->height(), notes->minimumHeight()) << what;
        if (viewHeight < wanted) {
            EXPECT_LE(notesLines, TMainFrame_::NotesLinesKept) << what << ": the form pane " << viewHeight;
        } else {
            EXPECT_EQ(viewHeight, wanted) << what;
        }
        if (c.viewHeight == TTarselSAView_::ControlHeight && available.height() >= 1024) {
            EXPECT_EQ(viewHeight, TTarselSAView_::ControlHeight) << what << ": the whole form";
        }
        const bool narrow = available.width() < TTarselSAView_::ControlWidth;
        if (narrow || viewHeight >= TTarselSAView_::ControlHeight) {
            EXPECT_EQ(frame->GetFormView()->verticalScrollBar()->isVisible(), narrow) << what;
            EXPECT_EQ(frame->GetFormView()->horizontalScrollBar()->isVisible(), narrow) << what;
        }
        if (c.picture) {
            EXPECT_TRUE(platform::ui::renderToTestOutput(frame, QString::fromLatin1(c.picture).arg(screen)));
        }
        app.reset();
        flushEvents();
    }
    if (child)
        return;

    for (const QSize screen : {QSize(800, 600), QSize(1024, 768), QSize(1280, 1024)}) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("TARSELSA_SCREEN_TEST_CHILD"), QStringLiteral("1"));
        const auto [exitCode, output] = runOnScreen(QStringLiteral("HostApp.FrameFitsItsScreen"), screen, env);
        EXPECT_EQ(exitCode, 0) << output.toStdString();
    }
}

// Sessions one after another, each a program of its own on its own screen, sharing the registry:
// a session on a small screen, or in a window made low, keeps the form's height for the next
// ones, so that a later maximized window, and the start after it, show the whole form.
TEST_F(HostApp, SmallSessionKeepsTheFormWholeForTheNextOnes)
{
    const QString session = qEnvironmentVariable("TARSELSA_SESSION_CHILD");
    if (!session.isEmpty()) {
        // One session in the registry of the test that runs it.
        m_registry.reset();
        qputenv("TARSELSA_REGISTRY", qgetenv("TARSELSA_SESSION_REGISTRY"));
        platform::reg::Registry::instance().reset();
        startedApp();
        TMainFrame_* frame = mainFrame();
        flushEvents();
        if (session == QStringLiteral("maximized"))
            frame->showMaximized();
        else if (session == QStringLiteral("made low"))
            frame->resize(frame->width(), 500);
        flushEvents();
        const QWidget* view = frame->GetFormView();
        const TNotesView_* notes = frame->GetNotesView();
        const int notesLines = notes->viewport()->height() / notes->fontMetrics().lineSpacing();
        std::printf("session %s: frame %dx%d, form pane %d, notes %d lines\n", qPrintable(session), frame->width(),
                    frame->height(), view->height(), notesLines);
        // The form is whole, or the notes are down to their few lines.
        if (view->height() != TTarselSAView_::ControlHeight) {
            EXPECT_LT(view->height(), TTarselSAView_::ControlHeight);
            EXPECT_LE(notesLines, TMainFrame_::NotesLinesKept);
        }
        const QString picture = QStringLiteral("main-frame-session-%1.png").arg(session).replace(u' ', u'-');
        EXPECT_TRUE(platform::ui::renderToTestOutput(frame, picture));
        EXPECT_TRUE(frame->close());
        flushEvents();
        return;
    }

    struct Session {
        QSize screen;
        const char* what;  // "opened", "maximized" or "made low"
        bool wholeForm;    // the form pane shows the whole form
    };
    const struct {
        const char* what;
        std::vector<Session> sessions;
    } cases[] = {
        {"a small screen, then a large one",
         {{{800, 600}, "opened", false}, {{1920, 1080}, "maximized", true}, {{1920, 1080}, "opened", true}}},
        {"a window made low, then maximized",
         {{{1920, 1080}, "made low", false}, {{1920, 1080}, "maximized", true}, {{1920, 1080}, "opened", true}}},
    };
    for (const auto& c : cases) {
        for (const char* name : {"InitialMainFrameWidth", "InitialMainFrameHeight", "InitialTarselSAViewWidth",
                                 "InitialTarselSAViewHeight"})
            tarselsa::WriteProfileInt(tarselsa::kSettings, name, 0);
        for (std::size_t i = 0; i < c.sessions.size(); ++i) {
            const Session& s = c.sessions[i];
            SCOPED_TRACE(std::string(c.what) + ", session " + std::to_string(i + 1) + " " + s.what);
            QProcessEnvironment env;
            env.insert(QStringLiteral("TARSELSA_SESSION_CHILD"), QString::fromLatin1(s.what));
            env.insert(QStringLiteral("TARSELSA_SESSION_REGISTRY"), QString::fromStdString(m_registry->path()));
            const auto [exitCode, output] =
                runOnScreen(QStringLiteral("HostApp.SmallSessionKeepsTheFormWholeForTheNextOnes"), s.screen, env);
            EXPECT_EQ(exitCode, 0) << output.toStdString();
            const qsizetype at = output.indexOf(QStringLiteral("form pane "));
            ASSERT_GE(at, 0) << output.toStdString();
            const int formPane = output.mid(at + 10).section(u',', 0, 0).toInt();
            if (s.wholeForm) {
                EXPECT_EQ(formPane, TTarselSAView_::ControlHeight) << output.toStdString();
            } else {
                EXPECT_LT(formPane, TTarselSAView_::ControlHeight) << output.toStdString();
            }
            EXPECT_EQ(tarselsa::GetProfileInt(tarselsa::kSettings, "InitialTarselSAViewHeight", -1),
                      TTarselSAView_::ControlHeight);
        }
    }
}

// ---- menu keys --------------------------------------------------------------------------------

namespace {

// What a menu paints for an item: its text and, after a tab, the key.
struct PaintedMenuItem : QMenu {
    static QString text(const QMenu* menu, const QAction* action)
    {
        QStyleOptionMenuItem option;
        (menu->*&PaintedMenuItem::initStyleOption)(&option, action);
        return option.text;
    }
};

// The keys the menus paint beside their items, by command; each item's key must be its action's.
void collectMenuKeys(const QMenu* menu, std::map<int, std::string>& keys)
{
    for (const QAction* a : menu->actions()) {
        if (a->menu()) {
            collectMenuKeys(a->menu(), keys);
            continue;
        }
        if (a->isSeparator())
            continue;
        const QString painted = PaintedMenuItem::text(menu, a);
        const qsizetype tab = painted.indexOf(u'\t');
        const std::string key = tab < 0 ? std::string() : painted.mid(tab + 1).toStdString();
        EXPECT_FALSE(a->text().contains(u'\t')) << a->text().toStdString();
        EXPECT_EQ(key, a->shortcut().toString(QKeySequence::NativeText).toStdString()) << painted.toStdString();
        if (!key.empty())
            keys[a->data().toInt()] = key;
    }
}

}  // namespace

// Every key a menu shows is the shortcut its item's action runs, kept there alone.
TEST_F(HostApp, MenusShowTheKeysTheirActionsHold)
{
    startedApp();
    std::map<int, std::string> keys;
    for (const QAction* menu : mainFrame()->menuBar()->actions())
        collectMenuKeys(menu->menu(), keys);
    using namespace tarselsa;
    const std::map<int, std::string> expected{
        {ID_FILE_NEW, "Ctrl+N"},
        {ID_FILE_OPEN, "Ctrl+O"},
        {ID_FILE_SAVE, "Ctrl+S"},
        {ID_SAVE_AS_MENU, "Ctrl+Shift+S"},
        {ID_READ_FROM_DEVICE, "Ctrl+R"},
        {ID_WRITE_TO_DEVICE, "Ctrl+W"},
        {ID_READ_FROM_PROGRAMMATOR, "Ctrl+E"},
        {ID_WRITE_TO_PROGRAMMATOR, "Ctrl+Q"},
        {ID_FILE_CLOSE, "Alt+F4"},
        {ID_CONTEXT_HELP, "Shift+F1"},
    };
    EXPECT_EQ(keys, expected);
}

// Alt+F4 reaching the program (no window manager took it) from a field or the notes: the
// exit item's command, which asks about the unsaved changes.
TEST_F(HostApp, AltF4FromAFieldClosesTheWindowAsTheExitItemDoes)
{
    startedApp();
    TMainFrame_* frame = mainFrame();
    frame->show();
    QApplication::setActiveWindow(frame);
    flushEvents();
    auto* field = frame->GetFormView()->GetControlWidget()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    mainDoc()->SetModifiedFlag(true);
    for (QWidget* target : {static_cast<QWidget*>(field), static_cast<QWidget*>(frame->GetNotesView())}) {
        target->setFocus();
        boxes->expect(Answer::Cancel);
        QTest::keyClick(target, Qt::Key_F4, Qt::AltModifier);
        EXPECT_EQ(boxes->pendingAnswers(), 0u) << target->metaObject()->className() << ": no question";
        EXPECT_EQ(mainFrame(), frame);
    }
    boxes->expect(Answer::No);
    QTest::keyClick(field, Qt::Key_F4, Qt::AltModifier);
    flushEvents();
    EXPECT_TRUE(app->Frames().empty());
}

// A key with Alt is a command in the notes pane too: Alt+F, with no menu of that letter, types no
// "f" and beeps; AltGr types its character.
TEST_F(HostApp, AKeyWithAltTypesNothingInTheNotes)
{
    startedApp();
    TMainFrame_* frame = mainFrame();
    TNotesView_* notes = frame->GetNotesView();
    notes->setPlainText(QStringLiteral("notes"));
    notes->moveCursor(QTextCursor::End);
    const int beeps = boxes->beeps();
    QKeyEvent altF(QEvent::KeyPress, Qt::Key_F, Qt::AltModifier, QStringLiteral("f"));
    QApplication::sendEvent(notes, &altF);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("notes"));
    EXPECT_EQ(boxes->beeps(), beeps + 1);
    QKeyEvent at(QEvent::KeyPress, Qt::Key_At, Qt::GroupSwitchModifier, QStringLiteral("@"));
    QApplication::sendEvent(notes, &at);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("notes@"));
}
