#include "host/settings.h"

#include <string>

#include "platform/registry/registry.h"

namespace tarselsa {
namespace {

using platform::reg::Hive;
using platform::reg::Registry;

std::string keyOf(const char* section)
{
    return std::string(kAppKey) + "\\" + section;
}

constexpr const char* kRecentKey = "Recent File List";

}  // namespace

int GetProfileInt(const char* section, const char* name, int defaultValue)
{
    const auto value = Registry::instance().getNumber(Hive::CurrentUser, keyOf(section), name);
    return value ? static_cast<int>(*value) : defaultValue;
}

bool WriteProfileInt(const char* section, const char* name, int value)
{
    auto& reg = Registry::instance();
    const std::string key = keyOf(section);
    const auto old = reg.getNumber(Hive::CurrentUser, key, name);
    if (old && static_cast<int>(*old) == value)
        return true;
    return reg.setNumber(Hive::CurrentUser, key, name, static_cast<std::uint32_t>(value));
}

QString GetProfileString(const char* section, const char* name, const QString& defaultValue)
{
    const auto value = Registry::instance().getString(Hive::CurrentUser, keyOf(section), name);
    return value ? QString::fromStdString(*value) : defaultValue;
}

bool WriteProfileString(const char* section, const char* name, const QString& value)
{
    auto& reg = Registry::instance();
    const std::string key = keyOf(section);
    const std::string text = value.toStdString();
    const auto old = reg.getString(Hive::CurrentUser, key, name);
    if (old && *old == text)
        return true;
    return reg.setString(Hive::CurrentUser, key, name, text);
}

void TRecentFileList_::Load()
{
    m_files.clear();
    for (int i = 1; i <= Size; ++i) {
        const QString path = GetProfileString(kRecentKey, ("File" + std::to_string(i)).c_str());
        if (!path.isEmpty() && !m_files.contains(path))
            m_files.append(path);
    }
}

void TRecentFileList_::Save() const
{
    const bool ok = Registry::instance().transaction([this](platform::reg::Tree& tree) {
        const std::string key = keyOf(kRecentKey);
        for (int i = 1; i <= Size; ++i) {
            const std::string name = "File" + std::to_string(i);
            if (i <= m_files.size()) {
                if (!tree.setString(Hive::CurrentUser, key, name, m_files[i - 1].toStdString()))
                    return false;
            } else {
                tree.deleteValue(Hive::CurrentUser, key, name);
            }
        }
        return true;
    });
    (void)ok;  // a registry that refuses writes has reported itself already
}

void TRecentFileList_::Add(const QString& path)
{
    if (path.isEmpty() || (!m_files.isEmpty() && m_files.first() == path))
        return;  // already the newest: nothing to write
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > Size)
        m_files.removeLast();
    Save();
}

void TRecentFileList_::Remove(int index)
{
    if (index < 0 || index >= m_files.size())
        return;
    m_files.removeAt(index);
    Save();
}

}  // namespace tarselsa
