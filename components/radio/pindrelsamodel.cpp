#include "pindrelsamodel.h"

#include "platform/ui/messagebox.h"

namespace pindrelsa {

using Error = IHEXCode_::THEXCodeConversionError_;

TPindrelSAAutoTestIntervalHEXCode_::~TPindrelSAAutoTestIntervalHEXCode_() = default;

long TPindrelSAAutoTestIntervalHEXCode_::GetAutoTestInterval() const
{
    const std::uint8_t b = *GetHEXCodeBytes();
    return b == 0 ? min_Interval : long{b} * Step;
}

void TPindrelSAAutoTestIntervalHEXCode_::SetAutoTestInterval(long minutes)
{
    if (minutes == min_Interval) {
        *GetHEXCodeBytes() = 0;
        return;
    }
    if (minutes <= 0 || minutes / Step >= 256)
        throw Error(QString::fromUtf8(text::kAutoTestRange));
    if (minutes % Step != 0)
        platform::ui::messageBox(nullptr, QString::fromUtf8(text::kAutoTestCorrected), QString(),
                                 platform::ui::Icon::None, platform::ui::Buttons::Ok);
    *GetHEXCodeBytes() = static_cast<std::uint8_t>(minutes / Step);
}

long TPindrelSAAutoTestIntervalHEXCode_::CorrectAutoTestInterval(long minutes)
{
    if (minutes < Step)
        return min_Interval;
    if (minutes <= max_Interval)
        return minutes / Step * Step;
    return max_Interval;
}

bool TEventCodeSeriesReading_::AllDecoded() const
{
    for (const auto& code : codes)
        if (!code)
            return false;
    return true;
}

std::optional<std::uint16_t> TEventCodeSeriesReading_::Object() const
{
    if (objectSeen && objectsAgree)
        return object;
    return std::nullopt;
}

TEventCodeSeriesReading_ DecodeEventCodeSeries(std::span<TEventHEXCode_* const> codes, TZMFVersion_ format,
                                              const QString& header)
{
    TEventCodeSeriesReading_ r;
    r.codes.reserve(codes.size());
    for (TEventHEXCode_* code : codes) {
        QString text;
        if (TEventHEXCode_::DecodeEventCode(code, format, text, r.object, r.objectSeen, r.objectsAgree, r.loByte,
                                            r.loByteSeen, r.loBytesAgree, header))
            r.codes.emplace_back(text);
        else
            r.codes.emplace_back();
    }
    return r;
}

void CodifyEventCodeSeries(std::span<TEventHEXCode_* const> codes, std::span<const QString> texts,
                           TZMFVersion_ format, std::uint16_t object, std::uint8_t loByte)
{
    for (std::size_t i = 0; i < codes.size() && i < texts.size(); ++i)
        codes[i]->Codify(format, object, loByte, texts[i]);
}

}  // namespace pindrelsa
