// The Zelvar 2.0 panel through the host program: a new document, a value changed on each page,
// saved as .dmp and .tsl, both reopened with the same bytes and values.
#include "hostfixture.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "components/zelvar/zelvarmodel.h"
#include "platform/base/clock.h"
#include "platform/ui/propertysheet.h"

using namespace hosttest;

namespace {

const QString kZelvar20 = QStringLiteral("Zelvar 2.0 (Брондал)");
const QString kZelvar15 = QStringLiteral("Zelvar 1.5 (Брондал)");

class ZelvarHost : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        ASSERT_NE(registerModule(QStringLiteral("libZelvar20Component.so")), nullptr);
        ASSERT_NE(registerModule(QStringLiteral("libZelvar15Component.so")), nullptr);
        platform::setLocalDateTimeForTests([] { return platform::LocalDateTime{2026, 12, 14, 10, 5, 0}; });
    }
    void TearDown() override
    {
        platform::setLocalDateTimeForTests({});
        HostFixture::TearDown();
    }

    // A page of the document's control (the control lives in its module: reached through widgets).
    QWidget* page(TTarselSADoc_* doc, int index)
    {
        QWidget* control = doc->GetFrame()->GetFormView()->GetControlWidget();
        auto* sheet = control ? control->findChild<platform::ui::PropertySheet*>() : nullptr;
        EXPECT_NE(sheet, nullptr);
        return sheet ? sheet->page(index) : nullptr;
    }
    template <class W>
    W* child(TTarselSADoc_* doc, int pageIndex, int id)
    {
        QWidget* p = page(doc, pageIndex);
        W* w = p ? p->findChild<W*>(QString::number(id)) : nullptr;
        EXPECT_NE(w, nullptr) << "page " << pageIndex << " id " << id;
        return w;
    }

    // The values changed on the pages, as the second document must show them.
    void expectValues(TTarselSADoc_* doc)
    {
        EXPECT_EQ(child<QLineEdit>(doc, 0, 302)->text(), "45");
        EXPECT_TRUE(child<QAbstractButton>(doc, 1, 413)->isChecked());
        EXPECT_EQ(child<QLineEdit>(doc, 2, 509)->text(), "20");
        EXPECT_TRUE(child<QAbstractButton>(doc, 3, 547)->isChecked());
        EXPECT_EQ(child<QLineEdit>(doc, 4, 698)->text(), "15");
    }
};

QByteArray bytesOf(TTarselSADoc_* doc)
{
    const auto& image = doc->GetImage();
    return QByteArray(reinterpret_cast<const char*>(image.GetBytes()), image.GetSize());
}

}  // namespace

TEST_F(ZelvarHost, NewSaveDumpAndSetReopenBoth)
{
    makeApp();
    startWith(IDC_NEW);
    QStringList listed;
    chooseDevice(kZelvar20, true, &listed);
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(listed.contains(kZelvar20));
    EXPECT_TRUE(listed.contains(kZelvar15));
    TTarselSADoc_* doc = mainDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetImage().GetSize(), 2048);
    const auto& defaults = zelvar::DefaultImage(zelvar::EVariant_::Zelvar20);
    EXPECT_EQ(bytesOf(doc), QByteArray(reinterpret_cast<const char*>(defaults.data()), 2048));

    // One change on each page; each is a modification of the document.
    child<QLineEdit>(doc, 0, 302)->setText("45");             // entry delay
    child<QAbstractButton>(doc, 1, 413)->click();             // area 2, zone 3
    child<QLineEdit>(doc, 2, 509)->setText("20");             // sensitivity of zone 1
    child<QAbstractButton>(doc, 3, 547)->click();             // zone 1 alarm: re-arm the zone
    child<QLineEdit>(doc, 4, 698)->setText("15");             // repeat interval, armed, mains
    EXPECT_TRUE(doc->IsModified());

    const QString dump = path("panel.dmp");
    const QString set = path("panel.tsl");
    ASSERT_TRUE(doc->DoSave(dump));
    ASSERT_TRUE(doc->DoSave(set));
    const QByteArray saved = readFile(dump);
    ASSERT_EQ(saved.size(), 2048);
    const auto at = [&saved](int i) { return static_cast<unsigned char>(saved[i]); };
    EXPECT_EQ(at(222), 45);
    EXPECT_EQ(at(180), 0x04);
    EXPECT_EQ(at(173), 20);
    EXPECT_EQ(at(198), 0xC2);
    EXPECT_EQ(at(213), 15);
    EXPECT_EQ(saved.mid(512, 8), QByteArray::fromHex("FF0E000E0C26" "0A05"));
    EXPECT_EQ(at(89) << 8 | at(90), 520);
    EXPECT_EQ(at(69), 1);
    EXPECT_EQ(at(165), 0xAA);
    EXPECT_TRUE(readFile(set).contains("\r\nTransmitter=Zelvar 2.0\r\n") || readFile(set).startsWith("Transmitter=Zelvar 2.0\r\n"));

    // The image reopened: the same bytes and values.
    app.reset();
    flushEvents();
    makeApp({dump});
    listed.clear();
    chooseDevice(kZelvar20, false, &listed);
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(listed.contains(kZelvar20));
    EXPECT_FALSE(listed.contains(kZelvar15));
    TTarselSADoc_* fromDump = mainDoc();
    EXPECT_EQ(bytesOf(fromDump), saved);
    expectValues(fromDump);

    // The parameter set reopened: recognised by its tag only, the same values, and saved as an
    // image it gives the same bytes (the same record in the fresh log).
    listed.clear();
    chooseDevice(kZelvar20, false, &listed);
    TTarselSADoc_* fromSet = app->OpenDocumentFile(set);
    ASSERT_NE(fromSet, nullptr);
    EXPECT_EQ(listed, QStringList{kZelvar20});
    expectValues(fromSet);
    const QString again = path("again.dmp");
    ASSERT_TRUE(fromSet->DoSave(again));
    EXPECT_EQ(readFile(again), saved);
}
