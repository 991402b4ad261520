/*
 * Converts the stand-alone transmitter's auto-test interval between minutes and its one image
 * byte, and corrects a typed interval to one the byte can hold.
 */
#include "pindrelsamodel.h"

#include "platform/ui/messagebox.h"

namespace pindrelsa {

using Error = IHEXCode_::THEXCodeConversionError_;

TPindrelSAAutoTestIntervalHEXCode_::~TPindrelSAAutoTestIntervalHEXCode_() = default;

long TPindrelSAAutoTestIntervalHEXCode_::GetAutoTestInterval() const
{
    const std::uint8_t b = *GetHEXCodeBytes();
    // Byte 0 reads as 1 minute, not 0; byte 4 reads as 60.
    return b == 0 ? min_Interval : long{b} * Step;
}

void TPindrelSAAutoTestIntervalHEXCode_::SetAutoTestInterval(long minutes, QWidget* owner)
{
    if (minutes == min_Interval) {
        *GetHEXCodeBytes() = 0;
        return;
    }
    // Checked after the 1-minute case. The first value refused at the top is 3840, because 3840 /
    // 15 = 256 no longer fits the byte.
    if (minutes <= 0 || minutes / Step >= 256)
        throw Error(QString::fromUtf8(text::kAutoTestRange));
    if (minutes % Step != 0)
        platform::ui::messageBox(owner, QString::fromUtf8(text::kAutoTestCorrected), QString(),
                                 platform::ui::Icon::None, platform::ui::Buttons::Ok);
    *GetHEXCodeBytes() = static_cast<std::uint8_t>(minutes / Step);
}

long TPindrelSAAutoTestIntervalHEXCode_::CorrectAutoTestInterval(long minutes)
{
    if (minutes < Step)
        return min_Interval;
    // For example, 100 gives 90 and 3825 stays 3825.
    if (minutes <= max_Interval)
        return minutes / Step * Step;
    return max_Interval;
}

}  // namespace pindrelsa
