#include "platform/ui/messagebox.h"
#include "platform/ui/messageboxrecorder.h"
#include "platform/ui/waitcursor.h"
#include "platform/ui/render.h"
#include "testapp.h"
#include "tests/support/testsupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <iostream>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

auto failTest = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };

TEST(UiMessageBoxRecorder, AnswersFromScriptAndRecordsEachBox)
{
    test::app();
    MessageBoxRecorder recorder(failTest);
    recorder.expect(Answer::No, QStringLiteral("Удалить?"));
    recorder.expect(Answer::Retry);

    EXPECT_EQ(messageBox(nullptr, QStringLiteral("Удалить?"), QStringLiteral("T"), Icon::Question, Buttons::YesNo),
              Answer::No);
    EXPECT_EQ(messageBox(nullptr, QStringLiteral("x"), QString(), Icon::Error, Buttons::RetryCancel), Answer::Retry);
    beep();
    beep();

    ASSERT_EQ(recorder.boxes().size(), 2u);
    EXPECT_EQ(recorder.boxes()[0].caption, QStringLiteral("T"));
    EXPECT_EQ(recorder.boxes()[0].icon, Icon::Question);
    EXPECT_EQ(recorder.boxes()[0].buttons, Buttons::YesNo);
    EXPECT_EQ(recorder.boxes()[1].icon, Icon::Error);
    EXPECT_EQ(recorder.beeps(), 2);
    EXPECT_EQ(recorder.pendingAnswers(), 0u);
}

TEST(UiMessageBoxRecorder, ReportsUnexpectedBoxesAndAnswersWithTheCancellingButton)
{
    test::app();
    std::vector<QString> reports;
    {
        MessageBoxRecorder recorder([&](const QString& what) { reports.push_back(what); });
        EXPECT_EQ(messageBox(nullptr, QStringLiteral("a"), QString(), Icon::None, Buttons::YesNo), Answer::No);
        EXPECT_EQ(messageBox(nullptr, QStringLiteral("b"), QString(), Icon::None, Buttons::YesNoCancel), Answer::Cancel);
        EXPECT_EQ(messageBox(nullptr, QStringLiteral("c"), QString(), Icon::None, Buttons::Ok), Answer::Ok);

        recorder.expect(Answer::Ok, QStringLiteral("expected"));
        messageBox(nullptr, QStringLiteral("other"), QString(), Icon::None, Buttons::Ok);  // text differs
        recorder.expect(Answer::Yes);
        EXPECT_EQ(messageBox(nullptr, QStringLiteral("d"), QString(), Icon::None, Buttons::OkCancel), Answer::Cancel);
        EXPECT_EQ(recorder.unexpectedCount(), 5);
        recorder.expect(Answer::Ok);  // never used: reported on destruction
    }
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("\"a\"")));
    EXPECT_TRUE(reports[5].contains(QStringLiteral("never used")));
}

TEST(UiMessageBoxRecorder, NestedRecorderAnswersAndRestoresTheOuterOne)
{
    test::app();
    MessageBoxRecorder outer(failTest);
    outer.expect(Answer::Cancel);
    {
        MessageBoxRecorder inner(failTest);
        inner.expect(Answer::Ok);
        EXPECT_EQ(messageBox(nullptr, QStringLiteral("i"), QString(), Icon::None, Buttons::OkCancel), Answer::Ok);
        beep();
        EXPECT_EQ(inner.beeps(), 1);
    }
    EXPECT_EQ(messageBox(nullptr, QStringLiteral("o"), QString(), Icon::None, Buttons::OkCancel), Answer::Cancel);
    EXPECT_EQ(outer.beeps(), 0);
}

// The real box: the answer comes from the button pressed; markup stays plain text.
TEST(UiMessageBox, RealBoxMapsButtonsToAnswers)
{
    test::app();
    struct Case {
        Buttons buttons;
        QMessageBox::StandardButton press;  // NoButton: closed without a button
        Answer expected;
        QMessageBox::StandardButton defaultButton;
    };
    const Case cases[] = {
        {Buttons::YesNo, QMessageBox::No, Answer::No, QMessageBox::Yes},
        {Buttons::YesNo, QMessageBox::Yes, Answer::Yes, QMessageBox::Yes},
        {Buttons::YesNoCancel, QMessageBox::NoButton, Answer::Cancel, QMessageBox::Yes},
        {Buttons::YesNo, QMessageBox::NoButton, Answer::No, QMessageBox::Yes},
        {Buttons::RetryCancel, QMessageBox::Retry, Answer::Retry, QMessageBox::Retry},
        {Buttons::OkCancel, QMessageBox::Ok, Answer::Ok, QMessageBox::Ok},
    };
    for (const Case& c : cases) {
        Qt::TextFormat format = Qt::AutoText;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            format = box->textFormat();
            EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(c.defaultButton));
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            if (c.press == QMessageBox::NoButton)
                box->reject();
            else
                box->button(c.press)->click();
        });
        EXPECT_EQ(messageBox(nullptr, QStringLiteral("<b>x</b>"), QStringLiteral("c"), Icon::Warning, c.buttons),
                  c.expected)
            << static_cast<int>(c.buttons) << " " << c.press;
        EXPECT_EQ(format, Qt::PlainText);
    }
}

TEST(UiMessageBox, RealBoxShowsTheArrowUnderAWaitCursor)
{
    test::app();
    WaitCursor wait;
    Qt::CursorShape during = Qt::BitmapCursor;
    QTimer::singleShot(0, [&] {
        during = QGuiApplication::overrideCursor()->shape();
        QApplication::activeModalWidget()->close();
    });
    EXPECT_EQ(messageBox(nullptr, QStringLiteral("x"), QString(), Icon::Information, Buttons::Ok), Answer::Ok);
    EXPECT_EQ(during, Qt::ArrowCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

// A path of about `length` characters in folders of 60, as a damaged registry file's may be.
QString longPath(int length)
{
    QString path = QStringLiteral("/home/user");
    for (int i = 0; path.size() < length; ++i)
        path += QStringLiteral("/folder-%1-").arg(i, 2, 10, QChar(u'0')) + QString(48, QChar(u'a' + i % 26));
    return path.left(length) + QStringLiteral("/registry.txt");
}

// What a real box shows and copies, looked at while it is up.
struct BoxSeen {
    bool shown = false;
    QRect frame;
    QRect screen;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString shownText;       // the text view's own text
    QString accessibleName;  // of the text view
    QString copied;          // Ctrl+C with the focus on the default button
    QString copiedInText;    // Ctrl+C with the focus in the text, nothing selected
    QString selected;        // all of the text selected and copied
    int scrollRange = 0;     // how far the text scrolls
    bool wordsFit = false;   // no line wider than the text view
};

// Shows `text` in a real box and looks at it; the box is rendered into the test output as `png`.
BoxSeen showAndLook(const QString& text, const QString& caption, const QString& png, Icon icon = Icon::Warning)
{
    BoxSeen seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        auto* view = box ? box->findChild<QTextEdit*>(QStringLiteral("messageText")) : nullptr;
        if (!view) {
            ADD_FAILURE() << "no box with its text view";
            if (box)
                box->reject();
            return;
        }
        seen.shown = true;
        seen.icon = box->icon();
        seen.shownText = view->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
        seen.accessibleName = QAccessible::queryAccessibleInterface(view)->text(QAccessible::Name);
        seen.scrollRange = view->verticalScrollBar()->maximum();
        seen.wordsFit = view->document()->size().width() <= view->viewport()->width();
        EXPECT_TRUE(platform::ui::renderToTestOutput(box, QStringLiteral("message-boxes/") + png));
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        QTest::keyClick(box->focusWidget(), Qt::Key_C, Qt::ControlModifier);
        seen.copied = clipboard->text();
        clipboard->clear();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        seen.copiedInText = clipboard->text();
        view->selectAll();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        seen.selected = clipboard->text();
        seen.frame = box->frameGeometry();  // as the box settled while it was used
        seen.screen = box->screen()->availableGeometry();
        std::cout << png.toStdString() << ": " << box->width() << " x " << box->height() << " at "
                  << box->x() << ", " << box->y() << "\n";
        box->button(QMessageBox::Ok)->click();
    });
    messageBox(nullptr, text, caption, icon, Buttons::Ok);
    return seen;
}

// The texts a box is tried with: a path too long for a line, a name wider than the screen, and
// many lines.
struct BoxText {
    const char* name;
    QString text;
    bool scrolls;  // on an 800 x 600 screen
};

std::vector<BoxText> boxTexts()
{
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("Строка %1 из 60").arg(i);
    // A folder name nearly as long as a name may be: one word wider than the screen.
    const QString wideName = QStringLiteral("/home/user/") + QString(250, u'ф') + QStringLiteral("/registry.txt");
    return {
        {"short", QStringLiteral("Вы должны задать номер COM-порта!!!"), false},
        {"path-300", QStringLiteral("Файл не найден:\n") + longPath(300) + QStringLiteral("\nПроверьте путь."), false},
        {"path-2000",
         QStringLiteral("Файл реестра программы повреждён:\n") + longPath(2000)
             + QStringLiteral("\nСтрока 2: нет закрывающей кавычки.\n\nПрограмма работает с настройками по умолчанию."),
         false},
        {"nbsp-tab", QStringLiteral("Порт\u00a0COM3:\tзанят\u00a0другой программой."), false},
        {"60-lines", lines.join(u'\n'), true},
        {"name-250", QStringLiteral("Файл не найден:\n") + wideName, false},
        {"name-250-60-lines", wideName + u'\n' + lines.join(u'\n'), true},
    };
}

// The box shows its text as given, breaking a path too long for a line without a character put in
// (no U+200B); Ctrl+C copies the caption, a blank line and the text; a selection copies as written;
// the text view is named by the text for assistive tools.
void expectShownAsWritten(const BoxSeen& seen, const QString& text, const QString& caption)
{
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.shownText, text);
    EXPECT_EQ(seen.accessibleName, text);
    EXPECT_EQ(seen.copied, caption + QStringLiteral("\n\n") + text);
    EXPECT_EQ(seen.copiedInText, seen.copied);
    EXPECT_EQ(seen.selected, text);
    EXPECT_FALSE(seen.copied.contains(QChar(0x200B)));
    EXPECT_TRUE(seen.wordsFit);
    EXPECT_TRUE(seen.screen.contains(seen.frame)) << seen.frame.width() << " x " << seen.frame.height();
}

// True in a child process that runInChildOnScreen started.
bool inChildOnScreen()
{
    return qEnvironmentVariableIsSet("TARSELSA_SCREEN_CHILD");
}

// Runs `test` again in a child process on an offscreen screen of `size`; it has to pass there.
void runInChildOnScreen(const char* test, QSize size)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("TARSELSA_SCREEN_CHILD"), QStringLiteral("1"));
    const auto [exitCode, output] = tarselsa::test::runOnScreen(QLatin1String(test), size, env);
    EXPECT_EQ(exitCode, 0) << size.width() << " x " << size.height() << "\n" << output.toStdString();
    if (exitCode == 0)
        std::cout << output.toStdString();
}

// Long messages of the program, with the caption and the icon it shows them with.
struct LongMessage {
    const char* name;
    QString text;
    QString caption;
    Icon icon;
};

std::vector<LongMessage> longMessages()
{
    return {
        {"gsm-blank-in-phone",
         QStringLiteral("Поле \"Телефон 1\" не может содержать пробелы внутри номера. Чтобы изменить поле \"Телефон 1\", "
                        "выберите канал передачи \"Только голосовой канал\"."),
         QStringLiteral("Pindrel GSM 3.0"), Icon::Error},
        {"registry-damaged",
         QStringLiteral("Файл реестра программы повреждён:\n/home/user/.config/TarselSA/registry.txt\nСтрока 2: нет "
                        "закрывающей кавычки.\n\nПрограмма работает с настройками по умолчанию и без "
                        "зарегистрированных устройств. Файл остаётся как есть, пока его не исправят или не удалят; до "
                        "тех пор программа ничего в него не записывает."),
         QStringLiteral("Tarsel-SA"), Icon::Warning},
        {"gsm-autotest",
         QStringLiteral("Интервал собственных автотестов должен быть больше или равен 30 и больше, чем интервал "
                        "ожидания подтверждения от сервера Orvenna."),
         QStringLiteral("TarselSA"), Icon::Error},
        {"notes-line-break",
         QStringLiteral("В заметках есть «++»: в наборе параметров это знак переноса строки, при открытии набора на "
                        "его месте будет перенос строки."),
         QStringLiteral("Tarsel-SA"), Icon::Warning},
        {"zmf-question",
         QStringLiteral("Вы уверены, что хотите установить все коды событий в значения по умолчанию для формата "
                        "NewZMF?"),
         QStringLiteral("Tarsel-SA"), Icon::Question},
    };
}

// The framed size of a standard box with the message and the icon, shown; it is rendered into the
// test output as `png`.
QSize standardBoxSize(const LongMessage& message, QMessageBox::Icon icon, const QString& png)
{
    QMessageBox box(icon, message.caption, message.text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.show();
    EXPECT_TRUE(platform::ui::renderToTestOutput(&box, QStringLiteral("message-boxes/") + png));
    return box.frameGeometry().size();
}

}  // namespace

TEST(UiMessageBox, TextIsShownAndCopiedAsWritten)
{
    test::app();
    const QString caption = QStringLiteral("TarselSA");
    for (const BoxText& c : boxTexts()) {
        SCOPED_TRACE(c.name);
        const BoxSeen seen = showAndLook(c.text, caption, QStringLiteral("%1.png").arg(QLatin1String(c.name)));
        expectShownAsWritten(seen, c.text, caption);
        EXPECT_EQ(seen.scrollRange, 0) << "the whole text in sight";
    }
}

// On an 800 x 600 screen every box stays inside the screen; a text too high for it scrolls, and
// Ctrl+C still copies all of it.
TEST(UiMessageBox, BoxStaysInsideASmallScreen)
{
    test::app();
    if (!inChildOnScreen()) {
        runInChildOnScreen("UiMessageBox.BoxStaysInsideASmallScreen", QSize(800, 600));
        return;
    }
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(800, 600));
    const QString caption = QStringLiteral("TarselSA");
    for (const BoxText& c : boxTexts()) {
        SCOPED_TRACE(c.name);
        const BoxSeen seen =
            showAndLook(c.text, caption, QStringLiteral("%1-800x600.png").arg(QLatin1String(c.name)));
        expectShownAsWritten(seen, c.text, caption);
        EXPECT_EQ(seen.scrollRange > 0, c.scrolls) << seen.scrollRange;
    }
}

// A long message is at least as wide as a standard box with the same text, caption and icon (up to
// what the screen leaves), so its caption has the same room, and hardly higher; on a large screen
// and on 800 x 600.
TEST(UiMessageBox, LongMessagesAreAtLeastAsWideAsAStandardBox)
{
    test::app();
    if (!inChildOnScreen()) {
        for (const QSize size : {QSize(1920, 1080), QSize(800, 600)})
            runInChildOnScreen("UiMessageBox.LongMessagesAreAtLeastAsWideAsAStandardBox", size);
        return;
    }
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QString suffix = QStringLiteral("-%1x%2.png").arg(screen.width()).arg(screen.height());
    const int line = QFontMetrics(QApplication::font()).lineSpacing();
    for (const LongMessage& m : longMessages()) {
        SCOPED_TRACE(m.name);
        const BoxSeen seen = showAndLook(m.text, m.caption, QLatin1String(m.name) + suffix, m.icon);
        expectShownAsWritten(seen, m.text, m.caption);
        const QSize standard =
            standardBoxSize(m, seen.icon, QStringLiteral("standard-") + QLatin1String(m.name) + suffix);
        std::cout << "  standard: " << standard.width() << " x " << standard.height() << "\n";
        EXPECT_GE(seen.frame.width(), std::min(standard.width(), seen.screen.width()));
        EXPECT_LE(seen.frame.height(), standard.height() + 2 * line);
    }
}

// On an X display with a window manager: Ctrl+C pressed through the X server in a box with a
// 2 000-character path copies the caption and the whole text, and the framed box is inside the screen.
TEST(UiMessageBoxOnDisplay, CtrlCCopiesTheCaptionAndTheWholeText)
{
    test::app();
    const QString caption = QStringLiteral("TarselSA");
    const QString text = QStringLiteral("Файл реестра программы повреждён:\n") + longPath(2000);
    QString copied;
    QRect frame;
    QRect screen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no box";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowActive(box, tarselsa::test::patienceMs()));
        // Framed and placed by the window manager, later the busier the machine.
        EXPECT_TRUE(QTest::qWaitFor([box] { return tarselsa::test::frameOnScreen(box) != box->geometry(); },
                                    tarselsa::test::patienceMs()))
            << "the window manager did not frame the box";
        EXPECT_TRUE(QTest::qWaitFor(
            [box] { return box->screen()->availableGeometry().contains(tarselsa::test::frameOnScreen(box)); },
            tarselsa::test::patienceMs()));
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        tarselsa::test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
        EXPECT_TRUE(QTest::qWaitFor([clipboard] { return !clipboard->text().isEmpty(); }, tarselsa::test::patienceMs()));
        copied = clipboard->text();
        frame = tarselsa::test::frameOnScreen(box);
        screen = box->screen()->availableGeometry();
        const QString file = platform::ui::testOutputPath(QStringLiteral("message-boxes/ctrl-c-on-display.png"));
        if (!file.isEmpty()) {
            QDir().mkpath(QFileInfo(file).path());  // also when this test runs alone
            EXPECT_TRUE(box->screen()->grabWindow(0).save(file));
        }
        box->button(QMessageBox::Ok)->click();
    });
    messageBox(nullptr, text, caption, Icon::Warning, Buttons::Ok);
    EXPECT_EQ(copied, caption + QStringLiteral("\n\n") + text);
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << ", " << frame.y() << " " << frame.width() << " x "
                                        << frame.height();
}

// The count tells what the user saw: a box a handler answers and a real box count, a box that
// could not be put up does not.
TEST(UiMessageBox, CountsTheBoxesShownNotTheBoxesAskedFor)
{
    test::app();
    const std::uint64_t before = messageBoxCount();
    {
        MessageBoxRecorder boxes(failTest);
        boxes.expect(Answer::Ok);
        messageBox(nullptr, QStringLiteral("a"), QString(), Icon::None, Buttons::Ok);
    }
    EXPECT_EQ(messageBoxCount(), before + 1);

    const MessageBoxHandler previous = setMessageBoxHandler([](const MessageBoxRequest&) -> Answer {
        throw std::runtime_error("no window system");
    });
    EXPECT_EQ(messageBox(nullptr, QStringLiteral("b"), QString(), Icon::None, Buttons::YesNo), Answer::No);
    setMessageBoxHandler(previous);
    EXPECT_EQ(messageBoxCount(), before + 1);

    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    messageBox(nullptr, QStringLiteral("c"), QString(), Icon::None, Buttons::Ok);
    EXPECT_EQ(messageBoxCount(), before + 2);
}
