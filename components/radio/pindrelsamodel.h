#pragma once
// The stand-alone transmitter's image layout, texts and default event codes, and its auto-test
// interval byte with the correction of the typed interval. No widget here.
#include <cstdint>

#include <QString>

#include "common/alarmpanels/eventhexcode.h"
#include "common/alarmpanels/hexcodes.h"

namespace pindrelsa {

namespace text {
inline constexpr char kAutoTestRange[] = "Интервал автотеста должен принадлежать диапазону 1 - 3825 мин.";
inline constexpr char kAutoTestCorrected[] = "Введённый интервал автотеста приведён к ближайшему допустимому значению.";
inline constexpr char kCSFormatsDiffer[] =
    "В разных местах карты памяти используются различные форматы центральной станции.";
inline constexpr char kEventCodesCaption[] = "Коды событий:";
inline constexpr char kBatteryLowLabel[] = "Код \"Разряд АКБ\":";
inline constexpr char kBlockingLabel[] = "Код \"Блокировка входа\":";
inline constexpr char kAutoTestLabel[] = "Код \"Автоматический тест\":";
inline constexpr char kManualTestLabel[] = "Код \"Ручной тест\":";
inline constexpr char kOpeningLabel[] = "Код размыкания:";
inline constexpr char kClosingLabel[] = "Код замыкания:";
inline constexpr char kLeaveInvalidPage[] =
    "В страницу были введены некорректные данные!!! Вы действительно хотите перейти на другую страницу?";
}  // namespace text

// Image offsets.
inline constexpr int num_Zones = 5;
constexpr std::size_t ClosingCodeOffset(int zone) { return 12 * static_cast<std::size_t>(zone); }
constexpr std::size_t OpeningCodeOffset(int zone) { return 12 * static_cast<std::size_t>(zone) + 6; }
inline constexpr std::size_t ManualTestCodeOffset = 60;
inline constexpr std::size_t BatteryLowCodeOffset = 66;
inline constexpr std::size_t BlockingCodeOffset = 72;
inline constexpr std::size_t AutoTestCodeOffset = 78;
inline constexpr std::size_t FramesOffset = 84;
inline constexpr std::size_t PackagesOffset = 85;
inline constexpr std::size_t IntervalOffset = 86;
inline constexpr std::size_t AutoTestIntervalOffset = 87;
inline constexpr std::size_t SecondFrequencyFlagsOffset = 88;
inline constexpr std::size_t BlockingCriterionOffset = 90;
inline constexpr std::size_t CSFormatOffset = 121;

// The default codes of each event-code edit: ZMF, then NewZMF.
struct TDefaultCodes_ {
    const char* zmf;
    const char* newZMF;
};
inline constexpr TDefaultCodes_ kClosingDefaults[num_Zones] = {
    {"AI", "AA"}, {"AJ", "AB"}, {"AK", "AC"}, {"PC", "OU"}, {"RG", "DW"}};
inline constexpr TDefaultCodes_ kOpeningDefaults[num_Zones] = {
    {"RG", "DS"}, {"RG", "DT"}, {"RG", "DU"}, {"PS", "QS"}, {"AM", "AE"}};
inline constexpr TDefaultCodes_ kBatteryLowDefaults{"RM", "RW"};
inline constexpr TDefaultCodes_ kBlockingDefaults{"RW", "SA"};
inline constexpr TDefaultCodes_ kAutoTestDefaults{"SF", "SN"};
inline constexpr TDefaultCodes_ kManualTestDefaults{"SE", "SM"};

// One byte b: the interval is b x 15 minutes, and b = 0 means 1 minute.
class TPindrelSAAutoTestIntervalHEXCode_ : public IAutoTestIntervalHEXCode_, public THEXCodeBase_ {
public:
    static constexpr long min_Interval = 1;
    static constexpr long max_Interval = 3825;
    static constexpr long Step = 15;

    explicit TPindrelSAAutoTestIntervalHEXCode_(std::uint8_t* bytes) : THEXCodeBase_(bytes) {}
    ~TPindrelSAAutoTestIntervalHEXCode_() override;

    long GetAutoTestInterval() const override;
    // 1 stores 0; 0 and below, or 3840 and above, throw THEXCodeConversionError_; an interval that
    // is no multiple of 15 is rounded down to one after an OK box saying so, over `owner`'s window.
    void SetAutoTestInterval(long minutes, QWidget* owner) override;

    // The correction of the typed interval: below 15 gives 1, up to 3825 rounds down to a multiple
    // of 15, above gives 3825.
    static long CorrectAutoTestInterval(long minutes);
};

}  // namespace pindrelsa
