#pragma once
// The HEX-code model shared by every component library: a typed view of a few bytes of the bound
// image. A code reads and writes its bytes in place and refuses values and byte patterns the device
// cannot hold by throwing THEXCodeConversionError_ by value; callers catch it by reference, also
// across modules (the key functions are out of line here, so the type has one definition).
#include <cstdint>

#include "common/components/exceptions.h"

class IHEXCode_ {
public:
    class THEXCodeConversionError_ : public TException_ {
    public:
        explicit THEXCodeConversionError_(const QString& message) : TException_(message) {}
        explicit THEXCodeConversionError_(const char* message) : TException_(message) {}
        THEXCodeConversionError_(const THEXCodeConversionError_&) = default;
        ~THEXCodeConversionError_() override;
    };

    virtual ~IHEXCode_();
    // The code's first byte inside the bound image.
    virtual std::uint8_t* GetHEXCodeBytes() const = 0;
};

// Holds the pointer to the code's first byte; the bytes belong to the host's image.
class THEXCodeBase_ : public virtual IHEXCode_ {
public:
    explicit THEXCodeBase_(std::uint8_t* bytes) : m_bytes(bytes) {}
    THEXCodeBase_(const THEXCodeBase_&) = default;
    ~THEXCodeBase_() override;

    std::uint8_t* GetHEXCodeBytes() const override { return m_bytes; }

private:
    std::uint8_t* m_bytes;
};
