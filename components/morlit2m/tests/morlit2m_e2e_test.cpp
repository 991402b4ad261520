// The Morlit-2M through the program: a new image, a zone, an area and a key read through the
// simulated programmer edited on the pages, saved as .tsl and .dmp and opened again.
#include "hostfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "host/resource.h"
#include "progsim_core.h"

using namespace hosttest;
using platform::reg::Hive;
using platform::reg::Registry;
using platform::ui::Answer;

namespace {

const QString kTitle = QStringLiteral("Morlit-2M (Брондал)");
const progsim::Bytes kKey = {0xA2, 0x00, 0x00, 0x00, 0x01, 0xB8, 0x1C, 0x02};

class Morlit2MEndToEnd : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        ASSERT_NE(registerModule(QStringLiteral("libMorlit2MComponent.so")), nullptr);
    }
    void TearDown() override
    {
        HostFixture::TearDown();
        if (m_sim)
            m_sim->stop();
        m_sim.reset();
    }
    QWidget* page(int index)
    {
        // As the installer does: the page's tab is chosen first.
        auto* tabs = mainFrame()->GetFormView()->GetControlWidget()->findChild<QTabWidget*>();
        if (!tabs)
            return nullptr;
        tabs->setCurrentIndex(index);
        return tabs->widget(index);
    }

    std::unique_ptr<progsim::PtySimulator> m_sim;
};

TEST_F(Morlit2MEndToEnd, NewEditSaveAndReopen)
{
    // The panel on the programmer, with a key put to its reader.
    progsim::Config config;
    config.version = progsim::makeVersion(0x0F, 255, 1);
    config.device = progsim::Bytes(256, 0xFF);
    std::copy_n("Mor-2Mv100", 10, config.device.begin());
    config.key = kKey;
    config.keyDelayMs = 100;
    m_sim = std::make_unique<progsim::PtySimulator>(config);
    std::string error;
    ASSERT_TRUE(m_sim->open(&error)) << error;
    m_sim->start();
    ASSERT_TRUE(Registry::instance().setString(Hive::CurrentUser, "Software\\Brondal\\TarselSA\\Ports", "COM3",
                                               m_sim->slavePath()));

    QStringList listed;
    makeApp();
    startWith(IDC_NEW);
    chooseDevice(kTitle, false, &listed);
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(listed.contains(kTitle));
    app->SetSerialPort(3);
    TTarselSADoc_* doc = mainDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetImage().GetSize(), 256);
    EXPECT_TRUE(mainFrame()->Action(tarselsa::ID_DEFAULT_ZMF_CODES)->isEnabled());

    // A zone: criterion of zone 1; an area: object number of area 1.
    auto* criterion = child<QLineEdit>(page(1), {"1", "6"});
    ASSERT_NE(criterion, nullptr);
    criterion->setText(QStringLiteral("42"));
    auto* objectNumber = child<QLineEdit>(page(2), {"2", "13"});
    ASSERT_NE(objectNumber, nullptr);
    objectNumber->setText(QStringLiteral("777"));
    EXPECT_TRUE(doc->IsModified());

    // A key: the master key's dialog reads it from the panel and writes it.
    auto* change = child<QPushButton>(page(2), {"16", "3"});
    ASSERT_NE(change, nullptr);
    dialogs->push([](QDialog* d) {
        auto* read = child<QPushButton>(d, {"1", "3"});
        ASSERT_NE(read, nullptr);
        read->click();
        child<QPushButton>(d, {"210"})->click();
    });
    change->click();
    EXPECT_TRUE(boxes->boxes().empty()) << (boxes->boxes().empty() ? "" : boxes->boxes()[0].text.toStdString());

    const QString tsl = path("panel.tsl");
    const QString dmp = path("panel.dmp");
    ASSERT_TRUE(doc->DoSave(tsl));
    const QByteArray set = readFile(tsl);
    EXPECT_TRUE(set.startsWith("DeviceType=Morlit-2M\r\n") || set.contains("\r\nDeviceType=Morlit-2M\r\n"));
    EXPECT_TRUE(set.contains("FirstZoneVibrtinCriterio=42"));
    EXPECT_TRUE(set.contains("FirstAreaObjectNumber=777"));
    EXPECT_TRUE(set.contains("MasterTouchMemoryKeySerialNumber=A200000001B81C02"));
    EXPECT_FALSE(set.contains("Date="));
    ASSERT_TRUE(doc->DoSave(dmp));
    const QByteArray image = readFile(dmp);
    ASSERT_EQ(image.size(), 256);
    EXPECT_EQ(std::uint8_t(image[121]), 42);
    EXPECT_EQ(std::uint8_t(image[72]) + 256 * std::uint8_t(image[73]), 777);
    EXPECT_EQ(image.mid(10, 8), QByteArray(reinterpret_cast<const char*>(kKey.data()), 8));

    // Both open again as the Morlit-2M, recommended by its descriptor.
    for (const QString& file : {dmp, tsl}) {
        chooseDevice(kTitle);
        TTarselSADoc_* reopened = app->OpenDocumentFile(file);
        ASSERT_NE(reopened, nullptr) << file.toStdString();
        EXPECT_EQ(reopened->GetDeviceTitle(), kTitle);
        ASSERT_TRUE(reopened->AskViewsToFormMemoryMap(dstFile));  // a set lives on the pages until formed
        EXPECT_EQ(reopened->GetImage().GetBytes()[121], 42);
        EXPECT_EQ(reopened->GetImage().GetBytes()[72] + 256 * reopened->GetImage().GetBytes()[73], 777);
        EXPECT_EQ(reopened->GetImage().GetBytes()[10], 0xA2);
    }
}

}  // namespace
