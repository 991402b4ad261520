/*
 * Keeps one application object for every test, reads the build's folders and time-out from the
 * environment `main()` fills, and drives line edits through synthetic key, menu, drag-and-drop and
 * input-method events. `expectPaste` combines `pasteBy` with the beeps counted by a
 * `MessageBoxRecorder` and an undo/redo round. The X helpers work only on the named display that
 * `main()` exported as `DISPLAY`, and fall back to Qt's geometry elsewhere. `runRegsvr` and
 * `runOnScreen` start child processes and wait at most `patienceMs()` for each.
 */
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include <xcb/xcb.h>

#include "platform/ui/language.h"
#include "platform/ui/messageboxrecorder.h"

namespace tarselsa::test {

QApplication& application()
{
    // Static because QApplication keeps referring to argc and argv, so they must outlive it.
    static int argc = 1;
    static char name[] = "tarselsa_tests";
    static char* argv[] = {name, nullptr};
    // Made once, on the first call, and never deleted.
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        // The program's language, as the program sets it up.
        platform::ui::useRussianInterface();
        return made;
    }();
    return *app;
}

QString binDir() { return qEnvironmentVariable("TARSELSA_BIN_DIR"); }
QString libDir() { return qEnvironmentVariable("TARSELSA_LIB_DIR"); }

// A build time-out of 60 seconds, for example, gives 60000 ms.
int patienceMs() { return TARSELSA_TEST_TIMEOUT_SECONDS * 1000; }

QString testDisplay() { return qEnvironmentVariable(kDisplayVariable); }

bool pasteThroughContextMenu(QWidget* edit)
{
    // The event is handled synchronously; the menu it opens is then looked for as the active
    // popup.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(edit, &event);
    // QPointer because triggering the paste or closing the menu may delete it.
    const QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    QAction* paste = nullptr;
    // Matches on the start of the caption, which may carry a shortcut after the text; the last
    // matching action wins.
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste")))
            paste = action;
    if (paste)
        paste->trigger();
    if (menu)
        menu->close();
    return paste != nullptr;
}

void dropText(QWidget* target, const QString& text, QPoint at)
{
    QMimeData dragged;
    dragged.setText(text);
    // The enter comes before the drop, as in a real drag; both events share the stack-held mime
    // data, which is valid for the synchronous sends.
    QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

QString printable(const QString& text)
{
    QString shown;
    // Only codes below 0x20 are escaped: a newline becomes "\x0a", while DEL and everything above
    // stay as they are.
    for (const QChar c : text)
        shown += c.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    return shown;
}

const char* nameOf(PasteWay way)
{
    switch (way) {
    case PasteWay::ctrlV:
        return "Ctrl+V";
    case PasteWay::shiftInsert:
        return "Shift+Insert";
    case PasteWay::contextMenu:
        return "context menu";
    case PasteWay::drop:
        return "drop";
    case PasteWay::inputMethod:
        return "input method";
    case PasteWay::composed:
        return "input method's composition";
    case PasteWay::inputMethodOverAll:
        return "input method over the whole text";
    }
    // Reached only for a value outside the enumeration.
    return "?";
}

void pasteBy(QLineEdit* edit, PasteWay way, const QString& text)
{
    // Each key is sent as a press and then a release.
    const auto press = [edit](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, modifiers);
            QApplication::sendEvent(edit, &event);
        }
    };
    switch (way) {
    case PasteWay::ctrlV:
        QGuiApplication::clipboard()->setText(text);
        press(Qt::Key_V, Qt::ControlModifier);
        break;
    case PasteWay::shiftInsert:
        QGuiApplication::clipboard()->setText(text);
        press(Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case PasteWay::contextMenu:
        QGuiApplication::clipboard()->setText(text);
        EXPECT_TRUE(pasteThroughContextMenu(edit)) << "no paste in the context menu";
        break;
    case PasteWay::drop:
        // The centre of the cursor rectangle, so the text lands at the caret.
        dropText(edit, text, edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
        break;
    case PasteWay::inputMethod:
    case PasteWay::inputMethodOverAll: {
        QInputMethodEvent commit;
        if (way == PasteWay::inputMethod)
            commit.setCommitString(text);
        else
            commit.setCommitString(text, -edit->cursorPosition(), static_cast<int>(edit->text().size()));
        QApplication::sendEvent(edit, &commit);
        break;
    }
    case PasteWay::composed: {
        // The composition grows a character at a time before it is committed.
        for (qsizetype length = 1; length <= text.size(); ++length) {
            // For "ab" this sends preedits "a" and "ab", then commits "ab"; an empty text sends
            // only an empty commit.
            QInputMethodEvent preedit(text.left(length), {});
            QApplication::sendEvent(edit, &preedit);
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
        break;
    }
    }
}

void expectPaste(QLineEdit* edit, PasteWay way, const PasteCase& paste,
                 const platform::ui::MessageBoxRecorder& recorder)
{
    const bool overAll = way == PasteWay::inputMethodOverAll;
    // A replace-all by input method applies only to all-selected cases, and a drop ignores a
    // partial selection, so those pairs are skipped.
    if ((overAll && !paste.all) || (way == PasteWay::drop && paste.selected > 0))
        return;
    SCOPED_TRACE(testing::Message() << nameOf(way) << ": \"" << printable(QString::fromUtf8(paste.pasted)).toStdString()
                                    << "\" into \"" << paste.text << "\"" << (paste.all ? " all selected" : ""));
    edit->setText(QString::fromUtf8(paste.text));
    const QString before = edit->text();
    // An input method replacing the whole text finds the caret inside it and nothing selected.
    edit->setCursorPosition(overAll ? static_cast<int>(before.size()) / 2 : paste.caret);
    if (paste.all && !overAll)
        edit->selectAll();
    else if (paste.selected > 0)
        edit->setSelection(paste.caret, paste.selected);
    // Taken after the set-up, so a refusal can be checked to leave both unchanged.
    const int caret = edit->cursorPosition();
    const QString selected = edit->selectedText();
    // A difference, because the recorder may already have counted beeps from earlier cases.
    const int beeps = recorder.beeps();
    pasteBy(edit, way, QString::fromUtf8(paste.pasted));
    EXPECT_EQ(edit->text().toStdString(), paste.expected);
    EXPECT_EQ(recorder.beeps() - beeps, paste.beep ? 1 : 0);
    if (paste.beep) {
        EXPECT_EQ(edit->cursorPosition(), caret) << "a refused paste moved the caret";
        EXPECT_EQ(edit->selectedText(), selected) << "a refused paste changed the selection";
    }
    // An unchanged text (refused, or a paste giving the same text) leaves nothing to undo.
    if (edit->text() == before)
        return;
    const auto press = [edit](QKeySequence::StandardKey key) {
        const QKeySequence sequence(key);
        // Only the first key combination of the standard sequence is sent, as a press alone.
        QKeyEvent event(QEvent::KeyPress, sequence[0].key(), sequence[0].keyboardModifiers());
        QApplication::sendEvent(edit, &event);
    };
    press(QKeySequence::Undo);
    EXPECT_EQ(edit->text(), before) << "Ctrl+Z did not take the paste back";
    press(QKeySequence::Redo);
    EXPECT_EQ(edit->text().toStdString(), paste.expected) << "the redo key did not give the paste again";
}

QString xdotool(const QStringList& arguments)
{
    const QString display = testDisplay();
    // `DISPLAY` equals the named display only when `main()` found an X server answering there.
    if (display.isEmpty() || qEnvironmentVariable("DISPLAY") != display) {
        ADD_FAILURE() << "xdotool is used on the display named by " << kDisplayVariable << " only";
        return {};
    }
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    const bool ended = process.waitForFinished(patienceMs());
    EXPECT_TRUE(ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << "xdotool (scripts/install-deps.sh installs it) failed: " << arguments.join(u' ').toStdString() << ": "
        << (ended ? QString::fromLocal8Bit(process.readAllStandardError()) : process.errorString()).toStdString();
    // Standard output is returned even after a failure.
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

void clickOnScreen(QPoint at, int button)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             QString::number(button)});
}

QRect frameOnScreen(const QWidget* window)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Only the xcb platform has a connection; offscreen runs return the plain geometry.
    xcb_connection_t* connection =
        x11 && QGuiApplication::platformName() == QLatin1String("xcb") ? x11->connection() : nullptr;
    if (!connection || !window->windowHandle())
        return window->geometry();
    const char name[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (!atom)
        return window->geometry();
    xcb_get_property_reply_t* extents = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, xcb_window_t(window->winId()), atom->atom, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    // xcb replies are malloc'd, so they are released with free, which also accepts the null reply.
    std::free(atom);
    QMargins frame;
    // 16 bytes is four 32-bit values; any other shape leaves the margins at zero.
    if (extents && extents->format == 32 && xcb_get_property_value_length(extents) == 16) {
        const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(extents));  // left, right, top, bottom
        // The property's order is left, right, top, bottom, while QMargins takes left, top, right,
        // bottom: extents 1, 1, 24, 1 give a top margin of 24.
        frame = QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
    }
    std::free(extents);
    return window->geometry().marginsAdded(frame);
}

int runRegsvr(const QStringList& args, QString* errorOutput)
{
    QProcess p;
    p.start(binDir() + QStringLiteral("/regsvr"), args);
    const bool finished = p.waitForFinished(patienceMs());
    // The error output is read even after a time-out; a time-out or crash yields -1.
    if (errorOutput) *errorOutput = QString::fromLocal8Bit(p.readAllStandardError());
    if (!finished) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

std::pair<int, QString> runOnScreen(const QString& test, QSize screen, const QProcessEnvironment& env)
{
    // The folder and its config are removed on return, after the child has ended.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen-%1x%2.json").arg(screen.width()).arg(screen.height()));
    QFile file(config);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly))
        return {-1, QStringLiteral("cannot write ") + config};
    file.write(QStringLiteral(R"({"screens": [{"name": "Child", "width": %1, "height": %2}]})")
                   .arg(screen.width())
                   .arg(screen.height())
                   .toUtf8());
    file.close();
    QProcess process;
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    all.insert(env);
    // Set last, so it overrides any platform in `env`; `main()` keeps a platform starting with
    // "offscreen:", so the child gets this screen.
    all.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    process.setProcessEnvironment(all);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The same test binary, limited to the one test.
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    const bool ended = process.waitForFinished(patienceMs());
    if (!ended) {
        // After a time-out the child is killed and waited on for up to 5 s; the result is -1.
        process.kill();
        process.waitForFinished(5000);
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    // Merged channels, so the output holds both stdout and stderr.
    return {ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, output};
}

}  // namespace tarselsa::test
