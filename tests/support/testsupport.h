#pragma once
// Helpers shared by the test programs: the application object, the build's folders, how long a
// test waits, a context menu's paste, the X display's keys and clicks, and the registration tool.
#include <QApplication>
#include <QPoint>
#include <QRect>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

#include <utility>

class QLineEdit;

namespace platform::ui {
class MessageBoxRecorder;
}

namespace tarselsa::test {

// One QApplication for the whole test program, made on first use and never destroyed (modules
// loaded meanwhile stay until the process ends); in the program's language (Russian).
QApplication& application();

QString binDir();  // where the programs are built
QString libDir();  // where the libraries and modules are built

// How long a test waits for what must come (a process to end, a window to show): the build's test
// time-out (five times longer under the sanitizers), so a slow, loaded machine fails no test that
// is only slow.
int patienceMs();

// The variable that names the X display the tests on a display (suites "...OnDisplay") use; they
// use no other.
inline constexpr const char* kDisplayVariable = "TARSELSA_TEST_DISPLAY";
// The display given to the tests (empty when none).
QString testDisplay();

// Opens the line edit's context menu as a right click does and triggers its paste action (Russian
// caption); false when there is no menu or no paste in it.
bool pasteThroughContextMenu(QWidget* edit);

// Drags text onto the widget as a drag from elsewhere brings it: entering at `at`, then dropping
// there (a line edit puts it in at that point).
void dropText(QWidget* target, const QString& text, QPoint at = QPoint(2, 5));

// A text for a test's log: control characters as \xNN.
QString printable(const QString& text);

// The ways a user pastes a text into a line edit. An input method commits its text at once, or
// composes it first (a preedit, then the commit), or replaces the whole text with it (the caret
// inside, nothing selected: a paste over the whole value).
enum class PasteWay { ctrlV, shiftInsert, contextMenu, drop, inputMethod, composed, inputMethodOverAll };
inline constexpr PasteWay kPasteWays[] = {PasteWay::ctrlV,       PasteWay::shiftInsert, PasteWay::contextMenu,
                                          PasteWay::drop,        PasteWay::inputMethod, PasteWay::composed,
                                          PasteWay::inputMethodOverAll};
const char* nameOf(PasteWay way);
// Pastes `text` into the line edit by `way`, over its selection or at its caret as they stand: from
// the clipboard by the keys or the context menu, dragged from elsewhere and dropped at the caret
// (the drag coming over the selection), or by an input method.
void pasteBy(QLineEdit* edit, PasteWay way, const QString& text);

// A paste into a line edit showing `text` with its caret at `caret` or all of it selected (or
// `selected` characters from the caret on), and what it gives: the text shown after it and whether
// it is refused with a beep. Over the whole value it is also given by an input method replacing
// the whole text; over part of it, it is not dropped (a drop goes in at its point).
struct PasteCase {
    const char* text;
    int caret;
    bool all;
    const char* pasted;  // UTF-8
    const char* expected;
    bool beep;
    int selected = 0;
};
// Pastes by `way` and checks the text shown and the beeps `recorder` counts (one for a refusal,
// none otherwise); a refusal leaves the caret and the selection, and a text taken is undone by
// Ctrl+Z and given again by the redo key.
void expectPaste(QLineEdit* edit, PasteWay way, const PasteCase& paste,
                 const platform::ui::MessageBoxRecorder& recorder);


// xdotool with the arguments, on the display given to the tests only: keys and clicks through the
// X server, which the window manager and the program take for the user's. Its standard output; a
// test failure when it fails or no display was given.
QString xdotool(const QStringList& arguments);
// A click of mouse button `button` (1 left, 3 right) at a point of the screen, through the X server.
void clickOnScreen(QPoint at, int button = 1);
// The top-level widget's frame on the screen: its place with the frame's extents as the window
// manager gives them (Qt's own frame geometry may never catch up on a busy machine); its place
// alone until a window manager frames it, and off the X display.
QRect frameOnScreen(const QWidget* window);

// Runs regsvr with the arguments; its exit code (-1 when it did not end normally) and its error output.
int runRegsvr(const QStringList& args, QString* errorOutput = nullptr);

// Runs `test` of this program again in a child process, on an offscreen screen of `screen`'s
// size, with `env` added to its environment; its exit code (-1 when it did not end) and output.
std::pair<int, QString> runOnScreen(const QString& test, QSize screen,
                                    const QProcessEnvironment& env = QProcessEnvironment());

}  // namespace tarselsa::test
