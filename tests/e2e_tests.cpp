// The main road end to end: the program's classes, the registered modules (ParamVault, the
// placeholder device, the test device) and the programmer simulator on a pseudo-terminal.
#include "hostfixture.h"

#include <chrono>

#include <QAction>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

#include "eepromimage/programmatorsessiondlg.h"
#include "host/resource.h"
#include "progsim_core.h"
#include "platform/base/clock.h"
#include "platform/ui/render.h"
#include "tests/support/devices.h"

using namespace hosttest;
using platform::reg::Hive;
using platform::reg::Registry;
using platform::ui::Answer;

namespace {

const char* kPortsKey = "Software\\Brondal\\TarselSA\\Ports";

class EndToEnd : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        if (!m_hasBlank)
            GTEST_SKIP() << "the placeholder module is not built";
    }
    void TearDown() override
    {
        HostFixture::TearDown();
        if (m_sim)
            m_sim->stop();
        m_sim.reset();
    }

    // A simulator on COM`port` holding `device` as the device's EEPROM. The programmer supports
    // the EEPROM types up to the device's size (types 0..n), or with allTypes its default ones.
    progsim::PtySimulator& startSimulator(int port, progsim::Bytes device, std::vector<progsim::Fault> faults = {},
                                          bool allTypes = false)
    {
        progsim::Config config;
        config.faults = std::move(faults);
        if (!allTypes) {
            int type = 1;
            while (progsim::typeSize(type) < device.size())
                ++type;
            config.version = progsim::makeVersion((2ull << type) - 1, 255, 1);
        }
        config.device = std::move(device);
        m_sim = std::make_unique<progsim::PtySimulator>(config);
        std::string error;
        EXPECT_TRUE(m_sim->open(&error)) << error;
        m_sim->start();
        setPortPath(port, m_sim->slavePath());
        return *m_sim;
    }
    static void setPortPath(int port, const std::string& devicePath)
    {
        ASSERT_TRUE(Registry::instance().setString(Hive::CurrentUser, kPortsKey, "COM" + std::to_string(port),
                                                   devicePath));
    }
    static progsim::Bytes signedImage(std::size_t size)
    {
        progsim::Bytes bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
        bytes[0] = 0x5A;  // the test device's signature
        return bytes;
    }

    std::unique_ptr<progsim::PtySimulator> m_sim;
};

}  // namespace

TEST_F(EndToEnd, NewPlaceholderSaveDumpAndReopen)
{
    startedApp(kBlankTitle);
    TTarselSADoc_* doc = mainDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetImage().GetSize(), 128);
    EXPECT_EQ(doc->GetTitle(), kBlankTitle);
    EXPECT_FALSE(mainFrame()->Action(tarselsa::ID_DEFAULT_ZMF_CODES)->isEnabled());
    EXPECT_TRUE(platform::ui::renderToTestOutput(mainFrame(), QStringLiteral("main-frame.png")));

    doc->GetImage().GetBytes()[100] = 0xAB;
    const QString dump = path("blank.dmp");
    answerFile(dump);
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(readFile(dump).size(), 128);

    // Notes go with .tsl under "NotesText" for the placeholder.
    mainFrame()->GetNotesView()->setPlainText(QStringLiteral("замечание++раз\nдва"));
    boxes->expect(Answer::Ok, tarselsa::text::NotesLineBreakMark);
    ASSERT_TRUE(doc->DoSave(path("blank.tsl")));
    EXPECT_TRUE(readFile(path("blank.tsl")).contains("NotesText="));

    app.reset();
    flushEvents();
    makeApp({dump});
    chooseDevice(kBlankTitle);
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(mainDoc()->GetImage().GetBytes()[100], 0xAB);

    // The .tsl of the placeholder is recognised by nobody: an empty recommended list, then all.
    QStringList listed;
    dialogs->push([&listed](QDialog* d) {
        auto* dlg = qobject_cast<TSelectDeviceDlg_*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->RecommendedCheckBox()->isChecked());
        EXPECT_EQ(dlg->ListBox()->count(), 0);
        EXPECT_FALSE(dlg->OkButton()->isEnabled());
        dlg->RecommendedCheckBox()->click();
        for (int i = 0; i < dlg->ListBox()->count(); ++i)
            listed << dlg->ListBox()->item(i)->text();
        EXPECT_TRUE(dlg->ChooseTitle(kBlankTitle));
    });
    TTarselSADoc_* set = app->OpenDocumentFile(path("blank.tsl"));
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(listed.contains(kTestDeviceTitle));
    EXPECT_EQ(set->GetFrame()->GetNotesView()->toPlainText(), "замечание\nраз\nдва");
}

TEST_F(EndToEnd, ReadFromDeviceRecommendResizeAndWriteBackVerified)
{
    startedApp(kBlankTitle);
    // Read as the largest type, the device's EEPROM ends inside a sector.
    auto& sim = startSimulator(3, signedImage(256), {}, true);
    app->SetSerialPort(3);
    EXPECT_EQ(mainFrame()->PaneText(1), "COM3");

    // The test device recognises the signature, the placeholder takes anything.
    QStringList listed;
    chooseDevice(kTestDeviceTitle, false, &listed);
    ASSERT_TRUE(app->OnReadFromDevice()) << listed.join(u',').toStdString();
    EXPECT_EQ(listed.size(), 2);
    TTarselSADoc_* doc = app->Frames().back()->GetDocument();
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(doc->GetImage().GetSize(), 256);
    EXPECT_EQ(doc->GetImage().GetBytes()[5], signedImage(256)[5]);

    doc->GetImage().GetBytes()[9] = 0xC3;
    EXPECT_TRUE(doc->WriteMemoryMap(1));
    EXPECT_TRUE(boxes->boxes().empty());
    const progsim::Bytes written = sim.device();
    ASSERT_EQ(written.size(), 256u);
    EXPECT_EQ(written[9], 0xC3);
    EXPECT_EQ(written[0], 0x5A);

    // The placeholder is smaller: the image read is cut to its 128 bytes.
    chooseDevice(kBlankTitle);
    ASSERT_TRUE(app->OnReadFromDevice());
    TTarselSADoc_* small = app->Frames().back()->GetDocument();
    ASSERT_EQ(small->GetImage().GetSize(), 128);
    EXPECT_EQ(small->GetImage().GetBytes()[9], 0xC3);

    // To the programmer's own memory.
    EXPECT_TRUE(small->WriteMemoryMap(0));
    const progsim::Bytes stored = sim.programmerMemory();
    ASSERT_GE(stored.size(), 128u);
    EXPECT_EQ(progsim::Bytes(stored.begin(), stored.begin() + 128),
              progsim::Bytes(small->GetImage().GetBytes(), small->GetImage().GetBytes() + 128));
}

// The programmer stays busy with the address and type for 75 s (on a test clock 10 times as fast,
// so the read gives up 1.5 s before it is done even on a loaded machine): the read fails
// unanswered at 60 s, and the read tried again at once on the same port brings the device's image
// once the programmer is done.
TEST_F(EndToEnd, ReadTriedAgainRightAfterAnUnansweredCommand)
{
    startedApp(kBlankTitle);
    progsim::Fault busy;
    std::string error;
    ASSERT_TRUE(progsim::parseFault(progsim::Fault::Kind::ExecutingLong, "2:7500:10:1", &busy, &error)) << error;
    startSimulator(3, signedImage(256), {busy});
    app->SetSerialPort(3);

    const auto start = std::chrono::steady_clock::now();
    platform::setClockForTests([start] {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        return 10 * static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    });
    boxes->expect(Answer::No);  // the same port again
    chooseDevice(kTestDeviceTitle);
    const bool read = app->OnReadFromDevice();
    platform::setClockForTests({});
    ASSERT_TRUE(read);
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_TRUE(boxes->boxes()[0].text.contains(QStringLiteral("Не получен ответ от программатора.")))
        << boxes->boxes()[0].text.toStdString();
    const TEepromImage_& image = app->Frames().back()->GetDocument()->GetImage();
    ASSERT_EQ(image.GetSize(), 256);
    EXPECT_EQ(progsim::Bytes(image.GetBytes(), image.GetBytes() + 256), signedImage(256));
}

// The progress window lets the event loop run: a close request and commands that arrive during a
// transfer are refused, and the transfer ends with its document whole.
TEST_F(EndToEnd, CloseAndCommandsDuringATransferAreRefused)
{
    startedApp(kBlankTitle);
    progsim::Fault slowAddress;
    slowAddress.kind = progsim::Fault::Kind::Executing;
    slowAddress.command = 2;
    slowAddress.delayMs = 300;
    startSimulator(3, signedImage(128), {slowAddress});
    app->SetSerialPort(3);
    TMainFrame_* frame = mainFrame();
    TTarselSADoc_* doc = mainDoc();
    doc->GetImage().GetBytes()[7] = 0x77;
    doc->SetModifiedFlag(true);
    const std::size_t frames = app->Frames().size();

    int arrived = 0;
    bool refused[4] = {};
    QTimer::singleShot(100, app.get(), [&] {
        ++arrived;
        frame->close();
        refused[0] = frame->isVisible();
        refused[1] = !app->OnFileNew();
        refused[2] = !doc->WriteMemoryMap(0);
        refused[3] = !doc->DoFileSave();
    });
    ASSERT_TRUE(doc->WriteMemoryMap(1));
    EXPECT_EQ(arrived, 1);
    for (bool r : refused)
        EXPECT_TRUE(r);
    EXPECT_EQ(app->Frames().size(), frames);
    EXPECT_FALSE(frame->IsClosing());
    EXPECT_EQ(boxes->beeps(), 4);
    EXPECT_TRUE(boxes->boxes().empty());
    EXPECT_EQ(m_sim->device()[7], 0x77);
    // Afterwards the program takes commands again.
    flushEvents();
    EXPECT_TRUE(doc->WriteMemoryMap(1));
}

TEST_F(EndToEnd, LinkErrorRetryPrompt)
{
    startedApp(kBlankTitle);
    setPortPath(3, "/nonexistent/tarselsa-tty");
    startSimulator(4, signedImage(256));
    app->SetSerialPort(3);
    const std::size_t framesBefore = app->Frames().size();

    // Cancel deletes the new document.
    boxes->expect(Answer::Cancel);
    EXPECT_FALSE(app->OnReadFromDevice());
    EXPECT_EQ(app->Frames().size(), framesBefore);
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_TRUE(boxes->boxes()[0].text.startsWith(tarselsa::text::LinkErrorPrompt1));
    EXPECT_TRUE(boxes->boxes()[0].text.endsWith(tarselsa::text::LinkErrorPrompt2));

    // No retries the same port; Yes opens the port dialog, cancelled: the old port again;
    // Yes with COM4 chosen succeeds.
    boxes->expect(Answer::No);
    boxes->expect(Answer::Yes);
    cancelNextDialog();
    boxes->expect(Answer::Yes);
    choosePort(4);
    chooseDevice(kBlankTitle);
    EXPECT_TRUE(app->OnReadFromDevice());
    EXPECT_EQ(app->GetSerialPort(false), 4);
    EXPECT_EQ(app->Frames().size(), framesBefore + 1);

    // A write that fails offers no retry and leaves the flag.
    TTarselSADoc_* doc = app->Frames().back()->GetDocument();
    doc->SetModifiedFlag(false);
    m_sim->stop();
    m_sim.reset();
    app->SetSerialPort(3);
    boxes->expect(Answer::Ok);
    EXPECT_FALSE(doc->WriteMemoryMap(1));
    EXPECT_TRUE(boxes->boxes().back().text.startsWith(tarselsa::text::WriteDeviceFailed));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(EndToEnd, PortDialogListsExistingPortsAndProgressPicture)
{
    makeApp();
    startSimulator(5, signedImage(128));
    setPortPath(6, "/nonexistent/tarselsa-tty6");
    TSelectSerialPortDlg_ dialog;
    dialog.Prepare(5);
    const auto& ports = dialog.Ports();
    EXPECT_NE(std::find(ports.begin(), ports.end(), 5), ports.end());
    EXPECT_EQ(std::find(ports.begin(), ports.end(), 6), ports.end());
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_TRUE(TSelectSerialPortDlg_::PortExists(5 + 256));  // only the low byte counts
    EXPECT_TRUE(platform::ui::renderToTestOutput(&dialog, QStringLiteral("com-port.png")));

    TProgrammatorSessionDlg_ progress;
    progress.SetProgressCaption(QStringLiteral("Идёт считывание данных из устройства..."));
    progress.SetProgressMax(256);
    progress.SetProgressPosition(96);
    ASSERT_NE(progress.GetWindow(), nullptr);
    EXPECT_TRUE(platform::ui::renderToTestOutput(progress.GetWindow(), QStringLiteral("progress-window.png")));
}

// The README's walk-through with one device of each family: a new image saved as dev.dmp, the
// simulator with its default options holding that image, a read that recommends the device and
// brings every byte, a write verified on the device, and for the Morlit-2M a key read.
TEST_F(EndToEnd, WalkThroughEachFamilyWithTheSimulatorDefaults)
{
    const char* const families[] = {"BlankUnitComponent", "Zelvar20Component", "Morlit2MComponent",
                                    "MorlitComponent",    "PindrelGSM10Component", "PindrelSAComponent",
                                    "PindrelVComponent"};
    const progsim::Bytes key = {0xA2, 0x00, 0x00, 0x00, 0x01, 0xB8, 0x1C, 0x02};
    for (const char* module : families) {
        const auto& device = *std::find_if(tarselsa::test::kDeviceModules.begin(), tarselsa::test::kDeviceModules.end(),
                                           [module](const auto& m) { return std::strcmp(m.module, module) == 0; });
        const QString title = QString::fromUtf8(device.title);
        SCOPED_TRACE(title.toStdString());
        if (!registerModule(QStringLiteral("lib%1.so").arg(QString::fromUtf8(module))))
            continue;  // not built
        startedApp(title);
        const QString dump = path(QStringLiteral("dev.dmp"));
        answerFile(dump);
        ASSERT_TRUE(mainDoc()->DoFileSave());
        const QByteArray saved = readFile(dump);
        ASSERT_EQ(saved.size(), device.imageSize);

        progsim::Config config;
        config.device.assign(saved.begin(), saved.end());
        const bool keys = std::strcmp(module, "Morlit2MComponent") == 0;
        if (keys)
            config.key = key;
        m_sim = std::make_unique<progsim::PtySimulator>(config);
        std::string error;
        ASSERT_TRUE(m_sim->open(&error)) << error;
        m_sim->start();
        setPortPath(3, m_sim->slavePath());
        app->SetSerialPort(3);

        QStringList listed;
        chooseDevice(title, false, &listed);
        ASSERT_TRUE(app->OnReadFromDevice());
        // The device saved and the placeholder, nothing else.
        const QStringList recommended =
            title == kBlankTitle ? QStringList{kBlankTitle} : QStringList{title, kBlankTitle};
        EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()), QSet<QString>(recommended.begin(), recommended.end()))
            << listed.join(u',').toStdString();
        TTarselSADoc_* doc = app->Frames().back()->GetDocument();
        ASSERT_EQ(doc->GetImage().GetSize(), device.imageSize);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(doc->GetImage().GetBytes()), device.imageSize), saved);

        if (keys) {
            // The master key's dialog reads the key from the panel and writes it.
            auto* tabs = app->Frames().back()->GetFormView()->GetControlWidget()->findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            tabs->setCurrentIndex(2);
            auto* change = child<QPushButton>(tabs->widget(2), {"16", "3"});
            ASSERT_NE(change, nullptr);
            dialogs->push([](QDialog* d) {
                auto* read = child<QPushButton>(d, {"1", "3"});
                ASSERT_NE(read, nullptr);
                read->click();
                child<QPushButton>(d, {"210"})->click();
            });
            change->click();
            ASSERT_TRUE(doc->AskViewsToFormMemoryMap(dstFile));
            EXPECT_EQ(doc->GetImage().GetBytes()[10], 0xA2);
        }

        EXPECT_TRUE(doc->WriteMemoryMap(1));
        const progsim::Bytes written = m_sim->device();
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(written.data()), static_cast<qsizetype>(written.size())),
                  QByteArray(reinterpret_cast<const char*>(doc->GetImage().GetBytes()), device.imageSize));
        EXPECT_TRUE(boxes->boxes().empty()) << (boxes->boxes().empty() ? "" : boxes->boxes()[0].text.toStdString());

        m_sim->stop();
        m_sim.reset();
        app.reset();
        flushEvents();
        QFile::remove(dump);
    }
}
