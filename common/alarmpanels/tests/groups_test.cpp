// The object number, the central-station format codes and the three groups of the device pages.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include <QApplication>
#include <QTest>

#include "common/alarmpanels/csformat.h"
#include "common/alarmpanels/groups.h"
#include "common/alarmpanels/objectnumber.h"
#include "platform/ui/help.h"
#include "platform/ui/messageboxrecorder.h"
#include "support.h"
#include "platform/ui/render.h"
#include "tests/support/fakeparamvault.h"
#include "tests/support/testsupport.h"

using namespace platform::com;
using platform::ui::Answer;
using Error = IHEXCode_::THEXCodeConversionError_;

namespace {

// Every error box the groups raise holds one of these two headers followed by the specific
// message, so each expected text here is header plus message.
const QString kReadHeader = QStringLiteral("Ошибка считывания карты памяти:\n");
const QString kFormHeader = QStringLiteral("Ошибка формирования карты памяти:\n");
const QString kFormatMessage = QStringLiteral("Формат станции должен быть числом из диапазона 1792-2048.");
const QString kNotBound = QStringLiteral("Параметры группы не связаны с картой памяти.");

// Every out-of-range value in the constructor throws with the range message. Correct clamps into
// 1..8150 instead: 9000 gives 8150, and 0 and -7 give 1.
TEST(ObjectNumber, RangeOneTo8150)
{
    for (const long n : {0L, 8151L, -1L, 70000L}) {
        try {
            TObjectNumber_ number(n);
            ADD_FAILURE() << n << " accepted";
        } catch (const TInvalidValueException_& e) {
            EXPECT_EQ(e.Message(), "Номер объекта должен принадлежать диапазону 1-8150!") << n;
        }
    }
    TObjectNumber_ number;
    EXPECT_EQ(std::uint16_t{number}, 1);
    number = 8150;
    EXPECT_THROW(number = 8151, TInvalidValueException_);
    EXPECT_EQ(std::uint16_t{number}, 8150) << "a refused number leaves the value";
    EXPECT_EQ(TObjectNumber_::Correct(9000), 8150);
    EXPECT_EQ(TObjectNumber_::Correct(0), 1);
    EXPECT_EQ(TObjectNumber_::Correct(-7), 1);
    EXPECT_EQ(TObjectNumber_::Correct(4000), 4000);
}

// bytes[0] is the format's low byte, bytes[1] below bit 7 holds its high byte, and bit 7 flags
// fvNewZMF: {0x00, 0x87} gives 0x0700 = 1792 with the flag set.
TEST(CSFormatHEXCode, FormatAndEventCodeFormatShareTwoBytes)
{
    using Bytes = std::array<std::uint8_t, 2>;
    Bytes bytes{0x00, 0x87};
    TCSFormatAndZMFVersionHEXCode_ code(bytes.data());
    EXPECT_EQ(code.GetCSFormat(), 1792);
    EXPECT_EQ(code.GetZMFVersion(), fvNewZMF);

    // A refused format must leave both bytes as they were.
    struct SetCase {
        Bytes before;
        long format;
        std::optional<QString> error;
        Bytes after;
    };
    const std::vector<SetCase> sets{
        {{0x00, 0x80}, 2048, std::nullopt, {0x00, 0x88}},
        {{0xFF, 0x7F}, 1792, std::nullopt, {0x00, 0x07}},
        {{0x12, 0x85}, 1791, kFormatMessage, {0x12, 0x85}},
        {{0x12, 0x05}, 2049, kFormatMessage, {0x12, 0x05}},
        {{0x12, 0x05}, 67328, kFormatMessage, {0x12, 0x05}},  // 1792 + 65536 does not wrap
    };
    // SetCSFormat keeps bit 7 and rewrites the rest of bytes[1]. 2048 = 0x0800 on {0x00, 0x80}
    // gives {0x00, 0x88}, and 1792 on {0xFF, 0x7F} clears the stray bits to {0x00, 0x07}.
    for (const SetCase& c : sets) {
        SCOPED_TRACE(c.format);
        bytes = c.before;
        EXPECT_EQ(aptest::conversionErrorOf([&] { code.SetCSFormat(c.format); }), c.error);
        EXPECT_EQ(bytes, c.after);
    }
    // Reading validates too: these words decode to 0, 0x06FF = 1791 and 0x0801 = 2049, all outside
    // 1792..2048.
    for (const Bytes& word : {Bytes{0x00, 0x00}, Bytes{0xFF, 0x06}, Bytes{0x01, 0x88}}) {
        bytes = word;
        EXPECT_EQ(aptest::conversionErrorOf([&] { code.GetCSFormat(); }), kFormatMessage);
    }
    // SetZMFVersion touches only bit 7: fvNewZMF sets it, fvZMF clears it, and any other value is
    // ignored. The format bits stay, so 0x0800 still reads as 2048.
    bytes = {0x00, 0x08};
    code.SetZMFVersion(fvNewZMF);
    EXPECT_EQ(bytes, (Bytes{0x00, 0x88}));
    code.SetZMFVersion(5);
    EXPECT_EQ(bytes, (Bytes{0x00, 0x88})) << "another value changes nothing";
    code.SetZMFVersion(fvZMF);
    EXPECT_EQ(bytes, (Bytes{0x00, 0x08}));
    EXPECT_EQ(code.GetCSFormat(), 2048);

    // The whole-word form, read as a signed number.
    const QString wordMessage = QStringLiteral("Формат станции должен быть числом из диапазона 1792-2048!!!");
    // This code has no flag bit and reads both bytes as one little-endian word, so {0x04, 0x07} is
    // 0x0704 = 1796.
    TCSFormatHEXCode_ word(bytes.data());
    bytes = {0x04, 0x07};
    EXPECT_EQ(word.GetCSFormat(), 1796);
    // 0xF800 is negative as a signed word, so it is refused.
    bytes = {0x00, 0xF8};
    EXPECT_EQ(aptest::conversionErrorOf([&] { word.GetCSFormat(); }), wordMessage);
    EXPECT_EQ(aptest::conversionErrorOf([&] { word.SetCSFormat(2049); }), wordMessage);
    EXPECT_EQ(bytes, (Bytes{0x00, 0xF8}));
    // The whole word is written, so the high byte becomes 0x08 with nothing kept from the old
    // 0xF8.
    word.SetCSFormat(2048);
    EXPECT_EQ(bytes, (Bytes{0x00, 0x08}));
    EXPECT_EQ(TCSFormatHEXCode_::CSFormatLoByte2ZMFVersion(0x04), fvNewZMF);
    EXPECT_EQ(TCSFormatHEXCode_::CSFormatLoByte2ZMFVersion(0xFB), fvZMF);

    // Out-of-range formats are not clamped but reset to the lower bound, so 2049 also becomes
    // 1792.
    EXPECT_EQ(TCSFormatEdit_::CorrectCSFormat(1791), 1792);
    EXPECT_EQ(TCSFormatEdit_::CorrectCSFormat(2049), 1792);
    EXPECT_EQ(TCSFormatEdit_::CorrectCSFormat(2000), 2000);
}

// Counts modification notices and records which event-code format was last made the device
// default, with -1 meaning none yet. The restore calls do nothing.
class Observer : public IModificationObserver_, public IOldNewZMFSupportingDevice_ {
public:
    void NotifyModification() override { ++modifications; }
    void SetZMFFormatAsDefault() override { format = fvZMF; }
    void SetNewZMFFormatAsDefault() override { format = fvNewZMF; }
    void RestoreDefaultZMFEventCodes() override {}
    void RestoreDefaultNewZMFEventCodes() override {}
    int modifications = 0;
    int format = -1;
};

// An auto-test interval stored as one byte of 15-minute steps; 0 reads as 1 minute.
class QuarterHourAutoTest : public IAutoTestIntervalHEXCode_, public THEXCodeBase_ {
public:
    explicit QuarterHourAutoTest(std::uint8_t* byte) : THEXCodeBase_(byte) {}
    // A stored 4 reads as 60 minutes. 0xFF throws, which gives the group a read error to report.
    long GetAutoTestInterval() const override
    {
        if (*GetHEXCodeBytes() == 0xFF)
            throw Error(QStringLiteral("bad interval byte"));
        return *GetHEXCodeBytes() == 0 ? 1 : *GetHEXCodeBytes() * 15L;
    }
    // Minutes are divided by 15 with truncation, so 100 stores 6 and reads back as 90. More than
    // 254 * 15 = 3810 throws before the byte changes.
    void SetAutoTestInterval(long minutes, QWidget*) override
    {
        if (minutes > 254 * 15)
            throw Error(QStringLiteral("interval too long"));
        *GetHEXCodeBytes() = static_cast<std::uint8_t>(minutes / 15);
    }
};

// The auto-test correction handed to the traffic group.
long correctAutoTest(long minutes)
{
    return std::clamp(minutes, 1L, 9999L);
}

// Members are built in declaration order, so the application exists before the page widget. The
// recorder's callback makes whatever it reports a test failure.
class Groups : public testing::Test {
protected:
    QApplication& app = tarselsa::test::application();  // before any widget
    platform::ui::MessageBoxRecorder boxes{[](const QString& what) { ADD_FAILURE() << what.toStdString(); }};
    Observer observer;
    QWidget page;
    // Zeroed bytes the groups read and write through their codes; each test uses its own slots.
    std::array<std::uint8_t, 8> image{};
};

TEST_F(Groups, CentralStationGroupShowsAndFormsTheFormatWord)
{
    // The same observer takes the modification notices and the default event-code format switches.
    TCSPropertiesEdit_ group(observer, observer);
    ASSERT_TRUE(group.Create(QPoint(10, 172), &page, 3));
    EXPECT_EQ(group.geometry(), QRect(10, 172, 294, 75));
    EXPECT_EQ(group.title(), "Центральная станция:");
    EXPECT_EQ(group.FormatEdit().geometry(), QRect(215, 13, 38, 23));
    EXPECT_EQ(group.FormatEdit().text(), "1792");
    EXPECT_EQ(group.ZMFVersionCombo().geometry().topLeft(), QPoint(215, 46));

    // Used before its code is bound: a message, false, nothing touched.
    boxes.expect(Answer::Ok, kReadHeader + kNotBound);
    EXPECT_FALSE(group.RepresentMemoryMap());
    boxes.expect(Answer::Ok, kFormHeader + kNotBound);
    EXPECT_FALSE(group.FormMemoryMap());

    // {0x00, 0x87} holds format 1792 with the new-format flag set.
    image[0] = 0x00;
    image[1] = 0x87;
    group.SetHEXCode(new TCSFormatAndZMFVersionHEXCode_(image.data()));
    EXPECT_TRUE(group.RepresentMemoryMap());
    EXPECT_EQ(group.FormatEdit().text(), "1792");
    EXPECT_EQ(group.GetZMFVersion(), fvNewZMF);
    EXPECT_EQ(observer.format, -1) << "showing the image does not switch the control's format";

    // 2047 = 0x07FF, so the edit's low byte is already 0xFF before anything is formed.
    group.FormatEdit().setText(QStringLiteral("2047"));
    EXPECT_EQ(group.GetCSFormatLoByte(), 0xFF);
    // With fvZMF picked, forming writes the high byte 7 with bit 7 clear.
    group.ZMFVersionCombo().SetZMFVersion(fvZMF);
    EXPECT_TRUE(group.FormMemoryMap());
    EXPECT_EQ(image[0], 0xFF);
    EXPECT_EQ(image[1], 0x07);

    group.FormatEdit().setText(QStringLiteral("99"));  // as a parameter set might leave it
    boxes.expect(Answer::Ok, kFormHeader + kFormatMessage);
    EXPECT_FALSE(group.FormMemoryMap());
    EXPECT_EQ(image[0], 0xFF) << "a refused format leaves the bytes";

    // {0x00, 0x80} decodes to format 0, which is refused under the read header.
    image[0] = 0x00;
    image[1] = 0x80;
    boxes.expect(Answer::Ok, kReadHeader + kFormatMessage);
    EXPECT_FALSE(group.RepresentMemoryMap());
    EXPECT_EQ(group.GetZMFVersion(), fvNewZMF) << "the event-code format is read on its own";

    TCSFormatAndZMFVersionHEXCode_* same = new TCSFormatAndZMFVersionHEXCode_(image.data() + 2);
    group.SetHEXCode(same);
    group.SetHEXCode(same);  // the same code again stays alive
    // 0x0710 = 1808 with bit 7 clear, so the group then saves "1808" and "ZMF".
    image[2] = 0x10;
    image[3] = 0x07;
    EXPECT_TRUE(group.RepresentMemoryMap());
    EXPECT_EQ(group.FormatEdit().GetValue(), 0x710);

    auto vault = makeComObject<tarselsa::test::FakeParamVault>();
    EXPECT_TRUE(group.SaveToParamVault(vault.get()));
    EXPECT_EQ(vault->values["CentralStationFormat"], "1808");
    EXPECT_EQ(vault->values["ZMFVersion"], "ZMF");
    // 5000 resets to 1792, as in CorrectCSFormat, with one beep instead of a box.
    vault->values = {{"CentralStationFormat", "5000"}, {"ZMFVersion", "NewZMF"}};
    boxes.clear();
    EXPECT_TRUE(group.LoadFromParamVault(vault.get()));
    EXPECT_EQ(group.FormatEdit().text(), "1792") << "corrected with a beep";
    EXPECT_EQ(boxes.beeps(), 1);
    EXPECT_EQ(group.GetZMFVersion(), fvNewZMF);

    observer.modifications = 0;
    group.FormatEdit().setFocus();
    QTest::keyClick(&group.FormatEdit(), Qt::Key_Backspace);
    EXPECT_EQ(observer.modifications, 1) << "an edit's change reaches the control";
    // The pick raises a question box, answered No here. It still counts as one modification and
    // makes fvZMF the device default.
    boxes.expect(Answer::No);
    QTest::keyClick(&group.ZMFVersionCombo(), Qt::Key_Up);
    EXPECT_EQ(observer.modifications, 2) << "a pick is reported once";
    EXPECT_EQ(observer.format, fvZMF);

    group.FormatEdit().SetValue(1792);
    EXPECT_TRUE(platform::ui::renderToTestOutput(&group, QStringLiteral("alarmpanels-cs-properties.png")));
}

TEST_F(Groups, GeneralParametersGroupWritesOnlyTheBlockingCriterion)
{
    TObjectDevicePropertiesEdit_ group(observer, observer);
    ASSERT_TRUE(group.Create(QPoint(10, 10), &page, 1));
    EXPECT_EQ(group.geometry(), QRect(10, 10, 294, 75));
    EXPECT_EQ(group.title(), "Общие параметры:");
    EXPECT_EQ(group.ObjectNumberEdit().geometry(), QRect(249, 13, 38, 23));
    EXPECT_EQ(group.BlockingCriterionEdit().geometry(), QRect(249, 46, 38, 23));

    boxes.expect(Answer::Ok, kFormHeader + kNotBound);
    EXPECT_FALSE(group.FormMemoryMap());

    // This group is bound to one byte, the blocking criterion, by plain pointer.
    group.SetHEXCode(&image[4]);
    image[4] = 0;
    EXPECT_TRUE(group.RepresentMemoryMap());
    EXPECT_EQ(group.BlockingCriterionEdit().text(), "1") << "0 shows as 1";
    group.BlockingCriterionEdit().setText(QStringLiteral("200"));
    EXPECT_TRUE(group.FormMemoryMap());
    EXPECT_EQ(image[4], 200);

    // Each text fails the 1..255 check, the non-number "x" included, with the same message.
    for (const char* bad : {"0", "256", "-3", "x"}) {
        SCOPED_TRACE(bad);
        group.BlockingCriterionEdit().setText(QString::fromLatin1(bad));
        boxes.expect(Answer::Ok, kFormHeader + QStringLiteral("Критерий блокировки должен принадлежать диапазону 1-255!!!"));
        EXPECT_FALSE(group.FormMemoryMap());
        EXPECT_EQ(image[4], 200);
    }

    group.SetObjectNumber(4321);
    EXPECT_EQ(group.ObjectNumberEdit().text(), "4321");
    EXPECT_EQ(group.GetObjectNumber(), 4321);
    auto vault = makeComObject<tarselsa::test::FakeParamVault>();
    // Out-of-range stored values are clamped with one beep each: 9000 to 8150 and 300 to 255.
    vault->values = {{"ceObject", "9000"}, {"ceBlocking", "300"}};
    boxes.clear();
    EXPECT_TRUE(group.LoadFromParamVault(vault.get()));
    EXPECT_EQ(group.GetObjectNumber(), 8150);
    EXPECT_EQ(group.BlockingCriterionEdit().text(), "255");
    EXPECT_EQ(boxes.beeps(), 2);
    vault->values.clear();
    EXPECT_TRUE(group.SaveToParamVault(vault.get()));
    EXPECT_EQ(vault->values, (std::map<QString, QString>{{"ceObject", "8150"}, {"ceBlocking", "255"}}));

    // What's This on the group opens context 202; F1 in the two edits opens 203 and 205, in that
    // order.
    platform::ui::HelpRecorder help;
    QEvent whatsThis(QEvent::WhatsThis);
    QApplication::sendEvent(&group, &whatsThis);
    QTest::keyClick(&group.ObjectNumberEdit(), Qt::Key_F1);
    QTest::keyClick(&group.BlockingCriterionEdit(), Qt::Key_F1);
    EXPECT_EQ(help.contexts(), (std::vector<int>{202, 203, 205}));

    group.SetObjectNumber(1234);
    group.BlockingCriterionEdit().SetValue(3);
    EXPECT_TRUE(platform::ui::renderToTestOutput(&group, QStringLiteral("alarmpanels-object-properties.png")));
}

TEST_F(Groups, TrafficGroupChecksEveryCountBeforeWritingAny)
{
    TTrafficEdit_ group(NParameterKeys_::FramesNumber, NParameterKeys_::PackagesNumber,
                        NParameterKeys_::PackagesInterval, NParameterKeys_::AutoTestInterval, &correctAutoTest,
                        observer);
    ASSERT_TRUE(group.Create(QPoint(10, 91), &page, 2));
    EXPECT_EQ(group.geometry(), QRect(10, 91, 294, 140));
    EXPECT_EQ(group.title(), "Параметры трафика:");
    EXPECT_EQ(group.AutoTestEdit().geometry(), QRect(249, 111, 38, 23));
    EXPECT_EQ(group.AutoTestEdit().text(), "1");

    boxes.expect(Answer::Ok, kReadHeader + kNotBound);
    EXPECT_FALSE(group.RepresentMemoryMap());

    // Frames 3, packages 0, interval 10 and auto-test byte 4, which at 15 minutes a step shows 60.
    image = {3, 0, 10, 4, 0, 0, 0, 0};
    group.SetHEXCodes(&image[0], &image[1], &image[2], new QuarterHourAutoTest(&image[3]));
    EXPECT_TRUE(group.RepresentMemoryMap());
    EXPECT_EQ(group.FramesEdit().text(), "3");
    EXPECT_EQ(group.PackagesEdit().text(), "1") << "0 shows as 1";
    EXPECT_EQ(group.IntervalEdit().text(), "10");
    EXPECT_EQ(group.AutoTestEdit().text(), "60");

    // Each case pairs bad counts with a valid auto-test of 300, so the refusal comes from the
    // counts.
    struct Case {
        const char* frames;
        const char* packages;
        const char* interval;
        QString message;
    };
    const std::vector<Case> refused{
        {"0", "5", "5", QStringLiteral("Количество кадров должно принадлежать диапазону 1-255.")},
        {"0", "0", "0", QStringLiteral("Количество кадров должно принадлежать диапазону 1-255.")},
        {"5", "256", "5", QStringLiteral("Количество посылок должно принадлежать диапазону 1-255.")},
        {"5", "5", "0", QStringLiteral("Интервал между посылками должен принадлежать диапазону 1-255.")},
        {"5", "5", "-1", QStringLiteral("Интервал между посылками должен принадлежать диапазону 1-255.")},
    };
    // All counts are checked before any byte is written. In the all-zero case frames is reported
    // first, and the image must stay identical.
    const auto before = image;
    for (const Case& c : refused) {
        SCOPED_TRACE(c.message.toStdString());
        group.FramesEdit().setText(QString::fromLatin1(c.frames));
        group.PackagesEdit().setText(QString::fromLatin1(c.packages));
        group.IntervalEdit().setText(QString::fromLatin1(c.interval));
        group.AutoTestEdit().setText(QStringLiteral("300"));
        boxes.expect(Answer::Ok, kFormHeader + c.message);
        EXPECT_FALSE(group.FormMemoryMap());
        EXPECT_EQ(image, before) << "none of the bytes is written";
    }

    // 100 minutes stores byte 6 (100 / 15, truncated), and forming refreshes the edit to 6 * 15 =
    // 90.
    group.FramesEdit().setText(QStringLiteral("7"));
    group.PackagesEdit().setText(QStringLiteral("8"));
    group.IntervalEdit().setText(QStringLiteral("9"));
    group.AutoTestEdit().setText(QStringLiteral("100"));
    EXPECT_TRUE(group.FormMemoryMap());
    EXPECT_EQ(image, (std::array<std::uint8_t, 8>{7, 8, 9, 6, 0, 0, 0, 0}));
    EXPECT_EQ(group.AutoTestEdit().text(), "90") << "the interval as the device stores it";

    // 5000 exceeds 3810, so the code's own message follows the form header.
    group.AutoTestEdit().setText(QStringLiteral("5000"));
    boxes.expect(Answer::Ok, kFormHeader + QStringLiteral("interval too long"));
    EXPECT_FALSE(group.FormMemoryMap());
    // 0xFF makes the code throw on read; the byte is then set back to 6 for the final read and
    // render.
    image[3] = 0xFF;
    boxes.expect(Answer::Ok, kReadHeader + QStringLiteral("bad interval byte"));
    EXPECT_FALSE(group.RepresentMemoryMap());
    image[3] = 6;

    // The edits keep the fixed keys, whatever keys the group was given.
    auto vault = makeComObject<tarselsa::test::FakeParamVault>();
    vault->values = {{"PackagesNumber", "44"}, {"FramesNumber", "2"}, {"ceIntervalSending", "12"},
                     {"ceIntervalAutoTest", "30"}};
    EXPECT_TRUE(group.LoadFromParamVault(vault.get()));
    EXPECT_EQ(group.FramesEdit().text(), "2");
    EXPECT_EQ(group.PackagesEdit().text(), "8") << "\"PackagesNumber\" is not the group's key";
    EXPECT_EQ(group.IntervalEdit().text(), "12");
    EXPECT_EQ(group.AutoTestEdit().text(), "30");
    vault->values.clear();
    // Packages are saved under ceNumSending.
    EXPECT_TRUE(group.SaveToParamVault(vault.get()));
    EXPECT_EQ(vault->values, (std::map<QString, QString>{{"FramesNumber", "2"},
                                                         {"ceNumSending", "8"},
                                                         {"ceIntervalSending", "12"},
                                                         {"ceIntervalAutoTest", "30"}}));

    // Reading the image again shows 7, 8, 9 and 90 in the render.
    EXPECT_TRUE(group.RepresentMemoryMap());
    EXPECT_TRUE(platform::ui::renderToTestOutput(&group, QStringLiteral("alarmpanels-traffic.png")));
}

}  // namespace
