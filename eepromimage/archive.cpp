/*
 * Moves exact byte counts through a QIODevice in one fixed direction, set at construction. Both
 * calls loop on partial transfers and throw TFileException_ when the mode is wrong or the device
 * fails.
 */
#include "eepromimage/archive.h"

#include <QIODevice>

void TArchive_::Read(void* data, qint64 n)
{
    if (!IsLoading())
        throw TFileException_(QStringLiteral("Архив открыт для записи."));
    qint64 done = 0;
    while (done < n) {
        const qint64 r = m_device.read(static_cast<char*>(data) + done, n - done);
        if (r < 0)
            throw TFileException_(QStringLiteral("Ошибка чтения: %1").arg(m_device.errorString()));
        // A zero-byte read is an error only when no more data is ready at once; otherwise the loop
        // tries again.
        if (r == 0 && !m_device.waitForReadyRead(0))
            throw TFileException_(QStringLiteral("Неожиданный конец данных."));
        done += r;
    }
}

void TArchive_::Write(const void* data, qint64 n)
{
    if (!IsStoring())
        throw TFileException_(QStringLiteral("Архив открыт для чтения."));
    qint64 done = 0;
    while (done < n) {
        const qint64 w = m_device.write(static_cast<const char*>(data) + done, n - done);
        // A zero-byte write counts as a failure, so the loop cannot spin forever.
        if (w <= 0)
            throw TFileException_(QStringLiteral("Ошибка записи: %1").arg(m_device.errorString()));
        done += w;
    }
}
