#pragma once
// The EEPROM image: the in-memory copy of a device's EEPROM, a locked one-dimensional array of
// bytes that the image alone owns. Moves to and from .dmp files, archives and, through the
// programmer, devices.
#include <exception>
#include <string>

#include "eepromimage/archive.h"
#include "eepromimage/frames.h"
#include "platform/com/hresult.h"
#include "platform/com/safearray.h"
#include "platform/com/variant.h"

class QFileDevice;
class TProgrammatorSession_;
class TProgrammatorSessionDlg_;

// A failure of the array functions, with its result code. Out of memory is std::bad_alloc.
class TComErrorException_ : public std::exception {
public:
    explicit TComErrorException_(platform::com::HRESULT code);
    platform::com::HRESULT GetCode() const { return m_code; }
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    platform::com::HRESULT m_code;
    std::string m_text;
};

class TEepromImage_ {
public:
    // Empty image: no array.
    TEepromImage_();
    // A copy of source (see FormFromSafeArray).
    explicit TEepromImage_(const platform::com::SafeArray* source);
    // Read through an open session whose address and type are set.
    TEepromImage_(TProgrammatorSession_& session, TEEPROMType_ type, TProgrammatorSessionDlg_& progress);
    // Read from the device (mode 1) or the programmer's memory (mode 0) on a COM port.
    TEepromImage_(int port, int mode);
    virtual ~TEepromImage_();
    TEepromImage_(const TEepromImage_&) = delete;
    TEepromImage_& operator=(const TEepromImage_&) = delete;

    // A VT_ARRAY|VT_UI1 value sharing the image's own array (null array for an empty image).
    // The receiver may change bytes, never the array; valid until the image is resized,
    // re-formed, read again or destroyed.
    platform::com::Variant GetVariantMemoryMap() const;
    // Byte 0 of the image; the image must hold an array.
    unsigned char* GetBytes();
    const unsigned char* GetBytes() const;
    // Throws TComErrorException_ (E_INVALIDARG) for an empty image.
    long GetSize() const;
    bool HasMemoryMap() const { return m_array != nullptr; }

    // n bytes, lower bound 0: the first min(old, n) keep their values, added ones are zero.
    // False, and the image unchanged, when the array cannot be re-dimensioned (a fixed-size
    // array, a negative or impossible size).
    bool ResizeMemoryMap(long n);
    // The image becomes a copy of source, which must hold unsigned bytes; otherwise
    // TComErrorException_ (E_INVALIDARG) and the image is unchanged.
    void FormFromSafeArray(const platform::com::SafeArray* source);

    // The raw .dmp form: the whole file is the image. File errors raise TFileException_ and
    // leave the image unchanged.
    void ReadFromFile(QFileDevice& file);
    // Sets the file's length to the image size (a longer old file is cut) and writes the bytes.
    void WriteToFile(QFileDevice& file);
    // Archive form: 16-bit little-endian count (0xFFFF and more: 0xFFFF and a 32-bit count),
    // then the bytes. A short or damaged archive raises TFileException_ and changes nothing.
    virtual void Serialize(TArchive_& archive);

    // Hex dump on the debug channel, 16 bytes a line, lines labelled by their number.
    void DebugOutput() const;

    static unsigned long EEPROMMemoryMapSize(int type);
    static TEEPROMType_ MemoryMapSize2EEPROMType(unsigned long size);

    // Device transfers; every failure of the link raises TProgrammatorCrashError_.
    void ReadFromDevice(int port, int mode);
    // Writes, reads back and compares; a failed write leaves the image unchanged.
    void WriteToDevice(int port, int mode);
    void ReadMemoryMap(TProgrammatorSession_& session, TEEPROMType_ type, TProgrammatorSessionDlg_& progress);

private:
    // The checks and the copy of FormFromSafeArray, without the wait cursor.
    void CopyFrom(const platform::com::SafeArray* source);
    // ReadMemoryMap. With unsoundEndFails, a read that would end where no EEPROM ends (at 0, or
    // short of a multiple of 128 bytes) is an error; without it (a read-back) the image is then
    // left that short.
    void ReadSectors(TProgrammatorSession_& session, TEEPROMType_ type, TProgrammatorSessionDlg_& progress,
                     bool unsoundEndFails);
    void DestroyArray();
    // Replaces the array by a new locked one holding `size` bytes copied from data (zeros when null).
    void ReplaceArray(const unsigned char* data, std::size_t size);
    void DumpIfAny() const;

    platform::com::SafeArray* m_array = nullptr;
};
