#pragma once
// Test doubles: a modification observer that counts, and a frequency code: five bytes holding the frequency in Hz as a big-endian number,
// a band of 400 000 000 .. 500 000 000 Hz on a 12 500 Hz step; a frequency off the 25 kHz grid
// needs retraining. Every object counts its deletion.
#include <cstdint>
#include <memory>
#include <ostream>

#include <QString>

#include "common/components/modification.h"
#include "common/transmitters/frequencyhexcode.h"

// Test failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace tctest {

struct CountingObserver : IModificationObserver_ {
    int notices = 0;
    void NotifyModification() override { ++notices; }
};

inline constexpr std::int32_t BandLow = 400'000'000;
inline constexpr std::int32_t BandHigh = 500'000'000;
inline constexpr std::int32_t Step = 12'500;

class TFakeFrequencyHEXCode_ : public THEXCodeBase_, public IFrequencyHEXCode_ {
public:
    static constexpr int Digits = 10;
    static inline int deletions = 0;

    explicit TFakeFrequencyHEXCode_(std::uint8_t* bytes) : THEXCodeBase_(bytes) {}
    ~TFakeFrequencyHEXCode_() override { ++deletions; }

    std::int32_t GetFrequency() const override
    {
        std::int64_t value = 0;
        for (int i = 0; i < 5; ++i)
            value = value * 256 + GetHEXCodeBytes()[i];
        if (value < BandLow || value > BandHigh || value % Step != 0)
            throw THEXCodeConversionError_("Некорректный HEX-код частоты!!!");
        return static_cast<std::int32_t>(value);
    }
    QString GetStringRepresentation() const override
    {
        QString text;
        for (int i = 0; i < 5; ++i)
            text += QStringLiteral("%1").arg(GetHEXCodeBytes()[i], 2, 16, QLatin1Char('0')).toUpper();
        return text;
    }
    void SetStringRepresentation(const QString& text) override
    {
        bool ok = text.size() == Digits;
        const qulonglong value = ok ? text.toULongLong(&ok, 16) : 0;
        if (!ok)
            throw THEXCodeConversionError_("HEX-код должен состоять из десяти шестнадцатиричных цифр!!!");
        write(value);
    }
    void SetFrequency(std::int32_t frequency) override
    {
        check(frequency);
        write(static_cast<qulonglong>(frequency));
    }
    bool isRetrainingNeeded() const override
    {
        try {
            return GetFrequency() % 25'000 != 0;
        } catch (const THEXCodeConversionError_&) {
            return true;
        }
    }

    QString StringRepresentationOf(std::int32_t frequency) const override
    {
        check(frequency);
        return QStringLiteral("%1").arg(qulonglong(frequency), Digits, 16, QLatin1Char('0')).toUpper();
    }

    static std::unique_ptr<IFrequencyHEXCode_> over(std::uint8_t* bytes)
    {
        return std::make_unique<TFakeFrequencyHEXCode_>(bytes);
    }
    // Writes a frequency (or any 40-bit number) into five image bytes.
    static void put(std::uint8_t* bytes, qulonglong value)
    {
        for (int i = 4; i >= 0; --i, value >>= 8)
            bytes[i] = static_cast<std::uint8_t>(value & 0xFF);
    }

private:
    static void check(std::int32_t frequency)
    {
        if (frequency < BandLow || frequency > BandHigh)
            throw THEXCodeConversionError_("Частота должна быть из диапазона 400000-500000 кГц!!!");
        if (frequency % Step != 0)
            throw THEXCodeConversionError_("Значение частоты должно быть кратно 12.5 кГц!!!");
    }
    void write(qulonglong value) { put(GetHEXCodeBytes(), value); }
};

// The model's correction: into the band, then to the nearest step (half a step rounds up).
inline std::int32_t CorrectFrequency(std::int32_t frequency)
{
    const std::int64_t f = frequency < BandLow ? BandLow : frequency > BandHigh ? BandHigh : frequency;
    return static_cast<std::int32_t>((f + Step / 2) / Step * Step);
}

}  // namespace tctest
