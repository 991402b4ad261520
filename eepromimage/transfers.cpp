// Whole-image transfers between the image and a device or the programmer's memory.
#include <algorithm>
#include <cstring>
#include <new>

#include "eepromimage/eepromimage.h"
#include "eepromimage/programmatorsession.h"
#include "eepromimage/programmatorsessiondlg.h"
#include "platform/base/debug.h"
#include "platform/ui/waitcursor.h"

namespace {

using TCrashError = TProgrammatorSession_::TProgrammatorCrashError_;

const char kNo24LC00[] = "Программатор не поддерживает EEPROM 24LC00!!!";
const char kZeroSector[] = "Программатор сообщил нулевой размер сектора: обмен данными невозможен!!!";
const char kBadImageSize[] = "Размер карты памяти не соответствует ни одному типу EEPROM!!!";
const char kShortSector[] = "Ошибка чтения сектора карты памяти устройства!!!";
const char kVerifyFailed[] = "Ошибка верификации записи карты памяти!!!";

// Every EEPROM's size is a multiple of this.
constexpr unsigned long kEepromSizeStep = 128;

// Bytes per exchange: at most the programmer's maximum, at most 255; a programmer reporting 0
// could never move a byte and is refused.
unsigned SectorSize(const TProgrammatorSession_& session)
{
    const unsigned long max = session.GetProgrammatorVersionReply().GetMaxSectorSize();
    if (max == 0)
        throw TCrashError(kZeroSector);
    return static_cast<unsigned>(std::min<unsigned long>(max, kMaxSectorBytes));
}

// The largest n such that the programmer supports every type from 1 to n; types 0 and 1 required.
TEEPROMType_ ChooseType(const TProgrammatorVersionReply_& version)
{
    if (!version.IsEEPROMTypeSupported(0) || !version.IsEEPROMTypeSupported(1))
        throw TCrashError(kNo24LC00);
    int type = 1;
    while (type < 7 && version.IsEEPROMTypeSupported(type + 1))
        ++type;
    return static_cast<TEEPROMType_>(type);
}

}  // namespace

void TEepromImage_::ReadFromDevice(int port, int mode)
{
    TProgrammatorSessionDlg_ progress(nullptr);
    progress.SetProgressCaption(QStringLiteral("Идёт считывание данных из устройства..."));
    platform::ui::WaitCursor wait;

    TProgrammatorSession_ session(port);
    const TEEPROMType_ type = ChooseType(session.GetProgrammatorVersionReply());
    SectorSize(session);
    session.SetAddressAndType(mode, type);
    ReadMemoryMap(session, type, progress);

    platform::debugOutput("Read from device:\n");
    DumpIfAny();
}

void TEepromImage_::ReadMemoryMap(TProgrammatorSession_& session, TEEPROMType_ type, TProgrammatorSessionDlg_& progress)
{
    ReadSectors(session, type, progress, true);
}

void TEepromImage_::ReadSectors(TProgrammatorSession_& session, TEEPROMType_ type, TProgrammatorSessionDlg_& progress,
                                bool unsoundEndFails)
{
    platform::ui::WaitCursor wait;
    const unsigned sector = SectorSize(session);
    const unsigned long size = EEPROMMemoryMapSize(type);
    ReplaceArray(nullptr, size);
    progress.SetProgressMax(size);
    progress.SetProgressPosition(0);

    unsigned long address = 0;
    while (address < size) {
        auto n = static_cast<unsigned char>(std::min<unsigned long>(sector, size - address));
        std::unique_ptr<const TEEPROMSectorReply_> reply = session.ReadSector(address, n);
        // A refused sector that runs past the next possible end of the EEPROM may still hold its
        // bytes up to that end: they are asked for on their own. From there the sectors go on.
        const unsigned long nextEnd = (address / kEepromSizeStep + 1) * kEepromSizeStep;
        if (!reply && nextEnd < address + n) {
            n = static_cast<unsigned char>(nextEnd - address);
            reply = session.ReadSector(address, n);
        }
        if (!reply) {
            // The EEPROM ends here. It can only end at a multiple of its size step: no byte at
            // all, or a refusal inside a block whose start answered, is a fault of the target.
            if (unsoundEndFails && (address == 0 || address % kEepromSizeStep != 0))
                throw TCrashError(NACK_TARGET_EEPROM_SILENT);
            // Our own fresh array: only a lack of memory can stop it shrinking.
            if (!ResizeMemoryMap(static_cast<long>(address)))
                throw std::bad_alloc();
            return;
        }
        if (reply->GetEEPROMSectorSize() != n)
            throw TCrashError(kShortSector);
        std::memcpy(GetBytes() + address, reply->GetEEPROMSectorData(), n);
        address += n;
        progress.SetProgressPosition(address);
    }
}

void TEepromImage_::WriteToDevice(int port, int mode)
{
    platform::ui::WaitCursor wait;
    TProgrammatorSessionDlg_ progress(nullptr);
    progress.SetProgressCaption(QStringLiteral("Идёт запись данных в устройство..."));

    // Only an image of an EEPROM's size can be written and read back.
    const unsigned long size = m_array ? static_cast<unsigned long>(GetSize()) : 0;
    const TEEPROMType_ type = MemoryMapSize2EEPROMType(size);
    if (type == TSetAddressAndTypeCommand_::EEPROM_NONE)
        throw TCrashError(kBadImageSize);

    TProgrammatorSession_ session(port);
    const unsigned sector = SectorSize(session);
    session.SetAddressAndType(mode, type);

    progress.SetProgressMax(size);
    progress.SetProgressPosition(0);
    const unsigned char* bytes = GetBytes();
    for (unsigned long address = 0; address < size;) {
        const auto n = static_cast<unsigned char>(std::min<unsigned long>(sector, size - address));
        session.WriteSector(address, bytes + address, n);
        address += n;
        progress.SetProgressPosition(address);
    }

    progress.SetProgressCaption(QStringLiteral("Идёт проверка записанных данных..."));
    // A read-back that ends early, at its first sector included, is a difference.
    TEepromImage_ readBack;
    readBack.ReadSectors(session, type, progress, false);

    platform::debugOutput("\nWritten to device:\n");
    DumpIfAny();
    platform::debugOutput("\nRead from device:\n");
    readBack.DumpIfAny();

    const unsigned long readSize = static_cast<unsigned long>(readBack.GetSize());
    const bool same = readSize >= size && std::memcmp(readBack.GetBytes(), bytes, size) == 0;
    if (!same) {
        platform::debugOutput("\nVerification failed.\n");
        throw TCrashError(kVerifyFailed);
    }
    platform::debugOutput("\nVerification succeeded.\n");
}
