/*
 * Checks the frame layer of the programmer link against fixed byte sequences: command encoding,
 * reply parsing with escapes and checksums, the typed reply wrappers that check code and length,
 * version record queries, status texts and a randomized parser run. A frame is start 0xFD, code,
 * body, checksum and end 0xFE. Inside the frame, 0xFD, 0xFE and 0xFF are sent as FF 02, FF 01 and
 * FF 00. The checksum adds code and body bytes and folds the carry back in, so 0x259 gives 0x59 +
 * 2.
 */
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "eepromimage/frames.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes frameBytes(const TPC2TarselFrame_& frame)
{
    return Bytes(frame.GetFrameData(), frame.GetFrameData() + frame.GetFrameSize());
}

// A body of arbitrary bytes owned by the struct, used to build frames with any code and content.
struct RawBody : TPC2TarselFrame_::ICommandBody_ {
    explicit RawBody(Bytes b) : bytes(std::move(b)) {}
    const unsigned char* GetBodyData() const override { return bytes.data(); }
    std::size_t GetBodySize() const override { return bytes.size(); }
    Bytes bytes;
};

TEST(Frames, CommandEncodings)
{
    struct Case {
        const char* what;
        Bytes encoded;
        Bytes expected;
    };
    const unsigned char data[] = {0xFD, 0x10, 0xFF};
    // Read 8 at 248 sends the address as four big-endian bytes 00 00 00 F8, then the count; its
    // checksum is 3 + 0xF8 + 8 = 0x103, folded to 0x04. The two address-and-type cases differ in
    // the fourth body byte (argument 1 gives 0, argument 0 gives 1) and the type byte (5 for
    // EEPROM_2K, 3 for EEPROM_512), so their checksums differ by 1.
    const Case cases[] = {
        {"version request", frameBytes(VersionRequestCommand()), {0xFD, 0x01, 0x01, 0xFE}},
        {"read 8 at 248", frameBytes(TReadSectorCommand_(248, 8)), {0xFD, 0x03, 0x00, 0x00, 0x00, 0xF8, 0x08, 0x04, 0xFE}},
        {"device, type 5", frameBytes(TSetAddressAndTypeCommand_(1, TSetAddressAndTypeCommand_::EEPROM_2K)),
         {0xFD, 0x02, 0, 0, 0, 0, 5, 0xA0, 0x01, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xB2, 0xFE}},
        {"programmer memory, type 3", frameBytes(TSetAddressAndTypeCommand_(0, TSetAddressAndTypeCommand_::EEPROM_512)),
         {0xFD, 0x02, 0, 0, 0, 1, 3, 0xA0, 0x01, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xB1, 0xFE}},
        // s = 4 + 0x12 + 0x34 + 3 + 0xFD + 0x10 + 0xFF = 0x259 -> 0x59 + 2 = 0x5B; markers escaped
        {"write with markers", frameBytes(TWriteSectorCommand_(0x1234, data, 3)),
         {0xFD, 0x04, 0x00, 0x00, 0x12, 0x34, 0x03, 0xFF, 0x02, 0x10, 0xFF, 0x00, 0x5B, 0xFE}},
        // code 0xFE: escaped code; s = 0xFE + 0xFF = 0x1FD -> 0xFD + 1 = 0xFE: checksum FF 01
        {"checksum 0xFE", frameBytes(TPC2TarselFrame_(0xFE, RawBody({0xFF}), 1)),
         {0xFD, 0xFF, 0x01, 0xFF, 0x00, 0xFF, 0x01, 0xFE}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.encoded, c.expected) << c.what;
}

TEST(Frames, ParsesReplies)
{
    // A status ACK followed by a second frame that stays unread.
    const Bytes two = {0xFD, 0x2A, 0x55, 0x7F, 0xFE, 0xFD, 0x2A, 0x05, 0x2F, 0xFE};
    // Parsing stops at the first end byte, so the consumed length of 5 marks where the next frame
    // starts; 0x2A + 0x55 = 0x7F needs no carry.
    TTarsel2PCFrame_ first(two.data(), two.size());
    EXPECT_EQ(first.GetReplyCode(), 0x2A);
    ASSERT_EQ(first.GetReplyDataSize(), 1u);
    EXPECT_EQ(first.GetReplyData()[0], ACK);
    EXPECT_EQ(first.GetConsumedLength(), 5u);
    EXPECT_EQ(TACKOrNACKReply_(first).GetStatus(), ACK);
    TTarsel2PCFrame_ second(two.data() + 5, two.size() - 5);
    EXPECT_EQ(TACKOrNACKReply_(second).GetStatus(), NACK_TARGET_EEPROM_SILENT);

    // Escapes in the data and the checksum (s = 3 + FD + FE + FF = 0x2FD: checksum 0xFF).
    const Bytes escaped = {0xFD, 0x03, 0xFF, 0x02, 0xFF, 0x01, 0xFF, 0x00, 0xFF, 0x00, 0xFE};
    // Code 0x03 is the one TEEPROMSectorReply_ accepts here; each FF pair decodes to one byte, and
    // the checksum is taken over the decoded values.
    TTarsel2PCFrame_ sector(escaped.data(), escaped.size());
    EXPECT_EQ(Bytes(sector.GetReplyData(), sector.GetReplyData() + sector.GetReplyDataSize()),
              (Bytes{0xFD, 0xFE, 0xFF}));
    EXPECT_EQ(TEEPROMSectorReply_(sector).GetEEPROMSectorSize(), 3u);
    EXPECT_EQ(sector.GetConsumedLength(), escaped.size());

    // A second escape byte in a row keeps the escape pending: FF FF 01 stands for FE.
    const Bytes doubled = {0xFD, 0x03, 0xFF, 0xFF, 0x01, 0x10, 0x12, 0xFE};
    // The data decodes to FE and 10, and 3 + 0xFE + 0x10 = 0x111 folds to 0x11 + 1 = 0x12.
    TTarsel2PCFrame_ pending(doubled.data(), doubled.size());
    EXPECT_EQ(Bytes(pending.GetReplyData(), pending.GetReplyData() + pending.GetReplyDataSize()), (Bytes{0xFE, 0x10}));
}

TEST(Frames, MalformedRepliesAreRefused)
{
    // Each case breaks one rule: fewer bytes than start, code, checksum and end; no leading start
    // byte; a start byte inside; an escape followed by something other than 00..02; a checksum off
    // by one; or no end byte.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"one byte", {0xFD}},
        {"no start", {0x2A, 0x55, 0x7F, 0xFE}},
        {"no checksum", {0xFD, 0x2A, 0xFE}},
        {"end right after start", {0xFD, 0xFE}},
        {"start inside", {0xFD, 0x2A, 0xFD, 0x55, 0x7F, 0xFE}},
        {"bad escape", {0xFD, 0x2A, 0xFF, 0x05, 0x7F, 0xFE}},
        {"wrong checksum", {0xFD, 0x2A, 0x55, 0x80, 0xFE}},
        {"ends before end byte", {0xFD, 0x2A, 0x55, 0x7F}},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_THROW(TTarsel2PCFrame_(bytes.data(), bytes.size()), TTarsel2PCFrame_::TFrameReceptionError_) << what;
}

// Builds an unescaped reply frame with the checksum from FrameChecksum, so the length and code
// checks are tested apart from checksum faults.
Bytes replyFrame(unsigned char code, const Bytes& data)
{
    Bytes out;
    out.push_back(0xFD);
    out.push_back(code);
    for (unsigned char b : data)
        out.push_back(b);
    out.push_back(FrameChecksum(code, data.data(), data.size()));
    out.push_back(0xFE);
    // No byte in these tests needs escaping.
    return out;
}

TEST(Frames, ReplyLengthsAreChecked)
{
    // The version reply needs exactly 32 data bytes; one fewer or one more is refused.
    for (std::size_t size : {31u, 33u}) {
        const Bytes f = replyFrame(1, Bytes(size, 0x10));
        EXPECT_THROW(TProgrammatorVersionReply_(TTarsel2PCFrame_(f.data(), f.size())),
                     TTarsel2PCFrame_::TFrameReceptionError_)
            << size;
    }
    // A status reply takes exactly one byte, and the sector reply refuses code 0x2A even though
    // the frame itself is sound.
    const Bytes two = replyFrame(0x2A, {0x55, 0x01});
    EXPECT_THROW(TACKOrNACKReply_(TTarsel2PCFrame_(two.data(), two.size())), TTarsel2PCFrame_::TFrameReceptionError_);
    const Bytes wrongCode = replyFrame(0x2A, {0x55});
    EXPECT_THROW(TEEPROMSectorReply_(TTarsel2PCFrame_(wrongCode.data(), wrongCode.size())),
                 TTarsel2PCFrame_::TFrameReceptionError_);
}

TEST(Frames, VersionRecordQueries)
{
    // The type mask sits big-endian in bytes 14..15 (0x0C17), the maximum sector size big-endian
    // in bytes 16..19, and the flags in byte 23.
    unsigned char record[32] = {};
    // types: bits 0, 1, 2, 4, 10 and 11; max sector 0x00000100; flags bit 0
    record[14] = 0x0C;
    record[15] = 0x17;
    record[18] = 0x01;
    record[23] = 0x01;
    const TProgrammatorVersionReply_ version(record);
    struct Case {
        int type;
        bool supported;
    };
    // Type 3 falls on bit 3 of 0x17, which is clear; types 11, 12 and -1 follow bit 0, as the
    // second record confirms for 12 by clearing it.
    const Case cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, true}, {10, true},
                          {11, true} /* bit 0 */, {12, true} /* bit 0 */, {-1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(version.IsEEPROMTypeSupported(c.type), c.supported) << c.type;
    EXPECT_EQ(version.GetMaxSectorSize(), 256u);
    EXPECT_TRUE(version.IsDeferredProgrammingSupported());

    record[15] = 0x16;  // bit 0 clear: types 0, 11 and 12 unsupported
    record[23] = 0x02;
    const TProgrammatorVersionReply_ other(record);
    EXPECT_FALSE(other.IsEEPROMTypeSupported(0));
    EXPECT_FALSE(other.IsEEPROMTypeSupported(12));
    EXPECT_TRUE(other.IsEEPROMTypeSupported(1));
    EXPECT_FALSE(other.IsDeferredProgrammingSupported());
}

TEST(Frames, StatusTexts)
{
    EXPECT_STREQ(ACKOrNACKText(NACK_CHECKSUM_MISMATCH), "Несовпадение контрольной суммы!!!");
    EXPECT_STREQ(ACKOrNACKText(NACK_TARGET_EEPROM_SILENT), "Целевая EEPROM не отвечает!!!");
    EXPECT_STREQ(ACKOrNACKText(ACK_EXECUTING), "Ошибка выполнения команды!!!");
    // Only the status codes that have a text give a non-null pointer; ACK and the unknown 0x33
    // give none.
    EXPECT_EQ(ACKOrNACKText(ACK), nullptr);
    EXPECT_EQ(ACKOrNACKText(0x33), nullptr);
}

// The parser on random and mutated buffers: a frame that lies inside the buffer, or the
// reception error; never a crash or a read past the end (the sanitizer build watches that).
TEST(Frames, ParserSurvivesRandomAndMutatedBuffers)
{
    std::mt19937 random(20240611);
    auto byte = [&] { return static_cast<unsigned char>(random()); };
    int parsed = 0;
    // In even rounds, rounds divisible by 4 use random bytes, while the others use only 0xFA..0xFF
    // so that start, end and escape bytes crowd together. Odd rounds encode a frame with a random
    // code and up to 299 data bytes, then apply 0..3 overwrites, deletions or insertions.
    for (int round = 0; round < 20000; ++round) {
        Bytes buffer;
        if (round % 2 == 0) {
            const std::size_t n = random() % 40;
            for (std::size_t i = 0; i < n; ++i)
                buffer.push_back(round % 4 == 0 ? byte() : static_cast<unsigned char>(0xFA + random() % 6));
        } else {
            Bytes data(random() % 300);
            for (auto& b : data)
                b = byte();
            buffer = frameBytes(TPC2TarselFrame_(byte(), RawBody(data), 0));
            for (int m = random() % 4; m > 0 && !buffer.empty(); --m) {
                const std::size_t at = random() % buffer.size();
                switch (random() % 3) {
                case 0: buffer[at] = byte(); break;
                case 1: buffer.erase(buffer.begin() + static_cast<std::ptrdiff_t>(at)); break;
                default: buffer.insert(buffer.begin() + static_cast<std::ptrdiff_t>(at), byte()); break;
                }
            }
        }
        // Exactly sized heap copy, so an over-read is caught.
        auto exact = std::make_unique<unsigned char[]>(buffer.size() + (buffer.empty() ? 1 : 0));
        std::copy(buffer.begin(), buffer.end(), exact.get());
        try {
            TTarsel2PCFrame_ frame(exact.get(), buffer.size());
            ++parsed;
            // A parsed frame is at least start, code, checksum and end long, lies inside the
            // buffer and ends on 0xFE.
            EXPECT_GE(frame.GetConsumedLength(), 4u);
            EXPECT_LE(frame.GetConsumedLength(), buffer.size());
            EXPECT_EQ(exact[frame.GetConsumedLength() - 1], 0xFE);
        } catch (const TTarsel2PCFrame_::TFrameReceptionError_&) {
        }
    }
    // About a quarter of the 10000 odd rounds draw no mutation, so roughly 2500 intact frames,
    // which leaves margin over 1000.
    EXPECT_GT(parsed, 1000);  // the unmutated frames at least
}

}  // namespace
