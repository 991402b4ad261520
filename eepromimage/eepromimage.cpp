/*
 * Keeps the EEPROM image as one locked byte array held in m_array, and moves it between array
 * copies, raw files and archives. Each path that installs new bytes first builds and locks a fresh
 * array, and only then calls DestroyArray, so a failure leaves the old image in place.
 * ResizeMemoryMap is the exception: it re-dimensions the existing array instead. Array calls
 * report through check, which turns out-of-memory into std::bad_alloc and other failures into
 * TComErrorException_. GetSize throws for an empty image, so code that may hold no array tests
 * m_array first, as DumpIfAny does.
 */
#include "eepromimage/eepromimage.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <QFileDevice>

#include "platform/base/debug.h"
#include "platform/ui/waitcursor.h"

using namespace platform::com;

namespace {

void check(HRESULT hr)
{
    if (hr == E_OUTOFMEMORY)
        throw std::bad_alloc();
    if (FAILED(hr))
        throw TComErrorException_(hr);
}

}  // namespace

TComErrorException_::TComErrorException_(HRESULT code) : m_code(code)
{
    // Sixteen characters of fixed text, eight hex digits and the terminator fit within 48 bytes.
    char text[48];
    std::snprintf(text, sizeof text, "COM error 0x%08X", static_cast<unsigned>(code));
    m_text = text;
}

// ---- construction ---------------------------------------------------------------------------

TEepromImage_::TEepromImage_() = default;

TEepromImage_::TEepromImage_(const SafeArray* source)
{
    CopyFrom(source);
}

TEepromImage_::TEepromImage_(TProgrammatorSession_& session, TEEPROMType_ type, TProgrammatorSessionDlg_& progress)
{
    // A constructor that throws never runs the destructor, so any array installed before the
    // failure is released here before rethrowing.
    try {
        ReadMemoryMap(session, type, progress);
    } catch (...) {
        DestroyArray();
        throw;
    }
}

TEepromImage_::TEepromImage_(int port, int mode)
{
    // Same release-and-rethrow as the session constructor.
    try {
        ReadFromDevice(port, mode);
    } catch (...) {
        DestroyArray();
        throw;
    }
}

TEepromImage_::~TEepromImage_()
{
    DestroyArray();
}

void TEepromImage_::DestroyArray()
{
    // Unlocking comes before destroying, matching the lock that every install path takes; with no
    // array this does nothing.
    if (!m_array)
        return;
    safeArrayUnlock(m_array);
    safeArrayDestroy(m_array);
    m_array = nullptr;
}

void TEepromImage_::ReplaceArray(const unsigned char* data, std::size_t size)
{
    // The array count is 32 bits, so larger sizes are rejected before anything is allocated.
    if (size > 0xFFFFFFFFu)
        throw TComErrorException_(E_INVALIDARG);
    SafeArray* array = nullptr;
    check(safeArrayCreate(VT_UI1, 0, static_cast<std::uint32_t>(size), &array));
    const HRESULT locked = safeArrayLock(array);
    // If locking fails, the new array is destroyed and the failure is rethrown, and the current
    // image is untouched.
    if (FAILED(locked)) {
        safeArrayDestroy(array);
        check(locked);
    }
    if (size > 0) {
        if (data)
            std::memcpy(array->data, data, size);
        else
            std::memset(array->data, 0, size);
    }
    // The old array goes only after the new one is complete, so any throw above leaves the image
    // as it was.
    DestroyArray();
    m_array = array;
}

// ---- access ---------------------------------------------------------------------------------

Variant TEepromImage_::GetVariantMemoryMap() const
{
    return Variant::sharingArray(m_array);
}

unsigned char* TEepromImage_::GetBytes()
{
    return m_array ? static_cast<unsigned char*>(m_array->data) : nullptr;
}

const unsigned char* TEepromImage_::GetBytes() const
{
    return m_array ? static_cast<const unsigned char*>(m_array->data) : nullptr;
}

long TEepromImage_::GetSize() const
{
    if (!m_array)
        throw TComErrorException_(E_INVALIDARG);
    std::int32_t lower = 0;
    std::int32_t upper = 0;
    check(safeArrayGetLBound(m_array, 1, &lower));
    check(safeArrayGetUBound(m_array, 1, &upper));
    // For bounds 0 and 99 this gives 100 bytes.
    return static_cast<long>(upper) - lower + 1;
}

// ---- changing the image ---------------------------------------------------------------------

bool TEepromImage_::ResizeMemoryMap(long n)
{
    // n must fit the 32-bit count; negative or larger sizes return false before the array is
    // touched.
    if (n < 0 || static_cast<unsigned long>(n) > 0xFFFFFFFFul)
        return false;
    const auto count = static_cast<std::uint32_t>(n);
    if (!m_array) {
        try {
            // With no array yet, a zero-filled one is built; a failure here becomes false rather
            // than an exception.
            ReplaceArray(nullptr, count);
        } catch (...) {
            return false;
        }
        return true;
    }
    if (m_array->features & FADF_FIXEDSIZE)
        return false;
    const std::uint32_t oldCount = m_array->count;
    // The array is unlocked only around the re-dimension and is locked again whether or not that
    // succeeded, so the held array stays locked.
    if (FAILED(safeArrayUnlock(m_array)))
        return false;
    const HRESULT redim = safeArrayRedim(m_array, 0, count);
    safeArrayLock(m_array);
    if (FAILED(redim))
        return false;
    // Only the part past the old count is cleared: growing from 128 to 256 zeroes bytes 128 to
    // 255.
    if (count > oldCount)
        std::memset(static_cast<unsigned char*>(m_array->data) + oldCount, 0, count - oldCount);
    return true;
}

void TEepromImage_::FormFromSafeArray(const SafeArray* source)
{
    platform::ui::WaitCursor wait;
    CopyFrom(source);
}

void TEepromImage_::CopyFrom(const SafeArray* source)
{
    VARTYPE vt = VT_EMPTY;
    // Only a one-dimensional array of unsigned bytes is accepted; the checks run left to right, so
    // a null source is never dereferenced.
    if (!source || source->dimensions != 1 || FAILED(safeArrayGetVartype(source, &vt)) || vt != VT_UI1)
        throw TComErrorException_(E_INVALIDARG);
    SafeArray* copy = nullptr;
    check(safeArrayCopy(source, &copy));
    const HRESULT locked = safeArrayLock(copy);
    if (FAILED(locked)) {
        safeArrayDestroy(copy);
        check(locked);
    }
    DestroyArray();
    m_array = copy;
}

// ---- files and archives ---------------------------------------------------------------------

void TEepromImage_::ReadFromFile(QFileDevice& file)
{
    platform::ui::WaitCursor wait;
    const qint64 n = file.size();
    // The upper bound keeps the size within a non-negative long and within the 32-bit array count.
    if (n < 0 || n > 0x7FFFFFFF)
        throw TFileException_(QStringLiteral("Недопустимая длина файла %1.").arg(file.fileName()));
    // All bytes land in this buffer first, so a short read throws before the image changes.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(n));
    if (!file.seek(0))
        throw TFileException_(QStringLiteral("Ошибка чтения файла %1: %2").arg(file.fileName(), file.errorString()));
    TArchive_ reader(file, TArchive_::load);
    reader.Read(bytes.data(), n);
    // An existing array is re-dimensioned in place; a fixed-size one that cannot take the new
    // length makes the read fail with E_FAIL.
    if (m_array) {
        if (!ResizeMemoryMap(static_cast<long>(n)))
            throw TComErrorException_(E_FAIL);
        if (n > 0)
            std::memcpy(GetBytes(), bytes.data(), bytes.size());
    } else {
        ReplaceArray(bytes.data(), bytes.size());
    }
    platform::debugOutput("Read from file:\n");
    DebugOutput();
}

void TEepromImage_::WriteToFile(QFileDevice& file)
{
    platform::ui::WaitCursor wait;
    const long n = GetSize();
    // Resizing first cuts a longer old file down to the image length; seek(0) then writes from the
    // start.
    if (!file.resize(n) || !file.seek(0))
        throw TFileException_(QStringLiteral("Ошибка записи файла %1: %2").arg(file.fileName(), file.errorString()));
    TArchive_ writer(file, TArchive_::store);
    writer.Write(GetBytes(), n);
    if (!file.flush())
        throw TFileException_(QStringLiteral("Ошибка записи файла %1: %2").arg(file.fileName(), file.errorString()));
    platform::debugOutput("Written to file:\n");
    DebugOutput();
}

void TEepromImage_::Serialize(TArchive_& archive)
{
    if (archive.IsStoring()) {
        // An empty image is stored as count 0 with no bytes.
        const std::uint32_t n = m_array ? static_cast<std::uint32_t>(GetSize()) : 0;
        unsigned char head[6];
        std::size_t headSize = 2;
        // Worked numbers: 300 bytes give 2C 01; 65535 gives FF FF FF FF 00 00, because FF FF marks
        // the long form; 70000 gives FF FF 70 11 01 00.
        if (n < 0xFFFF) {
            head[0] = static_cast<unsigned char>(n);
            head[1] = static_cast<unsigned char>(n >> 8);
        } else {
            head[0] = head[1] = 0xFF;
            for (int i = 0; i < 4; ++i)
                head[2 + i] = static_cast<unsigned char>(n >> (8 * i));
            headSize = 6;
        }
        archive.Write(head, static_cast<qint64>(headSize));
        if (n > 0)
            archive.Write(GetBytes(), n);
        return;
    }

    unsigned char head[4];
    archive.Read(head, 2);
    std::uint32_t n = head[0] | (std::uint32_t(head[1]) << 8);
    // FF FF in the short count means the real count follows as four little-endian bytes.
    if (n == 0xFFFF) {
        archive.Read(head, 4);
        n = head[0] | (std::uint32_t(head[1]) << 8) | (std::uint32_t(head[2]) << 16) | (std::uint32_t(head[3]) << 24);
    }
    // Read in pieces: a damaged count cannot make us allocate more than the archive holds.
    std::vector<unsigned char> bytes;
    constexpr std::uint32_t piece = 64 * 1024;
    while (bytes.size() < n) {
        // For n = 150000 the pieces are 65536, 65536 and 18928 bytes; the image is replaced only
        // after the last piece arrives.
        const std::size_t take = std::min<std::size_t>(piece, n - bytes.size());
        const std::size_t at = bytes.size();
        bytes.resize(at + take);
        archive.Read(bytes.data() + at, static_cast<qint64>(take));
    }
    ReplaceArray(bytes.data(), bytes.size());
}

// ---- diagnostics and sizes ------------------------------------------------------------------

void TEepromImage_::DebugOutput() const
{
    // GetSize runs before the debug check, so an empty image throws here; DumpIfAny skips that
    // case.
    const long n = GetSize();
    // Formatting every byte of a large image costs seconds: nothing when nobody listens.
    if (!platform::debugEnabled())
        return;
    const unsigned char* bytes = GetBytes();
    char piece[32];
    for (long i = 0; i < n; ++i) {
        if (i % 16 == 0) {
            std::snprintf(piece, sizeof piece, "\n%02lX: ", static_cast<unsigned long>(i / 16));
            platform::debugOutput(piece);
        }
        std::snprintf(piece, sizeof piece, "%02X ", bytes[i]);
        platform::debugOutput(piece);
    }
}

void TEepromImage_::DumpIfAny() const
{
    if (m_array)
        DebugOutput();
}

unsigned long TEepromImage_::EEPROMMemoryMapSize(int type)
{
    // Type 1 gives 128 bytes and type 7 gives 8192; anything outside 1 to 7 gives 0.
    return type >= 1 && type <= 7 ? 64ul << type : 0;
}

TEEPROMType_ TEepromImage_::MemoryMapSize2EEPROMType(unsigned long size)
{
    // Inverts EEPROMMemoryMapSize by search: 2048 yields type 5, and a size not in the table
    // yields EEPROM_NONE.
    for (int type = 1; type <= 7; ++type) {
        if (EEPROMMemoryMapSize(type) == size)
            return static_cast<TEEPROMType_>(type);
    }
    return TSetAddressAndTypeCommand_::EEPROM_NONE;
}
