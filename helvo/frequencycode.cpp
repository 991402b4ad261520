/*
 * Builds, once, a table from frequencies to five-byte codes for a synthesizer with a 20 MHz
 * reference. For each 6.25 kHz step from 146 to 174 MHz it picks the R, N pair whose frequency N x
 * reference / R lies nearest, and keeps that step only when the error is at most 1884 Hz. The
 * table is ascending by frequency, so CodeOfFrequency and NearestFrequency bisect it while
 * FrequencyOfCode scans it. A code packs R and N into four bytes plus a byte-sum checksum, and the
 * text helpers turn a code into dashed hex and back.
 */
#include "helvo/frequencycode.h"

#include <algorithm>
#include <vector>

namespace helvo {
namespace {

// The synthesizer's reference and ranges, and the grid the table covers.
constexpr std::int64_t kReference = 20'000'000;
constexpr int kRMin = 76, kRMax = 148;
constexpr int kNMin = 561, kNMax = 1287;
constexpr std::int64_t kLow = 146'000'000, kHigh = 174'000'000, kStep = 6'250;
// A frequency is in the table when its best code comes within this many Hz.
constexpr std::int64_t kMaxError = 1'884;

struct Choice {
    int r = 0;
    int n = 0;
    std::int64_t distance = 0;  // |N x reference - f x R|; the error in Hz is distance / R
};

// The R and N whose frequency lies nearest to f (exact rational comparison; of equal errors the
// largest R).
constexpr Choice bestChoice(std::int64_t f)
{
    Choice best;
    for (int r = kRMin; r <= kRMax; ++r) {
        // Only the two N around f x R / reference can be nearest. For example, f 146 MHz with R
        // 100 gives q 730 and a distance of 0; every R that is a multiple of 10 also reaches 0
        // there, and the largest, R 140 with N 1022, wins.
        const std::int64_t q = f * r / kReference;
        for (std::int64_t n : {q, q + 1}) {
            // Clamping keeps N in range; near either end both candidates can clamp to the same
            // bound.
            n = std::clamp<std::int64_t>(n, kNMin, kNMax);
            const std::int64_t d = n * kReference - f * r;
            const std::int64_t distance = d < 0 ? -d : d;
            // distance / r against best.distance / best.r
            const std::int64_t lhs = distance * best.r, rhs = best.distance * r;
            if (best.r == 0 || lhs < rhs || (lhs == rhs && r > best.r))
                best = Choice{r, int(n), distance};
        }
    }
    return best;
}

// The same as distance / R <= 1884 Hz, without division.
constexpr bool inTable(const Choice& c) { return c.distance <= kMaxError * c.r; }

TCode_ codeOf(int r, int n)
{
    // R and N are stored as R x 4 + 3 and N x 4 + 2, high byte first; for example R 140 and N 1022
    // give the bytes 02 33 0F FA.
    const unsigned a = unsigned(r) * 4 + 3, b = unsigned(n) * 4 + 2;
    return WithChecksum(std::uint8_t(a >> 8), std::uint8_t(a), std::uint8_t(b >> 8), std::uint8_t(b));
}

std::vector<THEXCodeInfo_> buildTable()
{
    std::vector<THEXCodeInfo_> table;
    // There are 4481 grid points, visited in ascending order, so the table comes out sorted as
    // lower_bound needs.
    for (std::int64_t f = kLow; f <= kHigh; f += kStep) {
        const Choice c = bestChoice(f);
        if (inTable(c)) table.push_back({std::int32_t(f), codeOf(c.r, c.n)});
    }
    return table;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

}  // namespace

std::span<const THEXCodeInfo_> ReferenceTable()
{
    // Built on the first call and shared afterwards; the language runs this static initialization
    // once, even across threads.
    static const std::vector<THEXCodeInfo_> table = buildTable();
    return table;
}

std::uint8_t Checksum(std::span<const std::uint8_t, 4> bytes)
{
    // The uint8_t cast keeps the sum modulo 256: 02+33+0F+FA is 318, stored as 0x3E.
    return std::uint8_t(bytes[0] + bytes[1] + bytes[2] + bytes[3]);
}

bool ChecksumMatches(const TCode_& code) { return code[4] == Checksum(std::span(code).first<4>()); }

TCode_ WithChecksum(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
{
    return {b0, b1, b2, b3, std::uint8_t(b0 + b1 + b2 + b3)};
}

std::optional<TCode_> CodeOfFrequency(std::int32_t frequency)
{
    const auto table = ReferenceTable();
    const auto it = std::lower_bound(table.begin(), table.end(), frequency,
                                     [](const THEXCodeInfo_& e, std::int32_t f) { return e.frequency < f; });
    // Only exact grid matches succeed; 146003125 falls between two steps and yields nullopt.
    if (it == table.end() || it->frequency != frequency) return std::nullopt;
    return it->code;
}

std::optional<std::int32_t> FrequencyOfCode(const TCode_& code)
{
    // The scan runs in ascending order, so if two frequencies share a code, the lower one is
    // returned.
    for (const THEXCodeInfo_& e : ReferenceTable())
        if (e.code == code) return e.frequency;
    return std::nullopt;
}

std::int32_t NearestFrequency(std::int32_t frequency)
{
    const auto table = ReferenceTable();
    const auto above = std::lower_bound(table.begin(), table.end(), frequency,
                                        [](const THEXCodeInfo_& e, std::int32_t f) { return e.frequency < f; });
    // Below the first entry or past the last, the nearest end is returned; an exact midpoint goes
    // to the higher entry because up <= down.
    if (above == table.begin()) return above->frequency;
    if (above == table.end()) return table.back().frequency;
    const std::int64_t up = std::int64_t(above->frequency) - frequency;
    const std::int64_t down = std::int64_t(frequency) - std::prev(above)->frequency;
    return up <= down ? above->frequency : std::prev(above)->frequency;
}

bool RetrainingNeeded(const TCode_& code)
{
    const std::int64_t r = ((code[0] << 8) | code[1]) >> 2;
    if (r == 0) return false;
    const auto frequency = FrequencyOfCode(code);
    if (!frequency) return true;
    const std::int64_t n = ((code[2] << 8) | code[3]) >> 2;
    // True when the code's R and N do not give its table frequency exactly, i.e. the table kept
    // the code within the allowed error but not at zero error.
    return std::int64_t(*frequency) * r != n * kReference;
}

QString StringRepresentation(const TCode_& code)
{
    QString text;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (i) text += QLatin1Char('-');
        // Each byte is written as two lowercase hex digits, e.g. 02-33-0f-fa-3e.
        text += QStringLiteral("%1").arg(code[i], 2, 16, QLatin1Char('0'));
    }
    return text;
}

std::optional<TCode_> ParseStringRepresentation(QStringView text)
{
    TCode_ code{};
    qsizetype at = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (i && (at >= text.size() || text[at++] != QLatin1Char('-'))) return std::nullopt;
        int value = 0, digits = 0;
        // Each group takes up to two hex digits of either case, so "2-33-f-fa-3e" parses.
        for (int d; digits < 2 && at < text.size() && (d = hexDigit(text[at])) >= 0; ++at, ++digits)
            value = value * 16 + d;
        if (digits == 0) return std::nullopt;
        code[i] = std::uint8_t(value);
    }
    // Anything left after the fifth group rejects the whole string.
    if (at != text.size()) return std::nullopt;
    return code;
}

QString ChecksumMismatchMessage() { return QStringLiteral("Не сошлась контрольная сумма."); }

QString FrequencyNotFoundMessage() { return QStringLiteral("Не удалось извлечь значение частоты."); }

QString CodeNotGeneratedMessage(std::int32_t frequency)
{
    return QStringLiteral("Для частоты %1 Гц  не удалось сгенерировать\nHEX-код. Обратитесь в службу технической "
                          "поддержки\n\"Брондал\".")
        .arg(frequency);
}

}  // namespace helvo
