#pragma once
// Frames of the programmer link: commands the PC sends, replies the programmer answers.
//
// On the wire a frame is 0xFD, the code, the body or data, a checksum byte and 0xFE; inside a
// frame 0xFD, 0xFE and 0xFF travel as FF 02, FF 01 and FF 00. The checksum of the code plus all
// raw body bytes s (unbounded sum) is (s + (s >> 8)) mod 256.
#include <cstddef>
#include <cstdint>
#include <vector>

// Largest sector one exchange moves.
inline constexpr unsigned kMaxSectorBytes = 255;

// Largest encoded frame with `dataBytes` bytes after the code: every byte inside escaped.
constexpr std::size_t MaxEncodedFrameSize(std::size_t dataBytes)
{
    return 1 + 2 * (1 + dataBytes + 1) + 1;
}

// The largest reply the programmer sends: a sector of 255 bytes, every byte escaped.
inline constexpr std::size_t kMaxReplyFrameSize = MaxEncodedFrameSize(kMaxSectorBytes);

// Status byte of a status reply.
enum TACKOrNACK_ : unsigned char {
    ACK = 0x55,
    NACK_CHECKSUM_MISMATCH = 0x01,
    NACK_INVALID_COMMAND = 0x02,
    NACK_INVALID_DATA = 0x03,
    NACK_RESOURCES_EXHAUSTED = 0x04,
    NACK_TARGET_EEPROM_SILENT = 0x05,
    NACK_TARGET_EEPROM_FAULT = 0x06,
    NACK_SYSTEM_ERROR = 0x07,
    ACK_EXECUTING = 0xAA,
};

// The failure text of a status; null for a value outside the table (ACK included).
const char* ACKOrNACKText(unsigned char status);

unsigned char FrameChecksum(unsigned char code, const unsigned char* data, std::size_t size);

class IFrame_ {
public:
    virtual ~IFrame_() = default;
};

// An encoded PC-to-programmer frame, built once and then only read.
class TPC2TarselFrame_ : public IFrame_ {
public:
    class ICommandBody_ {
    public:
        virtual const unsigned char* GetBodyData() const = 0;
        virtual std::size_t GetBodySize() const = 0;
        virtual ~ICommandBody_() = default;
    };

    TPC2TarselFrame_(unsigned char code, const ICommandBody_& body, std::size_t maxReplyData);
    ~TPC2TarselFrame_() override = default;

    virtual const unsigned char* GetFrameData() const { return m_frame.data(); }
    virtual std::size_t GetFrameSize() const { return m_frame.size(); }

    unsigned char GetCommandCode() const { return m_code; }
    // Bytes on the wire of the longest reply this command can bring.
    std::size_t GetMaxReplySize() const { return m_maxReplySize; }

private:
    unsigned char m_code;
    std::size_t m_maxReplySize;
    std::vector<unsigned char> m_frame;
};

// A parsed programmer-to-PC frame.
class TTarsel2PCFrame_ : public IFrame_ {
public:
    class TFrameReceptionError_ {};

    // Parses one frame from the first byte of the buffer; the bytes behind its 0xFE stay unread.
    // Throws TFrameReceptionError_ for anything malformed.
    TTarsel2PCFrame_(const unsigned char* buffer, std::size_t count);

    unsigned char GetReplyCode() const { return m_code; }
    const unsigned char* GetReplyData() const { return m_data.data(); }
    std::size_t GetReplyDataSize() const { return m_data.size(); }
    std::size_t GetConsumedLength() const { return m_consumed; }

private:
    unsigned char m_code = 0;
    std::vector<unsigned char> m_data;
    std::size_t m_consumed = 0;
};

// ---- commands -------------------------------------------------------------------------------

class TRequestProgrammatorVersionCommand_ : public TPC2TarselFrame_ {
public:
    enum { Code = 1 };
    class TRequestProgrammatorVersionCommandBody_ : public ICommandBody_ {
    public:
        const unsigned char* GetBodyData() const override { return nullptr; }
        std::size_t GetBodySize() const override { return 0; }
    };
    TRequestProgrammatorVersionCommand_();
};

// The version request never changes: one shared instance.
const TRequestProgrammatorVersionCommand_& VersionRequestCommand();

class TSetAddressAndTypeCommand_ : public TPC2TarselFrame_ {
public:
    enum { Code = 2 };
    enum TEEPROMType_ : unsigned char {
        EEPROM_NONE = 0,
        EEPROM_128 = 1,
        EEPROM_256 = 2,
        EEPROM_512 = 3,
        EEPROM_1K = 4,
        EEPROM_2K = 5,
        EEPROM_4K = 6,
        EEPROM_8K = 7,
    };
    class TSetAddressAndTypeCommandBody_ : public ICommandBody_ {
    public:
        TSetAddressAndTypeCommandBody_(int mode, TEEPROMType_ type);
        const unsigned char* GetBodyData() const override { return m_body; }
        std::size_t GetBodySize() const override { return sizeof m_body; }

    private:
        unsigned char m_body[21] = {};
    };
    TSetAddressAndTypeCommand_(int mode, TEEPROMType_ type);
};

using TEEPROMType_ = TSetAddressAndTypeCommand_::TEEPROMType_;

class TReadSectorCommand_ : public TPC2TarselFrame_ {
public:
    enum { Code = 3 };
    class TReadSectorCommandBody_ : public ICommandBody_ {
    public:
        TReadSectorCommandBody_(unsigned long address, unsigned char count);
        const unsigned char* GetBodyData() const override { return m_body; }
        std::size_t GetBodySize() const override { return sizeof m_body; }

    private:
        unsigned char m_body[5] = {};
    };
    TReadSectorCommand_(unsigned long address, unsigned char count);
};

class TWriteSectorCommand_ : public TPC2TarselFrame_ {
public:
    enum { Code = 4 };
    class TWriteSectorCommandBody_ : public ICommandBody_ {
    public:
        TWriteSectorCommandBody_(unsigned long address, const unsigned char* data, unsigned char count);
        const unsigned char* GetBodyData() const override { return m_body.data(); }
        std::size_t GetBodySize() const override { return m_body.size(); }

    private:
        std::vector<unsigned char> m_body;
    };
    TWriteSectorCommand_(unsigned long address, const unsigned char* data, unsigned char count);
};

// ---- replies --------------------------------------------------------------------------------

class TACKOrNACKReply_ {
public:
    enum { Code = 0x2A };
    // Throws TFrameReceptionError_ unless the frame is a status reply with exactly one data byte.
    explicit TACKOrNACKReply_(const TTarsel2PCFrame_& frame);
    TACKOrNACK_ GetStatus() const { return m_status; }

private:
    TACKOrNACK_ m_status;
};

class TProgrammatorVersionReply_ {
public:
    enum { Code = 1, DataSize = 32 };
    // Throws TFrameReceptionError_ unless the frame has code 1 and exactly 32 data bytes.
    explicit TProgrammatorVersionReply_(const TTarsel2PCFrame_& frame);
    // From the 32 raw record bytes.
    explicit TProgrammatorVersionReply_(const unsigned char (&record)[DataSize]);

    bool IsEEPROMTypeSupported(int type) const;
    unsigned long GetMaxSectorSize() const { return m_maxSectorSize; }
    bool IsDeferredProgrammingSupported() const { return (m_flags & 1u) != 0; }
    std::uint64_t GetSupportedTypesMask() const { return m_types; }

private:
    void Parse(const unsigned char* record);

    std::uint64_t m_types = 0;
    std::uint32_t m_maxSectorSize = 0;
    std::uint32_t m_flags = 0;
};

class TEEPROMSectorReply_ {
public:
    enum { Code = 3 };
    // Throws TFrameReceptionError_ unless the frame has code 3.
    explicit TEEPROMSectorReply_(const TTarsel2PCFrame_& frame);

    const unsigned char* GetEEPROMSectorData() const { return m_data.data(); }
    std::size_t GetEEPROMSectorSize() const { return m_data.size(); }

private:
    std::vector<unsigned char> m_data;
};
