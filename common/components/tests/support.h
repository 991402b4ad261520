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

// A parameter set held in a map; Clear can be made to fail.
class FakeParamVault final : public platform::com::ComObject<IParamVault_> {
public:
    std::map<QString, QString> values;
    bool failClear = false;

    platform::com::HRESULT Invoke(platform::com::DISPID, std::uint16_t, std::vector<platform::com::Variant>&,
                                  platform::com::Variant*, platform::com::ExcepInfo*) override
    {
        return platform::com::E_NOTIMPL;
    }
    platform::com::HRESULT LoadFromFile(const platform::com::BStr&, platform::com::VARIANT_BOOL) override
    {
        return platform::com::E_NOTIMPL;
    }
    platform::com::HRESULT SaveToFile(const platform::com::BStr&) override { return platform::com::E_NOTIMPL; }
    platform::com::HRESULT get_ParameterValue(const platform::com::BStr& name, platform::com::BStr* value) override
    {
        const auto it = values.find(name.toQString());
        *value = it == values.end() ? platform::com::BStr() : platform::com::BStr::fromQString(it->second);
        return platform::com::S_OK;
    }
    platform::com::HRESULT put_ParameterValue(const platform::com::BStr& name, const platform::com::BStr& value) override
    {
        values[name.toQString()] = value.toQString();
        return platform::com::S_OK;
    }
    platform::com::HRESULT Clear() override
    {
        if (failClear)
            return platform::com::E_FAIL;
        values.clear();
        return platform::com::S_OK;
    }
};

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
