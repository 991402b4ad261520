// The base Morlit panel through the program: a new document, the event-code format switched to
// NewZMF, a zone edited, saved as .dmp and .tsl and both opened again.
#include "hostfixture.h"

#include <QTest>

#include "common/alarmpanels/eventcodeedit.h"
#include "common/alarmpanels/eventhexcode.h"
#include "host/resource.h"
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

}  // namespace
