// Saves through the host as the user starts them, with the cursor still in a field: the field gets
// what leaving it does before the save, notes holding "++" are warned about, and a save that fails
// always says why.
#include "hostfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <string_view>
#include <vector>

#include "common/alarmpanels/valueedits.h"
#include "common/components/hexvalueedit.h"
#include "common/transmitters/frequencyedits.h"
#include "platform/ui/digitedit.h"
#include "host/resource.h"
#include "platform/base/clock.h"
#include "tests/support/devices.h"

using namespace hosttest;
using platform::ui::Answer;

namespace {

// The field of the parameter key (the first enabled edit whose key ends so), or the first
// frequency edit for "mdFreq1".
QLineEdit* fieldOf(QWidget* control, const QString& key)
{
    if (!control)
        return nullptr;
    showEveryPage(control);
    if (key == QStringLiteral("mdFreq1")) {
        const auto edits = control->findChildren<TFrequencyNumericalValueEdit_*>();
        return edits.isEmpty() ? nullptr : edits.first();
    }
    for (auto* edit : control->findChildren<TIntegerValueEdit_*>())
        if (edit->isEnabled() && edit->ParameterName().endsWith(key))
            return edit;
    return nullptr;
}

// The value of `key` in a .tsl file.
QString valueIn(const QByteArray& file, const QString& key)
{
    for (const QByteArray& line : file.split('\n')) {
        const QString text = QString::fromLatin1(line).trimmed();
        if (text.startsWith(key + u'='))
            return text.mid(key.size() + 1);
    }
    return QStringLiteral("<missing>");
}

class SaveThroughHost : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        for (const auto& m : tarselsa::test::kDeviceModules)
            if (QLatin1String(m.module) != QLatin1String("BlankUnitComponent"))
                m_built[m.module] = registerModule(QStringLiteral("lib%1.so").arg(QLatin1String(m.module))) != nullptr;
    }

    bool built(const char* module) const
    {
        const auto it = m_built.find(module);
        return it != m_built.end() && it->second;
    }

    // The program started with a new document of the device, its frame shown and active.
    TMainFrame_* started(const QString& title)
    {
        startedApp(title);
        TMainFrame_* frame = mainFrame();
        if (!frame)
            return nullptr;
        frame->show();
        QApplication::setActiveWindow(frame);
        flushEvents();
        return frame;
    }

    // Puts the cursor into the field as a click does.
    static void enter(QLineEdit* field)
    {
        bringForward(field);
        flushEvents();
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(3, field->height() / 2));
    }

    QWidget* control() const { return mainFrame() ? mainFrame()->GetFormView()->GetControlWidget() : nullptr; }

    std::map<std::string, bool> m_built;
};

}  // namespace

// Typed or cleared, then saved, written or closed with "Да" while the cursor is still in the field:
// the field gets its correction (with its beep) first, the file or the image holds what the page
// then shows, and the cursor stays in the field.
TEST_F(SaveThroughHost, ASaveTakesTheCorrectionOfTheFieldUnderEdit)
{
    enum class Command { saveTsl, saveDmp, write, closeYes };
    struct Case {
        const char* module;
        const char* key;
        const char* typed;  // after the field's text is selected; empty: the selection deleted
        Command command;
        const char* corrected;  // what the field shows after the command
    };
    const Case cases[] = {
        {"MorlitComponent", "ceFilt1", "7", Command::saveTsl, "5"},
        {"MorlitComponent", "mdFreq1", "046000000", Command::saveTsl, "146 000,000"},
        {"MorlitComponent", "ceObject", "", Command::closeYes, "1"},
        {"Morlit2MComponent", "VibrtinCriterio", "", Command::saveDmp, "1"},
        {"MorlitComponent", "ceFilt1", "7", Command::write, "5"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + c.key + " case " + std::to_string(n));
        if (!built(c.module))
            continue;
        const QString title = titleOf(c.module);
        TMainFrame_* frame = started(title);
        ASSERT_NE(frame, nullptr);
        const QPointer<QLineEdit> field = fieldOf(control(), QLatin1String(c.key));
        ASSERT_NE(field, nullptr);
        enter(field);
        ASSERT_EQ(QApplication::focusWidget(), field.data());
        if (qobject_cast<TFrequencyNumericalValueEdit_*>(field.data())) {
            QTest::keyClick(field, Qt::Key_Home);
        } else {
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            if (*c.typed == 0)
                QTest::keyClick(field, Qt::Key_Delete);
        }
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        const QString raw = field->text();
        const int beeps = boxes->beeps();

        const QString file =
            path(QStringLiteral("case%1%2").arg(n++).arg(QLatin1String(c.command == Command::saveDmp ? ".dmp" : ".tsl")));
        switch (c.command) {
        case Command::saveTsl:
        case Command::saveDmp:
            answerFile(file);
            QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
            break;
        case Command::write: {
            // A port that cannot be opened: the image is formed, then the link error is shown.
            ASSERT_TRUE(platform::reg::Registry::instance().setString(
                platform::reg::Hive::CurrentUser, "Software\\Brondal\\TarselSA\\Ports", "COM5", "/nonexistent/tty"));
            app->SetSerialPort(5);
            boxes->expect(Answer::Ok);
            QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
            break;
        }
        case Command::closeYes:
            boxes->expect(Answer::Yes);
            answerFile(file);
            frame->Action(tarselsa::ID_FILE_CLOSE)->trigger();
            break;
        }
        ASSERT_NE(field, nullptr);
        const QString shown = field->text();
        EXPECT_NE(shown, raw) << "not corrected";
        EXPECT_EQ(shown, QLatin1String(c.corrected));
        EXPECT_GT(boxes->beeps(), beeps);
        if (c.command == Command::saveTsl || c.command == Command::saveDmp) {
            EXPECT_EQ(QApplication::focusWidget(), field.data());
        }
        EXPECT_TRUE(fileAnswers.empty());

        if (c.command == Command::saveTsl || c.command == Command::closeYes) {
            QString expected = shown;
            EXPECT_EQ(valueIn(readFile(file), QLatin1String(c.key)), expected.remove(u' '));
        }
        // Shown again from the file or from the image: what the page showed.
        if (c.command == Command::saveDmp || c.command == Command::saveTsl) {
            chooseDevice(title);
            ASSERT_NE(app->OpenDocumentFile(file), nullptr);
        } else if (c.command == Command::write) {
            mainDoc()->UpdateAllViews();
        }
        if (c.command != Command::closeYes) {
            QLineEdit* again = fieldOf(control(), QLatin1String(c.key));
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->text(), shown);
        }
        app.reset();
        flushEvents();
        boxes->clear();
    }
}

// A field that refuses to be left stops the save: with its own message, or, when it gives none,
// with the general one. Nothing is formed and no file is written; the cursor stays in the field.
TEST_F(SaveThroughHost, AFieldThatRefusesToBeLeftStopsTheSave)
{
    for (const int how : {1, 2}) {
        SCOPED_TRACE(how);
        testDevice<void (*)()>("HostTestDevice_Reset")();
        testDevice<void (*)(int)>("HostTestDevice_SetRefuseLeaving")(how);
        TMainFrame_* frame = started(kTestDeviceTitle);
        ASSERT_NE(frame, nullptr);
        auto* field = control()->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        enter(field);
        QTest::keyClicks(field, QStringLiteral("no"));
        boxes->expect(Answer::Ok, how == 1 ? QStringLiteral("Поле не принято.") : tarselsa::text::FailedWithoutReason);
        const QString file = path(QStringLiteral("refused%1.dmp").arg(how));
        answerFile(file);
        QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);  // "Сохранить как..."
        EXPECT_EQ(boxes->boxes().size(), 1u);
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(std::string(testDevice<const char* (*)()>("HostTestDevice_Log")()).find("form"), std::string::npos);
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_TRUE(mainDoc()->GetPathName().isEmpty());
        testDevice<void (*)(int)>("HostTestDevice_SetRefuseLeaving")(0);
        app.reset();
        flushEvents();
        boxes->clear();
    }
}

// A save whose form view has no control to ask fails with the general message, not silently.
TEST_F(SaveThroughHost, ASaveWithoutAControlSaysWhyItFailed)
{
    started(kTestDeviceTitle);
    mainFrame()->GetFormView()->DestroyControl();
    for (const char* name : {"nocontrol.dmp", "nocontrol.tsl"}) {
        SCOPED_TRACE(name);
        boxes->expect(Answer::Ok, tarselsa::text::FailedWithoutReason);
        EXPECT_FALSE(mainDoc()->DoSave(path(QLatin1String(name))));
        EXPECT_FALSE(QFile::exists(path(QLatin1String(name))));
    }
    boxes->expect(Answer::Ok, tarselsa::text::FailedWithoutReason);
    EXPECT_FALSE(mainDoc()->WriteMemoryMap(1));
    EXPECT_EQ(boxes->boxes().size(), 3u);
}

// Notes holding "++" are saved as they stand, after a warning that they come back with a line
// break there; once per save, only for a .tsl, and never for notes without "++".
TEST_F(SaveThroughHost, NotesHoldingTheLineBreakMarkAreWarnedAboutOncePerSave)
{
    TMainFrame_* frame = started(kTestDeviceTitle);
    ASSERT_NE(frame, nullptr);
    TNotesView_* notes = frame->GetNotesView();
    notes->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(notes, QStringLiteral("C++ and a++b"));
    boxes->expect(Answer::Ok, tarselsa::text::NotesLineBreakMark);
    answerFile(path("notes.tsl"));
    QTest::keyClick(notes, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(boxes->boxes().size(), 1u);
    EXPECT_TRUE(readFile(path("notes.tsl")).contains("meNotes=C++ and a++b"));

    boxes->clear();
    boxes->expect(Answer::Ok, tarselsa::text::NotesNotSaved);
    EXPECT_TRUE(mainDoc()->DoSave(path("notes.dmp")));
    EXPECT_EQ(boxes->boxes().size(), 1u);

    boxes->clear();
    notes->setPlainText(QStringLiteral("C+ +"));
    EXPECT_TRUE(mainDoc()->DoSave(path("plain.tsl")));
    EXPECT_TRUE(boxes->boxes().empty());
}

namespace {

// What a new document of a device needs before a save can succeed (the GSM SIM blocks' factory
// image carries no number, access point or server).
const std::vector<std::pair<const char*, const char*>> kNeededEntries{
    {"PhoneNumber1", "89001234567"}, {"PhoneNumber12", "89001234567"}, {"GprsAPN", "internet"},
    {"GprsAPN2", "internet"},        {"GprsServerHost", "10.0.0.1"},   {"GprsServerHost2", "10.0.0.1"}};

// The edits of the control in a fixed order: page by page, in tab order (which page is in front
// does not change it).
QList<QLineEdit*> editsInOrder(QWidget* control)
{
    QList<QLineEdit*> edits;
    if (!control)
        return edits;
    for (auto* tabs : control->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            edits += tabs->widget(i)->findChildren<QLineEdit*>();
    return edits;
}

// Every edit of the control, reachable or not (every page shown once first, so all are made).
QList<QLineEdit*> everyEdit(QWidget* control)
{
    if (!control)
        return {};
    showEveryPage(control);
    return editsInOrder(control);
}

// An edit the installer can type into: enabled, writable and shown when its page is in front.
bool reachable(QLineEdit* edit)
{
    QWidget* page = edit;
    while (page->parentWidget() && !qobject_cast<QStackedWidget*>(page->parentWidget()))
        page = page->parentWidget();
    return edit->isEnabled() && !edit->isReadOnly() && edit->isVisibleTo(page);
}

// The texts of the reachable edits, by their place in everyEdit; read where they stand (no page is
// brought forward, so the field under edit keeps the cursor).
std::map<int, QString> pageOf(QWidget* control)
{
    std::map<int, QString> texts;
    const QList<QLineEdit*> edits = editsInOrder(control);
    for (int i = 0; i < edits.size(); ++i)
        if (reachable(edits[i]))
            texts[i] = edits[i]->text();
    return texts;
}

// A slice of a device's fields: the sweep of a whole device runs too long for one test. The
// reachable fields of the new document, in page order, are cut into `slices` runs of near equal
// length.
struct SweepSlice {
    const tarselsa::test::DeviceModule* device;
    int slice;  // from 1
    int slices;
};

void PrintTo(const SweepSlice& s, std::ostream* os)
{
    *os << s.device->module << " slice " << s.slice << " of " << s.slices;
}

// The slices of each device (one where none is named): a slice takes at most about ten seconds in
// the default build on an idle machine, about 25 on a loaded one.
std::vector<SweepSlice> sweepSlices()
{
    const std::map<std::string_view, int> slicesOf{
        {"Zelvar20Component", 10},    {"Zelvar15Component", 10},    {"Morlit2MComponent", 12},
        {"MorlitComponent", 7},       {"PindrelSAComponent", 5},    {"PindrelGsm30Component", 4},
        {"PindrelGsm20Component", 4}, {"PindrelGsm12Component", 2}, {"PindrelGsm11Component", 2},
        {"PindrelComponent", 2}};
    std::vector<SweepSlice> all;
    for (const auto& m : tarselsa::test::kDeviceModules) {
        const auto it = slicesOf.find(m.module);
        const int slices = it == slicesOf.end() ? 1 : it->second;
        for (int i = 1; i <= slices; ++i)
            all.push_back({&m, i, slices});
    }
    return all;
}

// How a run puts its text into the field: typed and left, pasted with Ctrl+V, through the context
// menu's paste or dropped (over the whole text) and left, or typed and not left before the save.
enum class Mode { typed, pasted, menuPasted, dropped, unleft };

struct SweepRun {
    Mode mode;
    QString text;
    // A mask edit's own value pasted in a near format shows that value; a paste holding a character
    // no position takes changes nothing.
    enum { any, showsOwn, unchanged } paste = any;
};

// The HEX digits of `text`, upper case.
QString hexDigitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit() || (c.toUpper() >= u'A' && c.toUpper() <= u'F'))
            digits += c.toUpper();
    return digits;
}

// HEX digits in pairs with blanks between, as the HEX edits show them.
QString inPairs(const QString& digits)
{
    QString text;
    for (int i = 0; i < digits.size(); i += 2)
        text += (i ? QStringLiteral(" ") : QString()) + digits.mid(i, 2);
    return text;
}

// A five-byte frequency code whose last byte is the sum of the other four.
QString withSumChecksum(const QString& digits)
{
    int sum = 0;
    for (int i = 0; i < 8; i += 2)
        sum += digits.mid(i, 2).toInt(nullptr, 16);
    return digits.left(8) + QStringLiteral("%1").arg(sum % 256, 2, 16, QLatin1Char('0')).toUpper();
}

// The runs of one field whose new document shows `own`: an empty text and a long number; the own
// value with a blank before, after and inside it, with a NUL inside, and with other separators (a
// mask edit shows such a paste as its own value, or refuses it whole); drops over the selected
// value, a line end alone and an empty clipboard; for
// HEX codes, all zeros and all F with and without a valid checksum and codes off the steps of the
// numeric entry; for free text, blanks only and the own value with a control character after it.
std::vector<SweepRun> runsFor(QLineEdit* field, const QString& own)
{
    const QString longNumber = QStringLiteral("99999999999");
    std::vector<SweepRun> runs{{Mode::typed, QString()},
                               {Mode::typed, longNumber},
                               {Mode::pasted, longNumber},
                               {Mode::unleft, QString()},
                               {Mode::unleft, longNumber}};
    const bool masked = qobject_cast<NewMaskEdit*>(field) != nullptr;
    const auto nearFormat = [&](const QString& text) {
        runs.push_back({Mode::pasted, text, masked ? SweepRun::showsOwn : SweepRun::any});
    };
    const int middle = std::max(1, static_cast<int>(own.size()) / 2);
    for (const QString& text : {u' ' + own, own + u' ', QString(own).insert(middle, u' ')}) {
        runs.push_back({Mode::typed, text});
        nearFormat(text);
    }
    // The other ways in: a long number, and the own value in a near format.
    for (const Mode way : {Mode::menuPasted, Mode::dropped}) {
        runs.push_back({way, longNumber});
        runs.push_back({way, QString(own).insert(middle, u' '), masked ? SweepRun::showsOwn : SweepRun::any});
    }
    runs.push_back({Mode::pasted, QString(own).insert(middle, QChar(0)), masked ? SweepRun::unchanged : SweepRun::any});
    // Drops over the selected value: the own value with a spreadsheet cell's line end, a short
    // number, and a line end alone; a paste of a line end alone and of an empty clipboard.
    runs.push_back({Mode::dropped, own + QStringLiteral("\r\n"), masked ? SweepRun::showsOwn : SweepRun::any});
    runs.push_back({Mode::dropped, QStringLiteral("12")});
    for (const Mode way : {Mode::dropped, Mode::pasted})
        runs.push_back({way, QStringLiteral("\n"), SweepRun::unchanged});
    runs.push_back({Mode::pasted, QString(), SweepRun::unchanged});
    for (const auto& [from, to] : {std::pair{u' ', u':'}, {u' ', u'-'}, {u',', u'.'}})
        if (own.contains(QChar(from)))
            nearFormat(QString(own).replace(QChar(from), QChar(to)));
    if (auto* hex = qobject_cast<THEXValueEdit_*>(field)) {
        const int digits = hex->digits();
        QStringList codes{QString(digits, u'0'), QString(digits, u'F')};
        const QString ownDigits = hexDigitsOf(own);
        if (digits == 10) {
            // The synthesizer's code: the sum of four bytes, then the divider of the own code plus one.
            codes << withSumChecksum(QString(digits, u'F')) << QStringLiteral("0000000001");
            if (ownDigits.size() == 10) {
                const int n = ownDigits.mid(4, 4).toInt(nullptr, 16) + 4;
                codes << withSumChecksum(ownDigits.left(4) +
                                         QStringLiteral("%1").arg(n, 4, 16, QLatin1Char('0')).toUpper());
            }
        } else if (digits == 12) {
            // Both frequencies of one code; the first decodes to 135 053 125 Hz.
            codes << QStringLiteral("12462510D430");
        } else if (ownDigits.size() == digits) {
            // The own code with its last digit one up.
            const int last = QString(ownDigits.back()).toInt(nullptr, 16);
            codes << ownDigits.left(digits - 1) + QString::number((last + 1) % 16, 16).toUpper();
        }
        for (const QString& code : codes) {
            runs.push_back({Mode::typed, code});
            runs.push_back({Mode::pasted, inPairs(code)});
        }
    } else if (!qobject_cast<NewMaskEdit*>(field) && !qobject_cast<platform::ui::DigitEdit*>(field)) {
        runs.push_back({Mode::typed, QStringLiteral("   ")});
        // A control character, as an image may hold one: written and read back as it is.
        runs.push_back({Mode::pasted, own + QChar(1)});
    }
    return runs;
}

// The text without the white space at its end.
QString withoutSpaceAtEnd(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

using tarselsa::test::printable;

// The lines of a .tsl file, sorted: its keys and values whatever their order.
QByteArrayList sortedLines(const QByteArray& file)
{
    QByteArrayList lines = file.split('\n');
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Where two files differ: the offsets and bytes of an image, the lines only one parameter set has.
std::string differenceOf(const QByteArray& before, const QByteArray& after, bool image)
{
    std::string text;
    if (image) {
        const auto at = [](const QByteArray& bytes, int i) { return i < bytes.size() ? bytes[i] : '\0'; };
        for (int i = 0; i < std::max(before.size(), after.size()); ++i)
            if (at(before, i) != at(after, i))
                text += QStringLiteral(" %1: %2->%3")
                            .arg(i)
                            .arg(static_cast<quint8>(at(before, i)), 2, 16, QLatin1Char('0'))
                            .arg(static_cast<quint8>(at(after, i)), 2, 16, QLatin1Char('0'))
                            .toStdString();
        return text;
    }
    const QByteArrayList a = sortedLines(before), b = sortedLines(after);
    for (const QByteArray& line : a)
        if (!b.contains(line))
            text += " -" + line.toStdString();
    for (const QByteArray& line : b)
        if (!a.contains(line))
            text += " +" + line.toStdString();
    return text;
}

// The frequency group of a HEX edit, or null.
TFrequencyEdit_* frequencyGroupOf(QLineEdit* edit)
{
    for (QWidget* w = edit ? edit->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* group = qobject_cast<TFrequencyEdit_*>(w))
            return group->HEXCodeEdit() == edit ? group : nullptr;
    return nullptr;
}

class FieldSweep : public SaveThroughHost, public testing::WithParamInterface<SweepSlice> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(All, FieldSweep, testing::ValuesIn(sweepSlices()),
                         [](const testing::TestParamInfo<SweepSlice>& info) {
                             return std::string(info.param.device->module) + "_" + std::to_string(info.param.slice) +
                                    "of" + std::to_string(info.param.slices);
                         });

// Every field the installer can type into (a HEX code after its group is switched to HEX entry),
// with the runs of runsFor, typed and left, pasted and left, or typed and saved with the cursor
// still in it: each save to a .tsl and to a .dmp either is refused with a message or, opened again,
// shows exactly what the page showed; the document opened again and saved again with nothing edited
// gives the same bytes, or the same keys and values.
TEST_P(FieldSweep, EveryFieldSavesAsThePageShowsItOrIsRefusedWithAMessage)
{
    const SweepSlice& slice = GetParam();
    const char* module = slice.device->module;
    if (QLatin1String(module) != QLatin1String("BlankUnitComponent") && !built(module))
        GTEST_SKIP() << module << " is not built";
    const QString title = QString::fromUtf8(slice.device->title);
    // One time of day for every save: a save records it (the .tsl's date, a Zelvar image's log).
    platform::setLocalDateTimeForTests([] { return platform::LocalDateTime{2026, 12, 14, 10, 5, 0}; });
    const auto realClock = qScopeGuard([] { platform::setLocalDateTimeForTests({}); });
    TMainFrame_* frame = started(title);
    ASSERT_NE(frame, nullptr);
    for (const auto& [key, value] : kNeededEntries)
        mainDoc()->GetParamVault()->put_ParameterValue(platform::com::BStr::fromUtf8(key),
                                                       platform::com::BStr::fromUtf8(value));
    mainDoc()->UpdateAllViews();
    platform::ui::MessageBoxRecorder any{[](const QString&) {}};
    // Each field starts from the new document, whatever the runs before it left.
    const QByteArray newImage(reinterpret_cast<const char*>(mainDoc()->GetImage().GetBytes()),
                              mainDoc()->GetImage().GetSize());
    const auto startAgain = [&] {
        TTarselSADoc_* doc = mainDoc();
        doc->ReleaseViewBindings();
        std::copy(newImage.begin(), newImage.end(), doc->GetImage().GetBytes());
        doc->GetParamVault()->Clear();
        for (const auto& [key, value] : kNeededEntries)
            doc->GetParamVault()->put_ParameterValue(platform::com::BStr::fromUtf8(key),
                                                     platform::com::BStr::fromUtf8(value));
        doc->UpdateAllViews();
        doc->SetModifiedFlag(false);
    };
    // A field that is not reachable as the new document stands: a HEX code in numeric entry, made
    // reachable by a click on its group's check box.
    const auto reach = [&](int index) {
        QLineEdit* field = everyEdit(control()).value(index);
        if (field && !reachable(field)) {
            if (TFrequencyEdit_* group = frequencyGroupOf(field); group && group->isEnabled()) {
                QCheckBox* box = group->HEXCodeEditingCheckBox();
                bringForward(box);
                flushEvents();
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
            }
        }
        return field && reachable(field);
    };

    showEveryPage(control());
    // The reachable fields and the HEX codes of the enabled frequency groups; this slice's part.
    std::map<int, QString> initial = pageOf(control());
    {
        const QList<QLineEdit*> edits = editsInOrder(control());
        for (int i = 0; i < edits.size(); ++i)
            if (TFrequencyEdit_* group = frequencyGroupOf(edits[i]); group && group->isEnabled())
                initial[i] = edits[i]->text();
    }
    const int fields = static_cast<int>(initial.size());
    {
        auto first = std::next(initial.begin(), fields * (slice.slice - 1) / slice.slices);
        auto last = std::next(initial.begin(), fields * slice.slice / slice.slices);
        initial.erase(last, initial.end());
        initial.erase(initial.begin(), first);
    }
    int runs = 0, saves = 0, refused = 0, same = 0, pageDiffers = 0, savedAgain = 0, sameAgain = 0;
    int refusedWithABeep = 0;
    std::map<Mode, int> runsBy;
    for (const auto& [index, own] : initial) {
        startAgain();
        for (const SweepRun& run : runsFor(everyEdit(control()).value(index), own)) {
            if (!reach(index)) {
                startAgain();  // a run before switched it off (two equal frequencies are one)
                ASSERT_TRUE(reach(index)) << "field " << index << " cannot be reached";
            }
            ++runs;
            ++runsBy[run.mode];
            const bool pasting = run.mode == Mode::pasted || run.mode == Mode::menuPasted || run.mode == Mode::dropped;
            const bool masked = qobject_cast<NewMaskEdit*>(everyEdit(control()).value(index)) != nullptr;
            for (const char* form : {".tsl", ".dmp"}) {
                // A paste into a mask edit starts from the new document: one that leaves the text
                // as it was is then refused, unless it is the field's own value.
                if (pasting && masked)
                    startAgain();
                QLineEdit* field = everyEdit(control()).value(index);
                ASSERT_NE(field, nullptr);
                SCOPED_TRACE(QStringLiteral("field %1 (%2 %3) mode %4 input \"%5\" %6")
                                 .arg(index)
                                 .arg(QLatin1String(field->metaObject()->className()), field->objectName())
                                 .arg(static_cast<int>(run.mode))
                                 .arg(printable(run.text), QLatin1String(form))
                                 .toStdString());
                if (!reach(index))
                    break;  // the .tsl run switched it off (two equal frequencies are one)
                bringForward(field);
                flushEvents();
                field->setFocus(Qt::MouseFocusReason);
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                if (pasting) {
                    const QString before = field->text();
                    const int beeps = any.beeps();
                    QGuiApplication::clipboard()->setText(run.text);
                    if (run.mode == Mode::pasted)
                        QTest::keySequence(field, QKeySequence::Paste);
                    else if (run.mode == Mode::menuPasted)
                        ASSERT_TRUE(tarselsa::test::pasteThroughContextMenu(field));
                    else
                        tarselsa::test::dropText(field, run.text, QPoint(3, field->height() / 2));
                    const bool beeped = any.beeps() > beeps;
                    if (run.paste == SweepRun::showsOwn) {
                        EXPECT_EQ(field->text(), own) << "a near format landed in other positions";
                    } else if (run.paste == SweepRun::unchanged) {
                        EXPECT_EQ(field->text(), before) << "a refused paste changed the field";
                    }
                    // Over the whole value: the pasted value (without the white space at its end; a
                    // mask edit shows it in its own format) or a refusal with a beep; nothing to
                    // paste is no refusal.
                    const QString value = withoutSpaceAtEnd(run.text);
                    if (run.text.isEmpty()) {
                        EXPECT_FALSE(beeped) << "an empty clipboard beeped";
                    } else if (field->text() == before && run.paste != SweepRun::showsOwn && value != before) {
                        EXPECT_TRUE(beeped) << "refused without a beep";
                        refusedWithABeep += beeped ? 1 : 0;
                    }
                    if (!masked) {
                        EXPECT_TRUE(field->text() == before || field->text() == value)
                            << "the paste gave neither its value nor the old one: \""
                            << printable(field->text()).toStdString() << "\"";
                    }
                } else if (run.text.isEmpty()) {
                    QTest::keyClick(field, Qt::Key_Delete);
                } else {
                    QTest::keyClicks(field, run.text);
                }
                if (run.mode != Mode::unleft)
                    QTest::mouseClick(frame->GetNotesView()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));

                const QString file = path(QStringLiteral("sweep%1").arg(QLatin1String(form)));
                const std::size_t boxesBefore = any.boxes().size();
                ++saves;
                if (!mainDoc()->DoSave(file)) {
                    EXPECT_GT(any.boxes().size(), boxesBefore) << "refused without a message";
                    ++refused;
                    // The document as last loaded or formed, for the next run.
                    mainDoc()->UpdateAllViews();
                    continue;
                }
                const std::map<int, QString> shown = pageOf(control());
                chooseDevice(title);
                ASSERT_NE(app->OpenDocumentFile(file), nullptr);
                ASSERT_EQ(dialogs->pendingSteps(), 0u) << "not opened again";
                ASSERT_EQ(mainFrame(), frame);
                showEveryPage(control());
                // Every edit again, reachable or not: two equal frequencies come back as one,
                // the second group following the first, with the same text.
                const QList<QLineEdit*> edits = editsInOrder(control());
                const auto textAt = [&edits](int i) { return i < edits.size() ? edits[i]->text() : QString(); };
                // The field saved comes back as it was shown.
                ASSERT_TRUE(shown.count(index)) << "the field was not reachable when saved";
                EXPECT_EQ(printable(textAt(index)).toStdString(), printable(shown.at(index)).toStdString());
                if (textAt(index) == shown.at(index))
                    ++same;
                // Elsewhere on the page: counted and shown, the faults of other fields.
                bool differs = false;
                for (const auto& [i, t] : shown) {
                    if (textAt(i) != t) {
                        differs = true;
                        std::printf("[ page     ] field %d \"%s\" came back as \"%s\"\n", i, qPrintable(printable(t)),
                                    qPrintable(printable(textAt(i))));
                    }
                }
                pageDiffers += differs ? 1 : 0;
                // Opened and saved again with nothing edited: the same bytes, or keys and values.
                const QString again = path(QStringLiteral("again%1").arg(QLatin1String(form)));
                ++savedAgain;
                const std::size_t boxesAgain = any.boxes().size();
                if (!mainDoc()->DoSave(again)) {
                    ADD_FAILURE() << "the document opened again cannot be saved again: "
                                  << (any.boxes().size() > boxesAgain ? any.boxes().back().text.toStdString()
                                                                       : std::string("no message"));
                    mainDoc()->UpdateAllViews();
                    continue;
                }
                const QByteArray before = readFile(file);
                const QByteArray after = readFile(again);
                const bool equal = QString::fromLatin1(form) == QLatin1String(".dmp")
                                       ? before == after
                                       : sortedLines(before) == sortedLines(after);
                EXPECT_TRUE(equal) << "saved again with nothing edited, the " << form << " changes:"
                                   << differenceOf(before, after, QString::fromLatin1(form) == QLatin1String(".dmp"));
                sameAgain += equal ? 1 : 0;
            }
        }
    }
    std::printf("[ sweep    ] %s slice %d of %d: %d of %d fields, %d runs (typed %d, Ctrl+V %d, context menu %d, "
                "dropped %d, not left %d), %d pastes refused with a beep, %d saves: %d refused with a message, %d "
                "came back as shown (another field of the page differed after %d); %d saved again unedited, %d of "
                "them the same\n",
                module, slice.slice, slice.slices, static_cast<int>(initial.size()), fields, runs, runsBy[Mode::typed],
                runsBy[Mode::pasted], runsBy[Mode::menuPasted], runsBy[Mode::dropped], runsBy[Mode::unleft],
                refusedWithABeep, saves, refused, same, pageDiffers, savedAgain, sameAgain);
}
