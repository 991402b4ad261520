// The stand-alone transmitter in the host program: chosen from the device list, its format switched
// on its page with the host's status pane following, saved as .dmp and .tsl and the set reopened.
#include "hostfixture.h"

#include <QAction>
#include <QComboBox>

#include "components/radio/radiomodels.h"
#include "host/resource.h"
#include "platform/ui/propertysheet.h"

using namespace hosttest;
using platform::ui::Answer;

namespace {

const QString kTitle = QStringLiteral("Pindrel Stand-Alone (Rilo)");

QComboBox* formatCombo(TMainFrame_* frame)
{
    auto* sheet = frame->GetFormView()->GetControlWidget()->findChild<platform::ui::PropertySheet*>();
    if (!sheet || sheet->pageCount() != 3)
        return nullptr;
    auto* group = sheet->page(1)->findChild<QWidget*>(QStringLiteral("3"), Qt::FindDirectChildrenOnly);
    return group ? group->findChild<QComboBox*>(QStringLiteral("4"), Qt::FindDirectChildrenOnly) : nullptr;
}

class PindrelSAInTheHost : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        ASSERT_NE(registerModule(QStringLiteral("libPindrelSAComponent.so")), nullptr);
    }
};

TEST_F(PindrelSAInTheHost, NewDocumentSwitchFormatSaveAndReopen)
{
    makeApp();
    startWith(IDC_NEW);
    QStringList listed;
    chooseDevice(kTitle, false, &listed);
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(listed.contains(kTitle));

    // The default image, shown without a message (an unexpected box fails the test).
    TTarselSADoc_* doc = mainDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetImage().GetSize(), 256);
    EXPECT_TRUE(std::equal(radio::kStandAloneDefaultImage.begin(), radio::kStandAloneDefaultImage.end(),
                           doc->GetImage().GetBytes()));
    EXPECT_TRUE(mainFrame()->Action(tarselsa::ID_DEFAULT_NEWZMF_CODES)->isEnabled());
    EXPECT_FALSE(doc->IsModified());

    // NewZMF picked on "Прибор": the question, the pane, a modified document.
    QComboBox* format = formatCombo(mainFrame());
    ASSERT_NE(format, nullptr);
    boxes->expect(Answer::Yes);
    format->setCurrentIndex(1);
    emit format->activated(1);
    EXPECT_EQ(mainFrame()->PaneText(2), QStringLiteral("NewZMF"));
    EXPECT_TRUE(doc->IsModified());

    ASSERT_TRUE(doc->DoSave(path("sa.dmp")));
    const QByteArray dump = readFile(path("sa.dmp"));
    ASSERT_EQ(dump.size(), 256);
    EXPECT_EQ(std::uint8_t(dump[122]), 0x87);
    ASSERT_TRUE(doc->DoSave(path("sa.tsl")));
    const QByteArray set = readFile(path("sa.tsl"));
    EXPECT_TRUE(set.contains("Transmitter=Pindrel Standalone\r\n"));
    EXPECT_TRUE(set.contains("ZMFVersion=NewZMF\r\n"));
    EXPECT_TRUE(set.contains("mdNR1=AA\r\n"));

    // The set is recommended for the stand-alone only and shows its format again.
    QStringList recommended;
    dialogs->push([&recommended](QDialog* d) {
        auto* dlg = qobject_cast<TSelectDeviceDlg_*>(d);
        ASSERT_NE(dlg, nullptr);
        for (int i = 0; i < dlg->ListBox()->count(); ++i)
            recommended << dlg->ListBox()->item(i)->text();
        EXPECT_TRUE(dlg->ChooseTitle(kTitle));
    });
    TTarselSADoc_* reopened = app->OpenDocumentFile(path("sa.tsl"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(recommended, QStringList{kTitle});
    QComboBox* reopenedFormat = formatCombo(reopened->GetFrame());
    ASSERT_NE(reopenedFormat, nullptr);
    EXPECT_EQ(reopenedFormat->currentText(), QStringLiteral("NewZMF"));
}

}  // namespace
