// The V and Neo "Частоты" pages over image bytes: what they show, what they write, what they say.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include "common/components/tests/support.h"
#include "common/transmitters/tests/fakes.h"
#include "components/radio/neoproppage.h"
#include "components/radio/pindrelvproppage.h"
#include "components/radio/radiomodels.h"
#include "platform/ui/messageboxrecorder.h"

using tctest::CountingObserver;

namespace {

// Prefix of every read-failure message; the assertions build each expected text as this header
// plus one specific line.
const QString kReadHeader = QStringLiteral("Ошибка считывания карты памяти:\n");
// Prefix of the messages shown when FormMemoryMap refuses; the Neo save refusal shows the same
// line without it.
const QString kFormHeader = QStringLiteral("Ошибка формирования карты памяти:\n");

// Collects the recorded box texts in the order they were shown and keeps repeats, so a test can
// demand that one message appears twice.
QStringList Texts(const platform::ui::MessageBoxRecorder& boxes)
{
    QStringList texts;
    for (const auto& b : boxes.boxes())
        texts << b.text;
    return texts;
}

// Base members are constructed before those of a derived fixture, so the recorder and observer
// exist when the page is built from the observer.
class PageTest : public ::testing::Test {
protected:
    // The application object must exist before any widget is created; this runs once for the
    // suite.
    static void SetUpTestSuite() { cctest::app(); }
    // Boxes are answered Ok and checked by their texts.
    platform::ui::MessageBoxRecorder boxes{[](const QString&) {}};
    // Passed to each page; NeoPage reads its notices count to see whether an edit was reported as
    // a change.
    CountingObserver observer;
};

// --- V ---

class PindrelVPage : public PageTest {
protected:
    void SetUp() override { bind(); }
    // The HEX code object works over the fixture's array: bytes changed in image before
    // RepresentMemoryMap are what the page reads, and FormMemoryMap results are checked in image
    // itself.
    void bind() { page.SetHEXCode(std::make_unique<TPindrelVFrequenciesHEXCode_>(image.data())); }

    // Each test gets its own copy of the default image; it is declared before page because bind,
    // run from SetUp, needs it.
    std::array<std::uint8_t, 128> image = radio::kPindrelVDefaultImage;
    TPindrelVFrequenciesPropPage_ page{observer};
    // These references are declared after page, so page is constructed first.
    TFrequencyEdit_& first = page.FirstFrequencyEdit();
    TFrequencyEdit_& second = page.SecondFrequencyEdit();
};

TEST_F(PindrelVPage, ShowsAndFormsTheDefaultImage)
{
    EXPECT_TRUE(page.RepresentMemoryMap());
    EXPECT_EQ(first.GetFrequencyNumericalValue(), 135'000'000);
    EXPECT_EQ(second.GetFrequencyNumericalValue(), 176'000'000);
    EXPECT_TRUE(page.SecondFrequencyCheckBox()->isChecked());
    // Forming the unchanged page reproduces the default image exactly and raises no box.
    EXPECT_TRUE(page.FormMemoryMap(dstDevice));
    EXPECT_EQ(image, radio::kPindrelVDefaultImage);
    EXPECT_TRUE(boxes.boxes().empty());

    // Typed at 6.25 kHz: the common step follows.
    first.SetFrequencyNumericalValue(135'006'250);
    second.SetFrequencyNumericalValue(135'012'500);
    EXPECT_TRUE(page.FormMemoryMap(dstFile));
    // The expected bytes carry the values of the HEX texts 058C2A206A18 and 098C2A206A18 that
    // HEXEditsHoldTheCodesOfTheNumbersShown sees for these numbers: their first three bytes at 0–2
    // and 3–5, then 0x20 (32) at byte 7 and 6A 18 at bytes 12–13.
    EXPECT_EQ((std::array<std::uint8_t, 14>{0x05, 0x8C, 0x2A, 0x09, 0x8C, 0x2A, 0x00, 32, 0x10, 0x93, 0xFE, 0x00,
                                            0x6A, 0x18}),
              (std::array<std::uint8_t, 14>{image[0], image[1], image[2], image[3], image[4], image[5], image[6],
                                            image[7], image[8], image[9], image[10], image[11], image[12], image[13]}));
}

TEST_F(PindrelVPage, AnUnreadableStepIsToldForBothFrequencies)
{
    // A typed value is set first to show that the failed read replaces it with 0.
    first.SetFrequencyNumericalValue(150'000'000);
    // Only bytes 12 and 13 change, to the values they take when the 6.25 kHz pair is formed; the
    // other bytes keep the default codes.
    image[12] = 0x6A;
    image[13] = 0x18;
    EXPECT_FALSE(page.RepresentMemoryMap());
    const QString message = kReadHeader + QStringLiteral("Не удалось считать шаг частоты!!!");
    // The same message is shown once per frequency, so the list holds it twice.
    EXPECT_EQ(Texts(boxes), QStringList({message, message}));
    // Nothing of the previous image stays to be written back.
    EXPECT_EQ(first.GetFrequencyNumericalValue(), 0);
    EXPECT_EQ(second.GetFrequencyNumericalValue(), 0);
    EXPECT_TRUE(page.SecondFrequencyCheckBox()->isChecked());
}

TEST_F(PindrelVPage, FormingErrorsAreToldAndRefused)
{
    // Shown first so both edits hold valid codes before switching to HEX entry.
    page.RepresentMemoryMap();
    // HEX texts of different steps.
    for (TFrequencyEdit_* edit : {&first, &second})
        edit->HEXCodeEditingCheckBox()->click();
    // The first text is the default image's first code, the second the first code of the 6.25 kHz
    // pair.
    first.HEXCodeEdit()->setText(QStringLiteral("01462510D430"));
    second.HEXCodeEdit()->setText(QStringLiteral("058C2A206A18"));
    EXPECT_FALSE(page.FormMemoryMap(dstFile));
    // A number off every step beside a HEX text.
    first.SetFrequencyNumericalValue(135'001'000);
    EXPECT_FALSE(page.FormMemoryMap(dstFile));
    // Each refusal shows exactly one box, in call order: the incompatibility first, then the
    // invalid value.
    EXPECT_EQ(Texts(boxes),
              QStringList({kFormHeader + QStringLiteral("Несовместимые значения частоты 1 и частоты 2!!!"),
                           kFormHeader + QStringLiteral("Недопустимое значение частоты!!!")}));
    // Neither refused call wrote anything into the image.
    EXPECT_EQ(image, radio::kPindrelVDefaultImage);
}

// The HEX edits start from the image and follow the numbers typed. The two codes share the step,
// so a number that changes it changes the other code too; a pair without a common step has no
// codes and shows zeros. HEX entry then forms what was shown.
TEST_F(PindrelVPage, HEXEditsHoldTheCodesOfTheNumbersShown)
{
    // Shown and made active so the key clicks below reach the focused edit.
    page.show();
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(page.RepresentMemoryMap());
    const auto codes = [this] { return QStringList{first.GetFrequencyHEXCode(), second.GetFrequencyHEXCode()}; };
    EXPECT_EQ(codes(), (QStringList{"01462510D430", "01E02610D430"}));

    // Types as a user would: focus the number edit, put the cursor at the start and send the
    // digits as key clicks.
    const auto type = [](TFrequencyEdit_& edit, const char* digits) {
        TFrequencyNumericalValueEdit_* number = edit.NumericalValueEdit();
        number->setFocus();
        number->setCursorPosition(0);
        QTest::keyClicks(number, QString::fromLatin1(digits));
    };
    type(first, "135006250");
    // Only the first number was typed, yet the second code changed: the default second value is
    // re-encoded on the first value's step.
    EXPECT_EQ(codes(), (QStringList{"058C2A206A18", "01C02D206A18"})) << "176 000 000 Hz on the 6.25 kHz step";
    type(second, "135005000");
    // 135 005 000 beside 135 006 250 leaves the pair without a common step, so both codes fall to
    // zeros.
    EXPECT_EQ(codes(), (QStringList{"000000000000", "000000000000"}));
    type(second, "135012500");
    // With 135 012 500 the pair shares the 6.25 kHz step again and both codes return.
    EXPECT_EQ(codes(), (QStringList{"058C2A206A18", "098C2A206A18"}));

    // A real mouse click inside each check box switches both edits to HEX entry.
    for (TFrequencyEdit_* edit : {&first, &second})
        QTest::mouseClick(edit->HEXCodeEditingCheckBox(), Qt::LeftButton, {}, QPoint(6, 8));
    ASSERT_FALSE(first.isNumericalValue() || second.isNumericalValue());
    EXPECT_EQ(codes(), (QStringList{"058C2A206A18", "098C2A206A18"}));
    EXPECT_TRUE(page.FormMemoryMap(dstFile));
    // A fresh decoder over the formed bytes gives back exactly the typed numbers.
    EXPECT_EQ(TPindrelVFrequenciesHEXCode_(image.data()).GetFrequency(1), 135'006'250);
    EXPECT_EQ(TPindrelVFrequenciesHEXCode_(image.data()).GetFrequency(2), 135'012'500);
    EXPECT_TRUE(boxes.boxes().empty());
}

// --- Neo ---

class NeoPage : public PageTest {
protected:
    void SetUp() override
    {
        page.resize(300, 220);
        // If creation fails the test stops here instead of binding the image to a page that does
        // not exist.
        ASSERT_TRUE(page.EnsureCreated());
        // The first pointer is the band byte image[0], as SetBand's effect on it shows; the second
        // starts the frequency words at image[1].
        page.SetHEXCodes(&image[0], &image[1]);
    }

    std::array<std::uint8_t, 128> image = radio::kNeoTransmitterDefaultImage;
    TNeoTransmitterFrequenciesPropPage_ page{observer};
    TSimpleFrequencyEdit_& first = page.FirstFrequencyEdit();
    TSimpleFrequencyEdit_& second = page.SecondFrequencyEdit();
    TFrequencyBandComboBox_& band = page.BandComboBox();
};

TEST_F(NeoPage, DefaultWordsShowAndFormBackWithOneOutOfBandNotice)
{
    EXPECT_TRUE(page.RepresentMemoryMap());
    EXPECT_EQ(band.currentText(), QStringLiteral("VHF high"));
    EXPECT_EQ(band.count(), 5);
    EXPECT_EQ(first.GetFrequencyNumericalValue(), 170'000'000);
    EXPECT_EQ(second.GetFrequencyNumericalValue(), 150'000'000);
    EXPECT_TRUE(boxes.boxes().empty());

    // Returns true although 150 MHz lies outside the band: the notice is shown but does not stop
    // forming, and the bytes come back unchanged.
    EXPECT_TRUE(page.FormMemoryMap(dstDevice));
    EXPECT_EQ(image, radio::kNeoTransmitterDefaultImage);
    EXPECT_EQ(Texts(boxes), QStringList({QStringLiteral("Частота 150000000 Гц не входит в указанный диапазон.\n"
                                                        "Прибор может не качественно работать на этой частоте.")}));

    // 433 920 000 and 433 925 000 Hz in the mid UHF band: a 5 kHz step, no notice.
    boxes.clear();
    first.SetFrequencyNumericalValue(433'920'000);
    second.SetFrequencyNumericalValue(433'925'000);
    // Written as byte 0 = 3, as the next check shows; the words follow in bytes 1–8.
    band.SetBand(3);
    EXPECT_TRUE(page.FormMemoryMap(dstFile));
    EXPECT_EQ(image[0], 3);
    EXPECT_EQ((std::array<std::uint8_t, 8>{image[1], image[2], image[3], image[4], image[5], image[6], image[7],
                                           image[8]}),
              (std::array<std::uint8_t, 8>{0x01, 0x4C, 0x15, 0x05, 0x4C, 0x15, 0x00, 0x28}));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(NeoPage, ReadingFaults)
{
    ASSERT_TRUE(page.RepresentMemoryMap());
    // A reference word 00 00: its two faults once each, both frequencies 0.
    image[7] = image[8] = 0;
    EXPECT_FALSE(page.RepresentMemoryMap());
    EXPECT_EQ(Texts(boxes), QStringList({kReadHeader + QStringLiteral("Неожиданное значение величины REF!"),
                                         kReadHeader + QStringLiteral("Не удалось извлечь шаг частоты!")}));
    EXPECT_EQ(first.GetFrequencyNumericalValue(), 0);
    EXPECT_EQ(second.GetFrequencyNumericalValue(), 0);

    // A reference of 10 000 Hz: the step message alone; both words are still decoded with it.
    boxes.clear();
    image = radio::kNeoTransmitterDefaultImage;
    const std::uint8_t words[] = {0x61, 0xEA, 0x10, 0x01, 0xFA, 0x10, 0x00, 0x14};
    // Starts at byte 1 because byte 0 is the band byte.
    std::copy(std::begin(words), std::end(words), image.begin() + 1);
    // Returns false although both words decode; the step message alone is the reason.
    EXPECT_FALSE(page.RepresentMemoryMap());
    EXPECT_EQ(Texts(boxes), QStringList({kReadHeader + QStringLiteral("Неожиданное значение шага частоты!")}));
    EXPECT_EQ(first.GetFrequencyNumericalValue(), 150'000'000);
    EXPECT_EQ(second.GetFrequencyNumericalValue(), 160'000'000);

    // Band byte 7: the combo keeps its band.
    boxes.clear();
    image = radio::kNeoTransmitterDefaultImage;
    image[0] = 7;
    EXPECT_FALSE(page.RepresentMemoryMap());
    EXPECT_EQ(Texts(boxes), QStringList({kReadHeader + QStringLiteral("Неизвестный тип устройства!")}));
    // The band stays 2, the band of the default image read at the start, while the words are still
    // shown.
    EXPECT_EQ(band.GetBand(), 2);
    EXPECT_EQ(first.GetFrequencyNumericalValue(), 170'000'000);
}

TEST_F(NeoPage, WithoutABandNothingIsFormedOrSaved)
{
    // Band 0 means no band chosen; forming and saving must both refuse.
    band.SetBand(0);
    first.SetFrequencyNumericalValue(433'925'000);
    second.SetFrequencyNumericalValue(433'925'000);
    EXPECT_FALSE(page.FormMemoryMap(dstFile));
    // Nothing, not even the band byte, is written when no band is chosen.
    EXPECT_EQ(image, radio::kNeoTransmitterDefaultImage);
    const auto set = platform::com::makeComObject<cctest::FakeParamVault>();
    EXPECT_FALSE(page.SaveToParamVault(set.get()));
    EXPECT_TRUE(set->values.empty());
    const QString askForBand = QStringLiteral("Не выбран диапазон частот.\nВыберите диапазон в списке \"Диапазон:\".");
    EXPECT_EQ(Texts(boxes), QStringList({kFormHeader + askForBand, askForBand}));

    // Invalid pairs are refused after the band byte is written.
    boxes.clear();
    band.SetBand(4);
    first.SetFrequencyNumericalValue(433'920'000);
    // 433 920 000 and 433 906 250 differ by 13 750 Hz, a multiple of neither 5 000 nor 6 250.
    second.SetFrequencyNumericalValue(433'906'250);
    EXPECT_FALSE(page.FormMemoryMap(dstFile));
    first.SetFrequencyNumericalValue(180'000'000);
    // 180 MHz has a common step but is refused as invalid for band 4.
    second.SetFrequencyNumericalValue(180'000'000);
    EXPECT_FALSE(page.FormMemoryMap(dstFile));
    EXPECT_EQ(Texts(boxes),
              QStringList({kFormHeader + QStringLiteral("Частоты должны иметь общий шаг: 5 или 6,25 кГц!"),
                           kFormHeader + QString::fromUtf8(neo::text::kInvalidFrequency)}));
    EXPECT_EQ(image[0], 4);
    // Byte 1 keeps its default, so the words were not written.
    EXPECT_EQ(image[1], radio::kNeoTransmitterDefaultImage[1]);
}

TEST_F(NeoPage, TypedFrequenciesAndBandChoicesAreChanges)
{
    page.RepresentMemoryMap();
    const int before = observer.notices;
    first.NumericalValueEdit()->setCursorPosition(0);
    // Two digits typed as user input must reach the observer.
    QTest::keyClicks(first.NumericalValueEdit(), QStringLiteral("16"));
    EXPECT_GT(observer.notices, before);
    const int afterTyping = observer.notices;
    // A band set from code counts as a change too.
    band.setCurrentIndex(4);
    EXPECT_GT(observer.notices, afterTyping);
}

TEST_F(NeoPage, ParameterSetKeys)
{
    page.RepresentMemoryMap();
    const auto set = platform::com::makeComObject<cctest::FakeParamVault>();
    EXPECT_TRUE(page.SaveToParamVault(set.get()));
    // The default band 2 is stored under this name, not the combo text "VHF high".
    EXPECT_EQ(set->values.at(QStringLiteral("Transmitter")), QStringLiteral("Pindrel-V high"));
    // Stored in kHz with three decimals after a comma: 170 000 000 Hz gives "170000,000".
    EXPECT_EQ(set->values.at(QStringLiteral("FirstFrequencyNumericalValue")), QStringLiteral("170000,000"));
    EXPECT_EQ(set->values.at(QStringLiteral("SecondFrequencyNumericalValue")), QStringLiteral("150000,000"));

    // Loading: a band name selects its band, anything else keeps the selection.
    for (const auto& [value, expected] : {std::pair{"Pindrel-U mid", 4}, {"Pindrel-U", 4}, {"pindrel-v low", 4},
                                          {"Pindrel-V low", 1}}) {
        set->values[QStringLiteral("Transmitter")] = QString::fromUtf8(value);
        page.LoadFromParamVault(set.get());
        EXPECT_EQ(band.GetBand(), expected) << value;
    }

    // A band the set refuses fails the save.
    set->refusedNames = {QStringLiteral("Transmitter")};
    EXPECT_FALSE(page.SaveToParamVault(set.get()));
}

}  // namespace
