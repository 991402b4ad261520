#pragma once
// Shared set-up of the host's tests: a widget application, a fresh test registry with the modules
// registered, message boxes, modal dialogs and file dialogs answered by the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QSize>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>

#include "tests/support/devices.h"
#include "tests/support/testsupport.h"

#include <deque>
#include <initializer_list>
#include <dlfcn.h>
#include <memory>
#include <optional>

#include "host/mainframe.h"
#include "host/selectdevicedlg.h"
#include "host/selectserialportdlg.h"
#include "host/startdlg.h"
#include "host/tarselsaapp.h"
#include "host/tarselsadoc.h"
#include "host/tarselsaview.h"
#include "platform/com/runtime.h"
#include "platform/registry/registry.h"
#include "platform/registry/testregistry.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/help.h"
#include "platform/ui/messageboxrecorder.h"

namespace hosttest {

inline const QString kTestDeviceTitle = QStringLiteral("Тестовое устройство (проверка хоста)");
inline const QString kBlankTitle = QStringLiteral("Фиктивное устройство");

inline QApplication& qapp() { return tarselsa::test::application(); }

inline QString libDir()
{
    return QString::fromLocal8Bit(qgetenv("TARSELSA_LIB_DIR"));
}

// Registers a module of the lib folder; its handle, or null when it is not built.
inline void* registerModule(const QString& fileName)
{
    const QString path = libDir() + u'/' + fileName;
    if (!QFile::exists(path))
        return nullptr;
    QString error;
    auto module = platform::com::loadModule(path, &error);
    if (!module || !module->registerServer) {
        ADD_FAILURE() << "cannot load " << path.toStdString() << ": " << error.toStdString();
        return nullptr;
    }
    EXPECT_EQ(module->registerServer(), platform::com::S_OK) << path.toStdString();
    return module->handle;
}

// The widget reached from `parent` through direct children of the given object names (the
// controls' ids), or null.
template <class W = QWidget>
W* child(QWidget* parent, std::initializer_list<const char*> names)
{
    QWidget* w = parent;
    for (const char* name : names)
        w = w ? w->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly) : nullptr;
    return qobject_cast<W*>(w);
}

inline void flushEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The device list's title of a device module.
inline QString titleOf(const char* module)
{
    for (const auto& m : tarselsa::test::kDeviceModules)
        if (QLatin1String(m.module) == QLatin1String(module))
            return QString::fromUtf8(m.title);
    return {};
}

// Every page of the control shown once, as a click on each tab does (a page may make its widgets
// only then); the first page is in front again.
inline void showEveryPage(QWidget* control)
{
    for (auto* tabs : control->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setCurrentIndex(i);
        tabs->setCurrentIndex(0);
    }
}

// The page holding the widget comes to the front, as a click on its tab does.
inline void bringForward(QWidget* widget)
{
    for (QWidget* w = widget; w && w->parentWidget(); w = w->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(w);
}

inline auto failTest()
{
    return [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
}

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qapp();
        m_registry = std::make_unique<platform::reg::ScopedTestRegistry>();
        platform::reg::Registry::instance().reset();
        ASSERT_NE(registerModule(QStringLiteral("ParamVault.so")), nullptr);
        m_testDevice = registerModule(QStringLiteral("host_testdevice.so"));
        ASSERT_NE(m_testDevice, nullptr);
        m_hasBlank = registerModule(QStringLiteral("libBlankUnitComponent.so")) != nullptr;
        testDevice<void (*)()>("HostTestDevice_Reset")();
        boxes = std::make_unique<platform::ui::MessageBoxRecorder>(failTest());
        dialogs = std::make_unique<platform::ui::ModalDialogScript>(failTest());
        help = std::make_unique<platform::ui::HelpRecorder>();
        m_previousHook = TTarselSADocManager_::SetFileNameHook([this](const TTarselSADocManager_::TFileNameRequest_& r) {
            requests.push_back(r);
            std::optional<TTarselSADocManager_::TFileNameAnswer_> answer;
            if (fileAnswers.empty()) {
                ADD_FAILURE() << "unexpected file dialog";
            } else {
                if (const auto& a = fileAnswers.front())
                    answer = TTarselSADocManager_::TFileNameAnswer_{a->path, a->filter < 0 ? r.filterIndex : a->filter};
                fileAnswers.pop_front();
            }
            return answer;
        });
        ASSERT_TRUE(m_dir.isValid());
    }

    void TearDown() override
    {
        app.reset();
        flushEvents();
        TTarselSADocManager_::SetFileNameHook(m_previousHook);
        EXPECT_TRUE(fileAnswers.empty()) << "file dialog answers left";
        help.reset();
        dialogs.reset();
        boxes.reset();
        m_registry.reset();
        platform::reg::Registry::instance().reset();
    }

    TTarselSAApp_& makeApp(QStringList args = {})
    {
        args.prepend(QStringLiteral("TarselSA"));
        app = std::make_unique<TTarselSAApp_>(args);
        return *app;
    }

    // An application past its start-up (its start dialog answered by New with the test device).
    TTarselSAApp_& startedApp(const QString& device = kTestDeviceTitle)
    {
        makeApp();
        startWith(IDC_NEW);
        chooseDevice(device);
        EXPECT_TRUE(app->InitInstance());
        return *app;
    }

    template <class F>
    F testDevice(const char* name)
    {
        return reinterpret_cast<F>(dlsym(m_testDevice, name));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // --- scripted dialogs ---
    static constexpr int IDC_NEW = 1006;
    void startWith(int choice)
    {
        dialogs->push([choice](QDialog* d) {
            auto* start = qobject_cast<TStartDlg_*>(d);
            ASSERT_NE(start, nullptr) << "expected the start dialog";
            start->SetChoice(choice);
            start->accept();
        });
    }
    void cancelNextDialog()
    {
        dialogs->push([](QDialog* d) { d->reject(); });
    }
    void chooseDevice(const QString& title, bool allDevices = false, QStringList* listed = nullptr)
    {
        dialogs->push([title, allDevices, listed](QDialog* d) {
            auto* dlg = qobject_cast<TSelectDeviceDlg_*>(d);
            ASSERT_NE(dlg, nullptr) << "expected the device dialog";
            if (allDevices && dlg->RecommendedCheckBox()->isChecked())
                dlg->RecommendedCheckBox()->click();
            if (listed)
                for (int i = 0; i < dlg->ListBox()->count(); ++i)
                    listed->append(dlg->ListBox()->item(i)->text());
            EXPECT_TRUE(dlg->ChooseTitle(title)) << title.toStdString() << " not listed";
        });
    }
    void choosePort(int port)
    {
        dialogs->push([port](QDialog* d) {
            auto* dlg = qobject_cast<TSelectSerialPortDlg_*>(d);
            ASSERT_NE(dlg, nullptr) << "expected the port dialog";
            const auto& ports = dlg->Ports();
            const auto it = std::find(ports.begin(), ports.end(), port);
            ASSERT_NE(it, ports.end()) << "COM" << port << " not listed";
            dlg->ListBox()->setCurrentRow(static_cast<int>(it - ports.begin()));
            dlg->accept();
        });
    }
    // The next file dialog gives `p` with the filter `filter` chosen (-1: the one preselected).
    void answerFile(const QString& p, int filter = -1) { fileAnswers.push_back(FileAnswer{p, filter}); }

    TMainFrame_* mainFrame() const { return app ? app->GetMainWindow() : nullptr; }
    TTarselSADoc_* mainDoc() const { return mainFrame() ? mainFrame()->GetDocument() : nullptr; }

    // Runs `test` of this program again in a child process, on an offscreen screen of `screen`'s
    // size, with `env` added to its environment; its exit code (-1 when it did not end) and output.
    static std::pair<int, QString> runOnScreen(const QString& test, QSize screen,
                                               const QProcessEnvironment& env = QProcessEnvironment())
    {
        return tarselsa::test::runOnScreen(test, screen, env);
    }

    static QByteArray readFile(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QString& p, const QByteArray& bytes)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    std::unique_ptr<platform::reg::ScopedTestRegistry> m_registry;
    std::unique_ptr<platform::ui::MessageBoxRecorder> boxes;
    std::unique_ptr<platform::ui::ModalDialogScript> dialogs;
    std::unique_ptr<platform::ui::HelpRecorder> help;
    std::unique_ptr<TTarselSAApp_> app;
    struct FileAnswer {
        QString path;
        int filter = -1;
    };
    std::deque<std::optional<FileAnswer>> fileAnswers;  // nullopt: Cancel
    std::vector<TTarselSADocManager_::TFileNameRequest_> requests;
    void* m_testDevice = nullptr;
    bool m_hasBlank = false;
    TTarselSADocManager_::TFileNameHook_ m_previousHook;
    QTemporaryDir m_dir;
};

}  // namespace hosttest
