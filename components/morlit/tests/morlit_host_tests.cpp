// The base Morlit panel through the program: a new document, the event-code format switched to
// NewZMF, a zone edited, saved as .dmp and .tsl and both opened again.
#include "hostfixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTabBar>
#include <QTest>

#include "common/alarmpanels/eventcodeedit.h"
#include "common/alarmpanels/eventhexcode.h"
#include "host/resource.h"
#include "platform/ui/render.h"
#include "morlitmemorymap.h"

using namespace hosttest;
using platform::ui::Answer;

namespace {

const QString kMorlitTitle = QStringLiteral("Morlit-V (Брондал)");
constexpr int kEventFormatPane = 2;

class MorlitInTheHost : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        ASSERT_NE(registerModule(QStringLiteral("libMorlitComponent.so")), nullptr);
    }

    QWidget* control() const { return mainFrame()->GetFormView()->GetControlWidget(); }

    // A widget of the control by the object names of its parent (the zone group, "240" for zone 1)
    // and its own.
    template <class W>
    W* child(const QString& parent, const QString& name) const
    {
        for (W* w : control()->findChildren<W*>(name))
            if (w->parentWidget() && w->parentWidget()->objectName() == parent)
                return w;
        ADD_FAILURE() << "no widget " << name.toStdString() << " in " << parent.toStdString();
        return nullptr;
    }
    TEventCodeEdit_* zone1Alarm() const { return child<TEventCodeEdit_>(QStringLiteral("240"), QStringLiteral("5")); }
    TZMFVersionComboBox_* formatCombo() const
    {
        const auto combos = control()->findChildren<TZMFVersionComboBox_*>();
        EXPECT_EQ(combos.size(), 1);
        return combos.value(0);
    }

    // The code at `offset` of the document's image, decoded in `format`.
    QString codeAt(std::size_t offset, TZMFVersion_ format, int* object = nullptr) const
    {
        auto* bytes = mainDoc()->GetImage().GetBytes();
        TEventHEXCode_ code(bytes + offset);
        code.Decode(format);
        if (object)
            *object = code.GetObjectNumber();
        return code.GetCode();
    }
};

TEST_F(MorlitInTheHost, NewSwitchToNewZMFEditSaveAndReopen)
{
    startedApp(kMorlitTitle);
    TTarselSADoc_* doc = mainDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetImage().GetSize(), 256);
    EXPECT_TRUE(boxes->boxes().empty());
    EXPECT_FALSE(doc->IsModified());
    // No control has reported a format yet.
    EXPECT_EQ(mainFrame()->PaneText(kEventFormatPane), QString());

    boxes->expect(Answer::Yes, QStringLiteral("Введённое значение параметра соответствует формату NewZMF.\n"
                                              "Установить значения кодов событий по умолчанию для этого формата?"));
    QTest::keyClick(formatCombo(), Qt::Key_Down);
    EXPECT_EQ(boxes->boxes().size(), 1u);
    boxes->clear();
    EXPECT_EQ(mainFrame()->PaneText(kEventFormatPane), tarselsa::text::NewZMF);
    EXPECT_EQ(zone1Alarm()->GetCode(), QStringLiteral("AA"));
    EXPECT_TRUE(doc->IsModified());

    zone1Alarm()->SetCode(QStringLiteral("BC"));
    ASSERT_TRUE(doc->DoSave(path("morlit.dmp")));
    ASSERT_TRUE(doc->DoSave(path("morlit.tsl")));
    EXPECT_EQ(codeAt(0, fvNewZMF), QStringLiteral("BC"));
    EXPECT_EQ(codeAt(36, fvNewZMF), QStringLiteral("OU"));

    // The dump opened again: the codes decode in NewZMF; the pane waits for a control's report.
    app.reset();
    flushEvents();
    makeApp({path("morlit.dmp")});
    chooseDevice(kMorlitTitle);
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(boxes->boxes().empty());
    EXPECT_EQ(mainFrame()->PaneText(kEventFormatPane), QString());
    EXPECT_EQ(formatCombo()->GetZMFVersion(), fvNewZMF);
    EXPECT_EQ(zone1Alarm()->GetCode(), QStringLiteral("BC"));
    int object = 0;
    EXPECT_EQ(codeAt(6, fvNewZMF, &object), QStringLiteral("DS"));
    EXPECT_EQ(object, 1);

    // The parameter set: recognised, and forming it writes NewZMF codes.
    chooseDevice(kMorlitTitle);
    TTarselSADoc_* set = app->OpenDocumentFile(path("morlit.tsl"));
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(boxes->boxes().empty());
    EXPECT_EQ(formatCombo()->GetZMFVersion(), fvNewZMF);
    EXPECT_EQ(zone1Alarm()->GetCode(), QStringLiteral("BC"));
    ASSERT_TRUE(set->DoSave(path("again.dmp")));
    EXPECT_EQ(codeAt(0, fvNewZMF), QStringLiteral("BC"));
    EXPECT_EQ(codeAt(60, fvNewZMF), QStringLiteral("SM"));
    EXPECT_EQ(mainDoc()->GetImage().GetBytes()[NMorlit_::ModelCodeOffset], NMorlit_::ModelCode);
}

// The arming code of the device page (key mdKZ4): a letter pasted with Ctrl+V is refused as a typed
// one is. A value the set cannot hold that the program put there fails the .tsl save with the set's
// message naming the key, from Save and from "Да" on closing; the file and the modified mark stay.
TEST_F(MorlitInTheHost, ASaveToASetNamesTheKeyItCannotHold)
{
    startedApp(kMorlitTitle);
    TTarselSADoc_* doc = mainDoc();
    ASSERT_NE(doc, nullptr);
    TEventCodeEdit_* arming = nullptr;
    for (TEventCodeEdit_* e : control()->findChildren<TEventCodeEdit_*>())
        if (e->GetParameterName().text() == QStringLiteral("mdKZ4"))
            arming = e;
    ASSERT_NE(arming, nullptr);
    const QString code = arming->GetCode();
    arming->setCursorPosition(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("Ә"));
    QTest::keySequence(arming, QKeySequence::Paste);
    EXPECT_EQ(arming->GetCode(), code);
    EXPECT_EQ(boxes->beeps(), 1);
    const QString tsl = path("morlit.tsl");
    ASSERT_TRUE(doc->DoSave(tsl));
    const QByteArray saved = readFile(tsl);
    ASSERT_TRUE(saved.contains("mdKZ4=" + code.toLatin1() + "\r\n"));

    arming->SetCode(QStringLiteral("ӘC"));
    doc->SetModifiedFlag(true);
    const QString refused = QStringLiteral(
        "Значение параметра \"mdKZ4\" содержит символ U+04D8, которого нет в кодировке Windows-1251.");
    boxes->expect(Answer::Ok, refused);
    EXPECT_FALSE(doc->DoFileSave());
    QTabBar* tabs = control()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);  // "Прибор", where the code is
    EXPECT_TRUE(platform::ui::renderToTestOutput(mainFrame(), QStringLiteral("morlit-set-refuses-key.png")));
    boxes->expect(Answer::Yes, tarselsa::text::AskSave.arg(QStringLiteral("morlit.tsl")));
    boxes->expect(Answer::Ok, refused);
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_EQ(boxes->pendingAnswers(), 0u);
    EXPECT_EQ(readFile(tsl), saved);
    EXPECT_TRUE(doc->IsModified());

    arming->SetCode(QStringLiteral("BC"));
    boxes->expect(Answer::Yes, tarselsa::text::AskSave.arg(QStringLiteral("morlit.tsl")));
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_TRUE(readFile(tsl).contains("mdKZ4=BC\r\n"));
}

}  // namespace
