#pragma once
// The host's image for the module tests: a byte array owned by the test and shared with the control.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/com.h"

namespace radiotest {

using Bytes = std::vector<std::uint8_t>;

class Image {
public:
    explicit Image(const Bytes& content)
    {
        platform::com::safeArrayCreate(platform::com::VT_UI1, 0, static_cast<std::uint32_t>(content.size()), &m_array);
        std::copy(content.begin(), content.end(), bytes());
    }
    ~Image() { platform::com::safeArrayDestroy(m_array); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    platform::com::Variant variant() const { return platform::com::Variant::sharingArray(m_array); }
    std::uint8_t* bytes() const { return static_cast<std::uint8_t*>(m_array->data); }
    Bytes copy() const { return {bytes(), bytes() + m_array->count}; }

private:
    platform::com::SafeArray* m_array = nullptr;
};

}  // namespace radiotest
