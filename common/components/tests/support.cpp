/*
 * Gives the tests the shared application object and the TestImage byte array. The array is created
 * and locked in the constructor and filled with each byte's index. The destructor unlocks and
 * destroys it.
 */
#include "support.h"

#include "tests/support/testsupport.h"

namespace cctest {

QApplication& app() { return tarselsa::test::application(); }

TestImage::TestImage(std::uint32_t size)
{
    platform::com::safeArrayCreate(platform::com::VT_UI1, 0, size, &m_array);
    platform::com::safeArrayLock(m_array);
    // With this fill, byte i holds i, so a 256-byte image holds 0..255.
    for (std::uint32_t i = 0; i < size; ++i)
        (*this)[i] = static_cast<std::uint8_t>(i);
}

TestImage::~TestImage()
{
    platform::com::safeArrayUnlock(m_array);
    platform::com::safeArrayDestroy(m_array);
}

std::vector<std::uint8_t> TestImage::bytes() const
{
    const auto* data = static_cast<const std::uint8_t*>(m_array->data);
    return {data, data + m_array->count};
}

}  // namespace cctest
