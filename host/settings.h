#pragma once
// The program's settings in the per-user registry (HKEY_CURRENT_USER\Software\Brondal\TarselSA)
// and the list of recent files.
#include <QString>
#include <QStringList>

namespace tarselsa {

inline constexpr const char* kAppKey = "Software\\Brondal\\TarselSA";
inline constexpr const char* kSettings = "Settings";
inline constexpr const char* kSettingsUpper = "SETTINGS";  // the same key, another spelling

// The message shown at start when the registry file cannot be used (its file, line and fault,
// and what that means for the user); empty when the file is usable.
QString RegistryDamageMessage();

int GetProfileInt(const char* section, const char* name, int defaultValue);
bool WriteProfileInt(const char* section, const char* name, int value);
QString GetProfileString(const char* section, const char* name, const QString& defaultValue = {});
bool WriteProfileString(const char* section, const char* name, const QString& value);

// Four most recent paths, newest first, kept as "File1".."File4" under "Recent File List".
class TRecentFileList_ {
public:
    static constexpr int Size = 4;

    void Load();
    void Save() const;
    // Moves or puts the path first; the oldest falls off.
    void Add(const QString& path);
    void Remove(int index);
    const QStringList& Files() const { return m_files; }

private:
    QStringList m_files;
};

}  // namespace tarselsa
