#pragma once
// Byte archive over a device, in one direction, and the file error both it and the image
// file functions raise.
#include <exception>
#include <string>

#include <QString>

class QIODevice;

class TFileException_ : public std::exception {
public:
    explicit TFileException_(const QString& message) : m_message(message), m_utf8(message.toStdString()) {}
    const QString& GetMessage() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

class TArchive_ {
public:
    enum TMode_ { load, store };

    TArchive_(QIODevice& device, TMode_ mode) : m_device(device), m_mode(mode) {}

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    QIODevice& GetDevice() const { return m_device; }

    // Exactly n bytes, or TFileException_.
    void Read(void* data, qint64 n);
    void Write(const void* data, qint64 n);

private:
    QIODevice& m_device;
    TMode_ m_mode;
};
