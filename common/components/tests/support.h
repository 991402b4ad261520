#pragma once
// Test doubles: the application object, a host view that records window messages, and a
// parameter set in memory.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "interfaces/paramvault.h"
#include "platform/com/safearray.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "platform/ui/windowmessage.h"
#include "tests/support/fakeparamvault.h"

namespace cctest {

QApplication& app();

// Stands for the host's form view: answers WM_DEVICE_MODIFIED with 1 and records every message.
class FakeHost : public QWidget, public platform::ui::MessageHandler {
public:
    struct Message {
        unsigned msg;
        intptr_t wParam;
        intptr_t lParam;
    };
    FakeHost() { resize(400, 240); }
    std::optional<intptr_t> handleMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override
    {
        messages.push_back({msg, wParam, lParam});
        return msg == platform::ui::WM_DEVICE_MODIFIED ? std::optional<intptr_t>(1) : std::nullopt;
    }
    int count(unsigned msg) const
    {
        int n = 0;
        for (const auto& m : messages)
            n += m.msg == msg ? 1 : 0;
        return n;
    }
    std::vector<Message> messages;
};

using tarselsa::test::FakeParamVault;

// A byte array of `size` bytes, each set to its index, owned by the test (as the image object).
class TestImage {
public:
    explicit TestImage(std::uint32_t size);
    ~TestImage();
    TestImage(const TestImage&) = delete;
    TestImage& operator=(const TestImage&) = delete;

    platform::com::Variant variant() const { return platform::com::Variant::sharingArray(m_array); }
    std::uint8_t& operator[](std::size_t i) { return static_cast<std::uint8_t*>(m_array->data)[i]; }
    std::vector<std::uint8_t> bytes() const;

private:
    platform::com::SafeArray* m_array = nullptr;
};

}  // namespace cctest
