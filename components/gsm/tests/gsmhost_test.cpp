// The GSM transmitters in the program: a new document, its pages, saving and reopening an image
// and a parameter set, with the registered modules.
#include "hostfixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "platform/base/clock.h"
#include "platform/registry/registry.h"
#include "platform/ui/propertysheet.h"
#include "platform/ui/render.h"

using namespace hosttest;
using platform::ui::Answer;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

const QString kGsm30 = QStringLiteral("Pindrel GSM 3.0 (Брондал)");
const QString kGsm20 = QStringLiteral("Pindrel GSM 2.0 (Брондал)");
const QString kGsm10 = QStringLiteral("Pindrel GSM 1.0 (Брондал)");

class GsmInHost : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        for (const char* module : {"libPindrelGsm30Component.so", "libPindrelGsm20Component.so",
                                   "libPindrelGSM10Component.so"})
            ASSERT_NE(registerModule(QString::fromLatin1(module)), nullptr) << module;
    }

    // The edit with the child id `id` on page `page` of the main frame's control.
    QLineEdit* edit(int page, const char* id, TMainFrame_* frame = nullptr)
    {
        auto* sheet = (frame ? frame : mainFrame())->GetFormView()->findChild<platform::ui::PropertySheet*>();
        if (!sheet || page >= sheet->pageCount())
            return nullptr;
        return sheet->page(page)->findChild<QLineEdit*>(QString::fromLatin1(id));
    }

    static QByteArray field(const QByteArray& image, int at, int width) { return image.mid(at, width); }

    // The main frame shown and active, as the user has it.
    void showFrame()
    {
        mainFrame()->show();
        QApplication::setActiveWindow(mainFrame());
        flushEvents();
    }

    // The telephone edit of group `n` (1 to 4) of the 1.0 page.
    static QLineEdit* phone(int n, TMainFrame_* frame)
    {
        auto* sheet = frame->GetFormView()->findChild<platform::ui::PropertySheet*>();
        QWidget* group = sheet ? sheet->page(0)->findChild<QWidget*>(QStringLiteral("group%1").arg(n)) : nullptr;
        return group ? group->findChild<QLineEdit*>(QStringLiteral("edit1")) : nullptr;
    }

    // The edit's page brought forward, a click into the edit, its text selected and replaced by
    // `text` typed key by key.
    void typeOver(QLineEdit* e, const QString& text)
    {
        auto* sheet = e->window()->findChild<platform::ui::PropertySheet*>();
        for (int i = 0; i < sheet->pageCount(); ++i)
            if (sheet->page(i)->isAncestorOf(e))
                sheet->setActivePage(i);
        flushEvents();
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(3, e->height() / 2));
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        ASSERT_EQ(e->text(), text);
    }

    // A copy of the saved file opened in a window of its own (the saved file itself is the document's).
    TMainFrame_* reopen(const QString& device, const QString& file)
    {
        const QString copy = path(QStringLiteral("reopened.") + QFileInfo(file).suffix());
        QFile::remove(copy);
        if (!QFile::copy(file, copy))
            return nullptr;
        chooseDevice(device);
        TTarselSADoc_* doc = app->OpenDocumentFile(copy);
        return doc ? doc->GetFrame() : nullptr;
    }

    // The document saved as kept.dmp and kept.tsl, whose bytes a refused save must leave alone.
    struct Kept {
        QString dump, set;
        QByteArray dumpBytes, setBytes;
    };
    Kept keep(TTarselSADoc_* doc)
    {
        Kept k{path("kept.dmp"), path("kept.tsl"), {}, {}};
        EXPECT_TRUE(doc->DoSave(k.dump));
        EXPECT_TRUE(doc->DoSave(k.set));
        k.dumpBytes = readFile(k.dump);
        k.setBytes = readFile(k.set);
        return k;
    }

    // Each save (.dmp and .tsl, over the kept files and to new ones) and both writes fail with
    // `message` in a box captioned `caption`, `focus` (when given) focused; no file is written.
    void expectRefusedEverywhere(TTarselSADoc_* doc, const Kept& kept, const QString& message, const QString& caption,
                                 QLineEdit* focus = nullptr)
    {
        SCOPED_TRACE(message.toStdString());
        for (const QString& file : {kept.dump, kept.set, path("new.dmp"), path("new.tsl")}) {
            SCOPED_TRACE(file.toStdString());
            boxes->expect(Answer::Ok, message);
            EXPECT_FALSE(doc->DoSave(file));
            ASSERT_FALSE(boxes->boxes().empty());
            EXPECT_EQ(boxes->boxes().back().caption, caption);
            if (focus) {
                EXPECT_EQ(QApplication::focusWidget(), focus);
            }
        }
        EXPECT_EQ(readFile(kept.dump), kept.dumpBytes);
        EXPECT_EQ(readFile(kept.set), kept.setBytes);
        EXPECT_FALSE(QFileInfo::exists(path("new.dmp")));
        EXPECT_FALSE(QFileInfo::exists(path("new.tsl")));
        for (const int mode : {1, 0}) {
            boxes->expect(Answer::Ok, message);  // before the port is asked for
            EXPECT_FALSE(doc->WriteMemoryMap(mode));
        }
        EXPECT_EQ(boxes->pendingAnswers(), 0u);
    }

    // An image whose telephones (16 bytes at each of `phones`) were read and not edited: saved again
    // as .dmp it gives the same bytes; saved as .tsl, opened and saved again the same bytes too, and
    // the image formed from that set holds the same telephones.
    void expectSavedAsItIs(const QString& device, const QByteArray& image, std::initializer_list<int> phones)
    {
        platform::setLocalDateTimeForTests([] { return platform::LocalDateTime{2026, 12, 14, 10, 5, 0}; });
        writeFile(path("read.dmp"), image);
        chooseDevice(device);
        TTarselSADoc_* doc = app->OpenDocumentFile(path("read.dmp"));
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->DoSave(path("again.dmp")));
        EXPECT_EQ(readFile(path("again.dmp")), image);
        ASSERT_TRUE(doc->DoSave(path("read.tsl")));
        const QByteArray set = readFile(path("read.tsl"));
        chooseDevice(device);
        TTarselSADoc_* opened = app->OpenDocumentFile(path("read.tsl"));
        ASSERT_NE(opened, nullptr);
        ASSERT_TRUE(opened->DoSave(path("again.tsl")));
        EXPECT_EQ(readFile(path("again.tsl")), set);
        ASSERT_TRUE(opened->DoSave(path("fromset.dmp")));
        for (const int at : phones)
            EXPECT_EQ(field(readFile(path("fromset.dmp")), at, 16), field(image, at, 16)) << "at " << at;
        opened->OnCloseDocument();
        doc->OnCloseDocument();
        flushEvents();
        platform::setLocalDateTimeForTests({});
    }

    // An image with a line feed in a telephone: the .tsl cannot hold it, so that save fails with
    // `message` and writes nothing; the .dmp still saves the same bytes.
    void expectOnlyTheSetRefusesALineFeed(const QString& device, const QByteArray& image, const QString& message)
    {
        writeFile(path("linefeed.dmp"), image);
        chooseDevice(device);
        TTarselSADoc_* doc = app->OpenDocumentFile(path("linefeed.dmp"));
        ASSERT_NE(doc, nullptr);
        boxes->expect(Answer::Ok, message);
        EXPECT_FALSE(doc->DoSave(path("linefeed.tsl")));
        EXPECT_EQ(boxes->pendingAnswers(), 0u);
        EXPECT_FALSE(QFileInfo::exists(path("linefeed.tsl")));
        ASSERT_TRUE(doc->DoSave(path("linefeed-again.dmp")));
        EXPECT_EQ(readFile(path("linefeed-again.dmp")), image);
        doc->OnCloseDocument();
        flushEvents();
    }

    // The clipboard pasted over the edit's text with Ctrl+V.
    void pasteOver(QLineEdit* e, const QString& text)
    {
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(3, e->height() / 2));
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(e->text(), text);
    }
};

TEST_F(GsmInHost, TwoSimTransmitterNewSaveAndReopen)
{
    startedApp(kGsm30);
    TTarselSADoc_* doc = mainDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetImage().GetSize(), 512);
    // The control put the default blocks into the new image.
    EXPECT_EQ(doc->GetImage().GetBytes()[510], 0xAA);
    EXPECT_EQ(doc->GetImage().GetBytes()[511], 0x30);
    EXPECT_EQ(doc->GetImage().GetBytes()[263], 60);

    // A new image has no access point and no telephone: the save stops with the first message.
    const QString dump = path("gsm30.dmp");
    answerFile(dump);
    boxes->expect(Answer::Ok, QStringLiteral("Необходимо задать название точки доступа (APN)."));
    EXPECT_FALSE(doc->DoFileSave());

    for (int sim : {0, 1}) {
        ASSERT_NE(edit(sim, "302"), nullptr);
        edit(sim, "302")->setText(sim == 0 ? "internet" : "apn.two");
        edit(sim, "318")->setText("10.1.1.1");
        edit(sim, "342")->setText(sim == 0 ? "+74951234567" : "84950000000");
    }
    answerFile(dump);
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_TRUE(platform::ui::renderToTestOutput(mainFrame(), QStringLiteral("gsm30-in-host.png")));
    const QByteArray saved = readFile(dump);
    ASSERT_EQ(saved.size(), 512);
    EXPECT_EQ(field(saved, 96, 9), QByteArray("internet\0", 9));
    EXPECT_EQ(field(saved, 256 + 96, 8), QByteArray("apn.two\0", 8));
    EXPECT_EQ(field(saved, 16, 16), QByteArray("+74951234567    "));
    EXPECT_EQ(field(saved, 256 + 16, 16), QByteArray("84950000000     "));
    ASSERT_TRUE(doc->DoSave(path("gsm30.tsl")));
    const QByteArray tsl = readFile(path("gsm30.tsl"));
    EXPECT_TRUE(tsl.contains("Transmitter=Pindrel GSM 3.0\r\n"));
    EXPECT_TRUE(tsl.contains("GprsAPN2=apn.two\r\n"));
    EXPECT_TRUE(tsl.contains("PhoneNumber12=84950000000\r\n"));

    // The image is the 3.0's only; the parameter set too.
    app.reset();
    flushEvents();
    makeApp({dump});
    QStringList listed;
    chooseDevice(kGsm30, false, &listed);
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(listed.contains(kGsm30));
    EXPECT_FALSE(listed.contains(kGsm20));
    EXPECT_FALSE(listed.contains(kGsm10));
    EXPECT_EQ(edit(1, "302")->text(), "apn.two");

    listed.clear();
    chooseDevice(kGsm30, false, &listed);
    TTarselSADoc_* set = app->OpenDocumentFile(path("gsm30.tsl"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(listed, QStringList{kGsm30});
    // The set's values are on the pages, ready to be formed into the image.
    EXPECT_EQ(edit(1, "342", set->GetFrame())->text(), "84950000000");
    EXPECT_EQ(edit(0, "302", set->GetFrame())->text(), "internet");
}

// A line feed in a text field of an image: the parameter set cannot hold it, so the .tsl save fails
// with the field's message and leaves the file as it was; the image still saves as .dmp.
TEST_F(GsmInHost, ALineFeedFailsTheTslSaveAndKeepsTheOldFile)
{
    startedApp(kGsm30);
    for (int sim : {0, 1}) {
        ASSERT_NE(edit(sim, "302"), nullptr);
        edit(sim, "302")->setText(sim == 0 ? "internet" : "apn.two");
        edit(sim, "318")->setText("10.1.1.1");
        edit(sim, "342")->setText("84950000000");
    }
    ASSERT_TRUE(mainDoc()->DoSave(path("configured.dmp")));
    QByteArray image = readFile(path("configured.dmp"));
    ASSERT_EQ(image.size(), 512);
    image[256 + 96 + 2] = '\n';  // in SIM2's access point: "ap\n.two"
    writeFile(path("linefeed.dmp"), image);

    chooseDevice(kGsm30);
    TTarselSADoc_* doc = app->OpenDocumentFile(path("linefeed.dmp"));
    ASSERT_NE(doc, nullptr);
    const QString set = path("old.tsl");
    writeFile(set, "Old=1\r\n");
    boxes->expect(Answer::Ok, QStringLiteral("Поле \"Название точки доступа (APN)\" содержит перевод строки, который "
                                             "нельзя сохранить в наборе параметров."));
    EXPECT_FALSE(doc->DoSave(set));
    EXPECT_EQ(boxes->pendingAnswers(), 0u);
    EXPECT_EQ(readFile(set), "Old=1\r\n");
    EXPECT_TRUE(platform::ui::renderToTestOutput(doc->GetFrame(), QStringLiteral("gsm30-linefeed-refused.png")));

    ASSERT_TRUE(doc->DoSave(path("again.dmp")));
    EXPECT_EQ(readFile(path("again.dmp")), image);
}

// Text the image cannot hold, typed or pasted: the .dmp save and the write to the device fail with
// the message of the .tsl save, naming the field, and no file is written.
TEST_F(GsmInHost, TextTheImageCannotHoldFailsEverySaveAndTheWrite)
{
    startedApp(kGsm30);
    TTarselSADoc_* doc = mainDoc();
    ASSERT_NE(doc, nullptr);
    for (int sim : {0, 1}) {
        ASSERT_NE(edit(sim, "302"), nullptr);
        edit(sim, "302")->setText(sim == 0 ? "internet" : "apn.two");
        edit(sim, "318")->setText("10.1.1.1");
        edit(sim, "342")->setText("84950000000");
    }
    const QString dump = path("kept.dmp");
    ASSERT_TRUE(doc->DoSave(dump));
    const QByteArray kept = readFile(dump);
    const auto refusedEverywhere = [&](const QString& message) {
        boxes->expect(Answer::Ok, message);
        EXPECT_FALSE(doc->DoSave(dump));
        EXPECT_EQ(readFile(dump), kept);
        boxes->expect(Answer::Ok, message);
        EXPECT_FALSE(doc->DoSave(path("new.dmp")));
        EXPECT_FALSE(QFileInfo::exists(path("new.dmp")));
        boxes->expect(Answer::Ok, message);  // before the port is asked for
        EXPECT_FALSE(doc->WriteMemoryMap(1));
        boxes->expect(Answer::Ok, message);
        EXPECT_FALSE(doc->WriteMemoryMap(0));
        boxes->expect(Answer::Ok, message);
        EXPECT_FALSE(doc->DoSave(path("new.tsl")));
        EXPECT_FALSE(QFileInfo::exists(path("new.tsl")));
        EXPECT_EQ(boxes->pendingAnswers(), 0u);
    };

    // Typed at the end of SIM2's access point.
    QLineEdit* apn = edit(1, "302");
    apn->setFocus();
    apn->end(false);
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("Ә"));
    QApplication::sendEvent(apn, &typed);
    ASSERT_EQ(apn->text(), QStringLiteral("apn.twoӘ"));
    refusedEverywhere(QStringLiteral("Поле \"Название точки доступа (APN)\" содержит символ U+04D8, которого нет в "
                                     "кодировке Windows-1251."));
    EXPECT_TRUE(platform::ui::renderToTestOutput(doc->GetFrame(), QStringLiteral("gsm30-image-refuses-text.png")));
    apn->setText("apn.two");

    // Pasted over SIM1's server address.
    QLineEdit* server = edit(0, "318");
    server->setFocus();
    server->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("10.1.1.1\U0001F600"));
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    QApplication::sendEvent(server, &paste);
    ASSERT_EQ(server->text(), QStringLiteral("10.1.1.1\U0001F600"));
    refusedEverywhere(QStringLiteral("Поле \"Адрес сервера\" содержит символ U+1F600, которого нет в кодировке "
                                     "Windows-1251."));

    server->setText("10.1.1.1");
    ASSERT_TRUE(doc->DoSave(dump));
    EXPECT_EQ(readFile(dump), kept);
}

TEST_F(GsmInHost, Gsm10NewSaveAndReopen)
{
    startedApp(kGsm10);
    TTarselSADoc_* doc = mainDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetImage().GetSize(), 512);
    ASSERT_NE(edit(0, "edit1"), nullptr);
    edit(0, "edit1")->setText("84951112233");
    const QString dump = path("gsm10.dmp");
    answerFile(dump);
    ASSERT_TRUE(doc->DoFileSave());
    const QByteArray saved = readFile(dump);
    ASSERT_EQ(saved.size(), 512);
    EXPECT_EQ(field(saved, 0, 254), QByteArray(254, '\xFF'));
    EXPECT_EQ(field(saved, 256, 16), QByteArray("84951112233     "));
    EXPECT_EQ(field(saved, 272, 16), QByteArray(16, ' '));
    EXPECT_EQ(field(saved, 510, 2), QByteArray("\xAA\x10", 2));

    app.reset();
    flushEvents();
    makeApp({dump});
    QStringList listed;
    chooseDevice(kGsm10, false, &listed);
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(listed.contains(kGsm10));
    EXPECT_FALSE(listed.contains(kGsm30));
    EXPECT_EQ(edit(0, "edit1")->text(), "84951112233");
}

// A 1.0 telephone typed or pasted so that it would not come back as shown ("8 900 1234567" comes
// back as "8", a NUL cuts the number) fails the .dmp and .tsl saves and the writes with a message
// naming the field; no file is written. Blanks around a number are dropped: the edit shows the
// number as written, and the reopened files show what the page showed.
TEST_F(GsmInHost, Gsm10TelephoneThatWouldNotComeBackIsRefusedNamingItsField)
{
    startedApp(kGsm10);
    showFrame();
    TTarselSADoc_* doc = mainDoc();
    ASSERT_NE(doc, nullptr);
    const auto phone = [doc](int n, TMainFrame_* frame = nullptr) {
        return GsmInHost::phone(n, frame ? frame : doc->GetFrame());
    };
    ASSERT_NE(phone(4), nullptr);
    typeOver(phone(1), "84951112233");
    const Kept kept = keep(doc);
    const QString& dump = kept.dump;
    const QString& set = kept.set;
    const auto refusedEverywhere = [&](const QString& message, QLineEdit* e) {
        expectRefusedEverywhere(doc, kept, message, QStringLiteral("Pindrel GSM 1.0"), e);
    };

    typeOver(phone(1), "8 900 1234567");
    refusedEverywhere(QStringLiteral("Поле \"Телефон 1\" не может содержать пробелы внутри номера."), phone(1));
    EXPECT_TRUE(platform::ui::renderToTestOutput(doc->GetFrame(), QStringLiteral("gsm10-inner-blank-refused.png")));
    typeOver(phone(1), "89001234567");
    pasteOver(phone(2), QStringLiteral("123") + QChar(0) + QStringLiteral("45"));
    refusedEverywhere(QStringLiteral("Поле \"Телефон 2\" содержит управляющий символ U+0000."), phone(2));
    typeOver(phone(2), "12345");

    // Blanks around a number: dropped, and the edit shows what was written, after each save.
    for (const QString& file : {dump, set}) {
        SCOPED_TRACE(file.toStdString());
        typeOver(phone(3), " 123");
        typeOver(phone(4), "+7(495)12 ");
        ASSERT_TRUE(doc->DoSave(file));
        const QStringList shown = {phone(1)->text(), phone(2)->text(), phone(3)->text(), phone(4)->text()};
        EXPECT_EQ(shown, (QStringList{"89001234567", "12345", "123", "+7(495)12"}));
        EXPECT_FALSE(doc->IsModified());
        TMainFrame_* frame = reopen(kGsm10, file);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ((QStringList{phone(1, frame)->text(), phone(2, frame)->text(), phone(3, frame)->text(),
                               phone(4, frame)->text()}),
                  shown);
        frame->GetDocument()->OnCloseDocument();
        flushEvents();
    }
    EXPECT_EQ(field(readFile(dump), 288, 16), QByteArray("123             "));
    EXPECT_TRUE(readFile(set).contains("PhoneNumber3=123\r\n"));
    EXPECT_TRUE(readFile(set).contains("PhoneNumber4=+7(495)12\r\n"));
}

// Text fields are written without leading and trailing white space; after the .dmp or .tsl save
// and after the image is formed for a write, the edits show the texts as written, and the reopened
// files show what the page showed.
TEST_F(GsmInHost, TextsShowWhatWasWrittenAfterASave)
{
    startedApp(kGsm30);
    showFrame();
    TTarselSADoc_* doc = mainDoc();
    ASSERT_NE(doc, nullptr);
    struct Typed {
        int sim;
        const char* id;
        QString text, written;
    };
    const Typed typed[] = {
        {0, "302", " internet ", "internet"}, {0, "304", "a b ", "a b"},       {0, "306", "   ", ""},
        {0, "318", " 10.1.1.1", "10.1.1.1"},  {0, "342", " +74951234567 ", "+74951234567"},
        {1, "302", "apn.two  ", "apn.two"},   {1, "318", "host two ", "host two"}, {1, "344", "  *100#", "*100#"},
    };
    ASSERT_TRUE(platform::reg::Registry::instance().setString(
        platform::reg::Hive::CurrentUser, "Software\\Brondal\\TarselSA\\Ports", "COM5", "/nonexistent/tty"));
    app->SetSerialPort(5);
    const QString dump = path("texts.dmp");
    const QString set = path("texts.tsl");
    for (const QString& command : {dump, set, QStringLiteral("write")}) {
        SCOPED_TRACE(command.toStdString());
        for (const Typed& t : typed)
            typeOver(edit(t.sim, t.id, doc->GetFrame()), t.text);
        if (command == "write") {
            // The image is formed, then the port cannot be opened.
            boxes->expect(Answer::Ok);
            EXPECT_FALSE(doc->WriteMemoryMap(1));
            EXPECT_EQ(boxes->pendingAnswers(), 0u);
        } else {
            ASSERT_TRUE(doc->DoSave(command));
        }
        for (const Typed& t : typed)
            EXPECT_EQ(edit(t.sim, t.id, doc->GetFrame())->text(), t.written) << "SIM" << t.sim + 1 << " " << t.id;
        if (command == "write") {
            const QByteArray image(reinterpret_cast<const char*>(doc->GetImage().GetBytes()), 512);
            EXPECT_EQ(field(image, 96, 9), QByteArray("internet\0", 9));
            EXPECT_EQ(field(image, 128, 4), QByteArray("a b\0", 4));
            EXPECT_EQ(field(image, 256 + 32, 16), QByteArray("*100#           "));
            continue;
        }
        TMainFrame_* frame = reopen(kGsm30, command);
        ASSERT_NE(frame, nullptr);
        for (const Typed& t : typed)
            EXPECT_EQ(edit(t.sim, t.id, frame)->text(), t.written) << "SIM" << t.sim + 1 << " " << t.id;
        frame->GetDocument()->OnCloseDocument();
        flushEvents();
    }
    EXPECT_TRUE(readFile(set).contains("GprsLogin=a b\r\n"));
    EXPECT_TRUE(readFile(set).contains("GprsPassword=\r\n"));
    EXPECT_EQ(field(readFile(dump), 160, 9), QByteArray("10.1.1.1\0", 9));
}

// 3.0 to 1.1: a telephone in an edit the transmit mode disabled, typed before the mode was switched
// or opened from a .tsl, that would not come back as shown ("8 900 123" came back as "8") fails the
// .dmp and .tsl saves and the writes, naming the field. The subscriber number typed as "00a1" is
// shown after a save as the image reads it back, "A1", which the .tsl then holds too; a .tsl with
// "00a1" from an earlier version still opens and saves.
TEST_F(GsmInHost, DisabledTelephoneAndSubscriberNumberComeBackAsShown)
{
    startedApp(kGsm30);
    showFrame();
    TTarselSADoc_* doc = mainDoc();
    ASSERT_NE(doc, nullptr);
    for (int sim : {0, 1}) {
        ASSERT_NE(edit(sim, "302"), nullptr);
        typeOver(edit(sim, "302"), "internet");
        typeOver(edit(sim, "318"), "10.1.1.1");
        typeOver(edit(sim, "342"), "84950000000");
    }
    const Kept kept = keep(doc);
    const QString& dump = kept.dump;
    const QString& set = kept.set;
    // The edit is disabled: the message names it and the mode that enables it.
    const auto refusedEverywhere = [&](TTarselSADoc_* d) {
        expectRefusedEverywhere(d, kept,
                                QStringLiteral("Поле \"Телефон 2\" не может содержать пробелы внутри номера. Чтобы "
                                               "изменить поле \"Телефон 2\", выберите канал передачи \"Только "
                                               "голосовой канал\"."),
                                QStringLiteral("Pindrel GSM 3.0"));
    };
    // "Канал GPRS - основной, голосовой - резервный" (3) one step up to "Только канал GPRS" (2) and back.
    auto* combo = mainFrame()->GetFormView()->findChild<platform::ui::PropertySheet*>()->page(0)->findChild<QComboBox*>(
        QStringLiteral("332"));
    ASSERT_NE(combo, nullptr);
    const auto chooseMode = [&](Qt::Key key, int mode) {
        combo->setFocus();
        QTest::keyClick(combo, key);
        ASSERT_EQ(combo->currentData().toInt(), mode);
        EXPECT_EQ(edit(0, "344")->isEnabled(), mode != 2);
    };

    // Typed, then the mode switched off the voice channel.
    typeOver(edit(0, "344"), "8 900 123");
    chooseMode(Qt::Key_Up, 2);
    refusedEverywhere(doc);
    EXPECT_TRUE(platform::ui::renderToTestOutput(doc->GetFrame(), QStringLiteral("gsm30-disabled-phone-refused.png")));
    chooseMode(Qt::Key_Down, 3);
    typeOver(edit(0, "344"), "8900123");
    chooseMode(Qt::Key_Up, 2);
    ASSERT_TRUE(doc->DoSave(set));
    const QByteArray goodSet = readFile(set);
    ASSERT_TRUE(goodSet.contains("PhoneNumber2=8900123\r\n"));

    // From a .tsl, with the mode that disables it.
    QByteArray blankSet = goodSet;
    blankSet.replace("PhoneNumber2=8900123\r\n", "PhoneNumber2=8 900 123\r\n");
    writeFile(path("blank.tsl"), blankSet);
    chooseDevice(kGsm30);
    TTarselSADoc_* opened = app->OpenDocumentFile(path("blank.tsl"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(edit(0, "344", opened->GetFrame())->text(), "8 900 123");
    EXPECT_FALSE(edit(0, "344", opened->GetFrame())->isEnabled());
    writeFile(set, kept.setBytes);
    refusedEverywhere(opened);
    opened->OnCloseDocument();
    flushEvents();

    // The subscriber number, typed with the case and zeros the image does not keep.
    for (const QString& file : {dump, set}) {
        SCOPED_TRACE(file.toStdString());
        typeOver(edit(0, "328"), "00a1");
        ASSERT_TRUE(doc->DoSave(file));
        EXPECT_EQ(edit(0, "328")->text(), "A1");
        EXPECT_FALSE(doc->IsModified());
        TMainFrame_* frame = reopen(kGsm30, file);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(edit(0, "328", frame)->text(), "A1");
        EXPECT_EQ(edit(0, "344", frame)->text(), "8900123");
        frame->GetDocument()->OnCloseDocument();
        flushEvents();
    }
    EXPECT_EQ(field(readFile(dump), 249, 4), QByteArray("00A1"));
    EXPECT_TRUE(readFile(set).contains("GprsObjectNumber=A1\r\n"));

    // A .tsl written with "00a1" opens as it was written and saves as the image reads it back.
    QByteArray oldSet = readFile(set);
    oldSet.replace("GprsObjectNumber=A1\r\n", "GprsObjectNumber=00a1\r\n");
    writeFile(path("old.tsl"), oldSet);
    chooseDevice(kGsm30);
    TTarselSADoc_* old = app->OpenDocumentFile(path("old.tsl"));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(edit(0, "328", old->GetFrame())->text(), "00a1");
    ASSERT_TRUE(old->DoSave(path("old.dmp")));
    EXPECT_EQ(edit(0, "328", old->GetFrame())->text(), "A1");
    EXPECT_EQ(field(readFile(path("old.dmp")), 249, 4), QByteArray("00A1"));
    ASSERT_TRUE(old->DoSave(path("old.tsl")));
    EXPECT_TRUE(readFile(path("old.tsl")).contains("GprsObjectNumber=A1\r\n"));
}

// 1.0 telephones read from an image are saved as they are: a control character (any but a NUL reads
// back), a CR or a no-break space at the end (white space that a typed number loses), a blank
// EEPROM's "я" x 16.
TEST_F(GsmInHost, Gsm10TelephonesReadFromTheImageAreSavedAsTheyAre)
{
    startedApp(kGsm10);
    TTarselSADoc_* doc = mainDoc();
    ASSERT_NE(doc, nullptr);
    phone(1, doc->GetFrame())->setText("84951112233");
    ASSERT_TRUE(doc->DoSave(path("configured.dmp")));
    QByteArray image = readFile(path("configured.dmp"));
    ASSERT_EQ(image.size(), 512);
    const QByteArray phones[] = {"89001234567\x01", "123\r", "\x1F" "5\xA0", QByteArray(16, '\xFF')};
    for (int i = 0; i < 4; ++i)
        image.replace(256 + 16 * i, 16, phones[i].leftJustified(16, ' '));
    expectSavedAsItIs(kGsm10, image, {256, 272, 288, 304});

    chooseDevice(kGsm10);
    TTarselSADoc_* opened = app->OpenDocumentFile(path("read.dmp"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ((QStringList{phone(1, opened->GetFrame())->text(), phone(2, opened->GetFrame())->text(),
                           phone(3, opened->GetFrame())->text(), phone(4, opened->GetFrame())->text()}),
              (QStringList{"89001234567\x01", "123\r", QStringLiteral("\x1F" "5\u00A0"), QString(16, QChar(0x044F))}));
    opened->OnCloseDocument();
    flushEvents();

    image[272 + 1] = '\n';
    expectOnlyTheSetRefusesALineFeed(kGsm10, image,
                                     QStringLiteral("Поле \"Телефон 2\" содержит перевод строки, который нельзя "
                                                    "сохранить в наборе параметров."));
}

// 3.0: telephones read from the image in edits the transmit mode disabled (SIM1 "Только канал
// GPRS": control characters) or enabled (SIM2: white space around the number) are saved as they are;
// a line feed in a disabled one fails the .tsl save
// with a message that says which mode enables the edit.
TEST_F(GsmInHost, TelephonesReadFromTheImageAreSavedAsTheyAreEnabledOrNot)
{
    startedApp(kGsm30);
    TTarselSADoc_* doc = mainDoc();
    ASSERT_NE(doc, nullptr);
    for (int sim : {0, 1}) {
        ASSERT_NE(edit(sim, "302"), nullptr);
        edit(sim, "302")->setText("internet");
        edit(sim, "318")->setText("10.1.1.1");
        edit(sim, "342")->setText("84950000000");
    }
    ASSERT_TRUE(doc->DoSave(path("configured.dmp")));
    QByteArray image = readFile(path("configured.dmp"));
    ASSERT_EQ(image.size(), 512);
    image[0] = 2;  // SIM1: GPRS only
    image.replace(16, 16, QByteArray("89001234567\x01").leftJustified(16, ' '));
    image.replace(32, 16, QByteArray("\t123\r").leftJustified(16, ' '));
    image.replace(256 + 48, 16, QByteArray("\t89001\r").leftJustified(16, ' '));  // dialled as 89001
    expectSavedAsItIs(kGsm30, image, {16, 32, 256 + 48});

    image[16 + 3] = '\n';
    expectOnlyTheSetRefusesALineFeed(kGsm30, image,
                                     QStringLiteral("Поле \"Телефон 1\" содержит перевод строки, который нельзя "
                                                    "сохранить в наборе параметров. Чтобы изменить поле \"Телефон "
                                                    "1\", выберите канал передачи \"Только голосовой канал\"."));
}

}  // namespace
