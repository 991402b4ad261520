// The GSM transmitters in the program: a new document, its pages, saving and reopening an image
// and a parameter set, with the registered modules.
#include "hostfixture.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/ui/propertysheet.h"
#include "platform/ui/render.h"

using namespace hosttest;
using platform::ui::Answer;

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

}  // namespace
