/*
 * Defines the GUID value type with a constexpr parser, so makeGuid can check and build constants
 * at compile time, plus a hash so GUIDs can key unordered containers. Parsing reads sixteen bytes
 * in text order and packs the first three groups big-endian into data1 to data3, with the last
 * eight bytes copied as they are.
 */
#pragma once
// GUIDs: parsed from "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in either case, braces optional;
// printed in the registry form, upper case, with braces.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::com {

struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    constexpr bool operator==(const Guid&) const = default;
    constexpr bool isNull() const { return *this == Guid{}; }

    static constexpr std::optional<Guid> parse(std::string_view text);
    std::string toString() const;
};

using IID = Guid;
using CLSID = Guid;
using CATID = Guid;

namespace detail {
constexpr int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace detail

constexpr std::optional<Guid> Guid::parse(std::string_view t)
{
    // A 38-character text must carry both braces, which are stripped; after that, any length other
    // than 36 fails, so a text with a single brace is rejected.
    if (t.size() == 38) {
        if (t.front() != '{' || t.back() != '}')
            return std::nullopt;
        t = t.substr(1, 36);
    }
    if (t.size() != 36 || t[8] != '-' || t[13] != '-' || t[18] != '-' || t[23] != '-')
        return std::nullopt;
    // Hex digit pairs everywhere but at the four dashes.
    std::uint8_t bytes[16]{};
    int n = 0;
    // Skipping the four dash positions leaves sixteen two-digit pairs at 0-7, 9-12, 14-17, 19-22
    // and 24-35, which fill the byte array exactly.
    for (std::size_t i = 0; i < t.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            ++i;
            continue;
        }
        const int hi = detail::hexValue(t[i]);
        const int lo = detail::hexValue(t[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes[n++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    Guid g;
    // Example: "01234567-89AB-..." gives bytes 01 23 45 67, so data1 is 0x01234567 and data2 is
    // 0x89AB, the digits as written.
    g.data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
    g.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    g.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.data4[i] = bytes[8 + i];
    return g;
}

// Compile-time GUID constant; an invalid text does not compile.
consteval Guid makeGuid(std::string_view text)
{
    const auto g = Guid::parse(text);
    if (!g)
        throw "invalid GUID text";
    return *g;
}

}  // namespace platform::com

template <>
struct std::hash<platform::com::Guid> {
    std::size_t operator()(const platform::com::Guid& g) const noexcept
    {
        // Mixes the three integer fields, then folds in the eight trailing bytes one at a time.
        std::size_t h = g.data1 ^ (std::size_t(g.data2) << 32) ^ (std::size_t(g.data3) << 48);
        for (auto b : g.data4)
            h = h * 131 + b;
        return h;
    }
};
