// The event-code templates and the window "Шаблоны" as the program uses it: the server registered
// with regsvr, created by class id and shown through IEventCodeAtlas_.
#include <gtest/gtest.h>

#include <thread>

#include <QApplication>
#include <QHeaderView>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "eventcodeatlas/eventcodetemplates.h"
#include "interfaces/eventcodeatlas.h"
#include "platform/com.h"
#include "platform/registry/registry.h"
#include "platform/registry/testregistry.h"
#include "platform/ui/help.h"
#include "platform/ui/render.h"
#include "tests/support/testsupport.h"

using namespace platform::com;
using platform::reg::Hive;
using platform::reg::Registry;

namespace {

QString modulePath() { return tarselsa::test::libDir() + "/EventCodeAtlas.so"; }

const QString kAlarm = QStringLiteral("Тревога");
const QString kArm = QStringLiteral("Постановка на охрану");
const QString kDisarm = QStringLiteral("Снятие с Охраны");
const QString kHome = QStringLiteral("Режим \"ДОМ\"");

// Pins both row counts and checks rows at the edges where the class or the numbering changes, so a
// shifted or dropped block shows up at its index; for example, ZMF row 7 ends at "Зона 16" and row
// 8 restarts at "Зона 1".
TEST(EventCodeTemplates, RowCountsAndASampleOfEveryBlock)
{
    const auto zmf = ZMFEventCodeTemplates();
    const auto newZmf = NewZMFEventCodeTemplates();
    ASSERT_EQ(zmf.size(), 264u);
    ASSERT_EQ(newZmf.size(), 505u);
    struct Row {
        bool zmfTable;
        std::size_t index;
        QString code, eventClass, description;
    };
    const Row rows[] = {
        {true, 0, "AA", kAlarm, "Зона 9"},
        {true, 7, "AH", kAlarm, "Зона 16"},
        {true, 8, "AI", kAlarm, "Зона 1"},
        {true, 16, "JO", kAlarm, "Зона 1"},
        {true, 111, "NF", kAlarm, "Зона 96"},
        {true, 112, "NG", kArm, "Постановка кодом пользователя 13"},
        {true, 143, "OL", kDisarm, "Снятие кодом пользователя 28"},
        {true, 159, "PB", kHome, "Постановка кодом пользователя 28"},
        {true, 163, "PF", kArm, "Постановка кодом \"тихой\" тревоги"},
        {true, 164, "PG", kArm, "Постановка кодом пользователя 1"},
        {true, 176, "PS", kDisarm, "Снятие главным кодом"},
        {true, 191, "QH", kDisarm, "Снятие кодом пользователя 12"},
        {true, 192, "QI", kHome, "Постановка главным кодом"},
        {true, 207, "QX", kHome, "Постановка кодом пользователя 12"},
        {true, 208, "QY", kArm, "Автоматическое включение"},
        {true, 213, "RG", "Сброс", "Сброс тревоги"},
        {true, 238, "SG", "Тест", QString::fromUtf16(u"Удал\u0065нный тест")},  // Latin e
        {true, 263, "XG", kDisarm, "Снятие с охраны дежурным оператором"},
        {false, 0, "AA", kAlarm, "Зона 1"},
        {false, 96, "DS", "Переустановка", "Зона 1 сброс тервоги"},
        {false, 191, "HJ", "Переустановка", "Зона 96 сброс тервоги"},
        {false, 287, "LB", "Неисправность", "Зона 96"},
        {false, 288, "LC", "Исключение", "Зона 1 исключена"},
        {false, 384, "OU", kArm, "Главный код"},
        {false, 404, "PO", kArm, "Постановка кодом пользователя 20"},
        {false, 408, "PS", kArm, "Постановка ключем"},
        {false, 410, "PU", kHome, "Постановка кодом пользователя 1, режим \"Дом\""},
        {false, 432, "QQ", kHome, "Автоматическая постановка, режим \"Дом\""},
        {false, 455, "RN", kDisarm, "Временный код"},
        {false, 456, "RO", kDisarm, "Снятие ключем"},
        {false, 457, "RP", "Тихая Тревога", "Снятие под принуждением"},
        {false, 482, "SO", "Тест", QString::fromUtf16(u"Удал\u0435нный тест")},  // Cyrillic е
        {false, 504, "XG", kDisarm, "Снятие с охраны дежурным оператором"},
    };
    for (const Row& r : rows) {
        // The flag picks the table, and the table name and index are streamed into each failure so
        // a mismatch names its row.
        const TEventCodeTemplate_& t = (r.zmfTable ? zmf : newZmf)[r.index];
        const char* table = r.zmfTable ? "ZMF " : "NewZMF ";
        EXPECT_EQ(t.code, r.code) << table << r.index;
        EXPECT_EQ(t.eventClass, r.eventClass) << table << r.index;
        EXPECT_EQ(t.description, r.description) << table << r.index;
    }
    // Codes never repeat within a table and are two capital letters.
    for (auto table : {zmf, newZmf}) {
        // A set collapses repeats, so its size equals the table size only when every code is
        // distinct.
        QSet<QString> codes;
        for (const TEventCodeTemplate_& t : table) {
            // QChar::isUpper holds for capitals of any script, so this checks length and case
            // rather than alphabet.
            EXPECT_TRUE(t.code.size() == 2 && t.code[0].isUpper() && t.code[1].isUpper()) << t.code.toStdString();
            codes.insert(t.code);
        }
        EXPECT_EQ(std::size_t(codes.size()), table.size());
    }
}

// The window "Шаблоны" while one is open, else null.
QWidget* templatesWindow(int* count = nullptr)
{
    // Every visible top-level window with that title is counted, and the last one found is
    // returned; the count lets a test prove there is just one.
    QWidget* found = nullptr;
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QStringLiteral("Шаблоны") && w->isVisible()) {
            found = w;
            ++n;
        }
    if (count) *count = n;
    return found;
}

// Returns the tree list on the given page of the window's tab widget, or null when the window has
// no tab widget.
QTreeWidget* listOf(QWidget* window, int page)
{
    auto* tabs = window->findChild<QTabWidget*>();
    return tabs ? tabs->widget(page)->findChild<QTreeWidget*>() : nullptr;
}

// Each test gets a registered module and a fresh object created by class id.
class EventCodeAtlasServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        tarselsa::test::application();
        // An ASSERT here ends the test before its body runs if registration or creation fails.
        ASSERT_EQ(tarselsa::test::runRegsvr({modulePath()}), 0);
        ASSERT_EQ(createInstance(CLSID_EventCodeAtlas, atlas), S_OK);
    }
    void TearDown() override
    {
        // The object is released before the check, so a window that outlives it fails the test.
        atlas = nullptr;
        EXPECT_EQ(templatesWindow(), nullptr) << "releasing the object closes its window";
    }
    // Calls Show late-bound, through IDispatch by DISPID, rather than through the vtable.
    HRESULT show()
    {
        ComPtr<IDispatch> dispatch;
        EXPECT_EQ(atlas.as(dispatch), S_OK);
        return dispatchCall(dispatch.get(), IEventCodeAtlas_::DISPID_Show, DISPATCH_METHOD, {});
    }

    // Declared before atlas; members are destroyed in reverse order, so the registry outlives the
    // object.
    platform::reg::ScopedTestRegistry registry;
    ComPtr<IEventCodeAtlas_> atlas;
};

}  // namespace

// Runs on its own test registry: it checks each key regsvr writes, then checks that unregistering
// removes each listed key.
TEST(EventCodeAtlasModule, RegistersEveryIdentityAndUnregistersThem)
{
    platform::reg::ScopedTestRegistry registry;
    auto& r = Registry::instance();
    ASSERT_EQ(tarselsa::test::runRegsvr({modulePath()}), 0);
    const std::string cls = "CLSID\\{F0116216-007F-41F7-974F-A30FA9463454}";
    // Reads a value under the classes root; an absent value reads "<missing>", so a failure shows
    // what was absent.
    auto str = [&](const std::string& key, const std::string& name = "") {
        return r.getString(Hive::ClassesRoot, key, name).value_or("<missing>");
    };
    EXPECT_EQ(str(cls), "EventCodeAtlas Class");
    EXPECT_EQ(str(cls + "\\ProgID"), "Brondal.TarselSA.EventCodeAtlas.1");
    EXPECT_EQ(str(cls + "\\VersionIndependentProgID"), "Brondal.TarselSA.EventCodeAtlas");
    EXPECT_EQ(str(cls + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(str(cls, "AppID"), "{A4CAE3E2-219F-4D78-9AB3-B66A66174219}");
    EXPECT_EQ(str(cls + "\\TypeLib"), "{2B6F01E0-7F95-449A-AA7B-65DE62B8A169}");
    EXPECT_EQ(str("AppID\\{A4CAE3E2-219F-4D78-9AB3-B66A66174219}"), "EventCodeAtlas");
    EXPECT_EQ(str("AppID\\EventCodeAtlas.DLL", "AppID"), "{A4CAE3E2-219F-4D78-9AB3-B66A66174219}");
    EXPECT_EQ(str("TypeLib\\{2B6F01E0-7F95-449A-AA7B-65DE62B8A169}\\1.0"), "EventCodeAtlas 1.0 Type Library");
    EXPECT_FALSE(r.keyExists(Hive::ClassesRoot, cls + "\\Implemented Categories"));

    ASSERT_EQ(tarselsa::test::runRegsvr({"-u", modulePath()}), 0);
    for (const std::string& key : {cls, std::string("Brondal.TarselSA.EventCodeAtlas"),
                                  std::string("Brondal.TarselSA.EventCodeAtlas.1"),
                                  std::string("AppID\\{A4CAE3E2-219F-4D78-9AB3-B66A66174219}"),
                                  std::string("AppID\\EventCodeAtlas.DLL"),
                                  std::string("TypeLib\\{2B6F01E0-7F95-449A-AA7B-65DE62B8A169}")})
        EXPECT_FALSE(r.keyExists(Hive::ClassesRoot, key)) << key;
}

TEST_F(EventCodeAtlasServer, ShowsBothPagesAndASecondShowBringsTheSameWindowForward)
{
    EXPECT_EQ(templatesWindow(), nullptr) << "nothing is shown before Show";
    ASSERT_EQ(show(), S_OK);
    QWidget* window = templatesWindow();
    ASSERT_NE(window, nullptr);
    auto* tabs = window->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // There are exactly two pages, ZMF first, and ZMF is the page selected on opening.
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("ZMF"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("NewZMF"));
    EXPECT_EQ(tabs->currentIndex(), 0);

    struct Expected {
        int page, rows;
        int row;
        QString code, eventClass, description;
    };
    // Takes the first row of ZMF and the last row of NewZMF, so each list is checked at a
    // different end.
    const Expected pages[] = {
        {0, 264, 0, "AA", kAlarm, "Зона 9"},
        {1, 505, 504, "XG", kDisarm, "Снятие с охраны дежурным оператором"},
    };
    for (const Expected& e : pages) {
        QTreeWidget* list = listOf(window, e.page);
        ASSERT_NE(list, nullptr);
        // Both lists have the object name "1000", so a lookup by name alone cannot tell them
        // apart.
        EXPECT_EQ(list->objectName(), QStringLiteral("1000"));
        ASSERT_EQ(list->topLevelItemCount(), e.rows);
        const QTreeWidgetItem* header = list->headerItem();
        EXPECT_EQ(header->text(0), QStringLiteral("Код"));
        EXPECT_EQ(header->text(1), QStringLiteral("Класс"));
        EXPECT_EQ(header->text(2), QStringLiteral("Описание"));
        EXPECT_EQ(list->columnWidth(0), 40);
        EXPECT_EQ(list->columnWidth(1), 130);
        EXPECT_EQ(list->columnWidth(2), 270);
        const QTreeWidgetItem* item = list->topLevelItem(e.row);
        EXPECT_EQ(item->text(0), e.code);
        EXPECT_EQ(item->text(1), e.eventClass);
        EXPECT_EQ(item->text(2), e.description);

        // F1 on either page asks for the dialog's help.
        platform::ui::HelpRecorder help;
        // The page is made current and its list focused before the key press, so F1 comes from the
        // page on show.
        tabs->setCurrentIndex(e.page);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_F1);
        // A new recorder is made on each pass, so each page must produce exactly one request, with
        // the same context on both pages.
        EXPECT_EQ(help.contexts(), std::vector<int>{0x2006B}) << e.page;
        EXPECT_TRUE(platform::ui::renderToTestOutput(
            window, QStringLiteral("eventcodeatlas-%1.png").arg(e.page == 0 ? "zmf" : "newzmf")));
    }

    // A second Show while open: the same window, nothing new.
    delete listOf(window, 0)->takeTopLevelItem(0);
    // Row 0 was just removed, so a reused window still shows 263 rows where a rebuilt one would
    // show 264.
    ASSERT_EQ(show(), S_OK);
    int windows = 0;
    // Only one visible window may carry the title, and it must be the window from the first Show.
    EXPECT_EQ(templatesWindow(&windows), window);
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(listOf(window, 0)->topLevelItemCount(), 263) << "an open window is not refilled";

    // Closed, it is shown again with fresh lists.
    window->close();
    // templatesWindow counts only visible windows, so a closed window no longer counts even if its
    // widget still exists.
    EXPECT_EQ(templatesWindow(), nullptr);
    ASSERT_EQ(show(), S_OK);
    ASSERT_NE(templatesWindow(), nullptr);
    // The count is 264 again: the removed row is back, so the reopened window filled its lists
    // anew.
    EXPECT_EQ(listOf(templatesWindow(), 0)->topLevelItemCount(), 264);
}

TEST_F(EventCodeAtlasServer, ShowReportsAWindowItCannotCreate)
{
    // Off the user-interface thread no window can be made: the call says so instead of succeeding.
    HRESULT h = S_OK;
    std::optional<ErrorInfo> error;
    // Show is called through the vtable on a thread other than the user-interface thread, and the
    // error object is taken on that same thread right after.
    std::thread([&] {
        h = atlas->Show();
        error = takeErrorInfo();
    }).join();
    // The failure comes back as E_FAIL, with a description and the versioned ProgID as its source.
    EXPECT_EQ(h, E_FAIL);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description, QStringLiteral("Не удалось создать окно \"Шаблоны\": нет графического интерфейса."));
    EXPECT_EQ(error->source, QStringLiteral("Brondal.TarselSA.EventCodeAtlas.1"));
    EXPECT_EQ(templatesWindow(), nullptr);

    // The object declares error-object support for IEventCodeAtlas_, which tells clients to read
    // the error object after a failing call.
    ComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(atlas.as(support), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IEventCodeAtlas_::iid), S_OK);
}
