/*
 * Whole-file test helpers on QFile: readAll answers a marker text when the file cannot be opened,
 * and writeAll fails the running test instead.
 */
#pragma once
// Whole-file helpers for the tests.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <QFile>
#include <QString>

namespace paramvault::test {

inline std::string readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll().toStdString();
}

inline void writeAll(const QString& path, std::string_view bytes)
{
    QFile f(path);
    // ASSERT_* here returns only from writeAll, so the calling test keeps running after a failed
    // write.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

}  // namespace paramvault::test
