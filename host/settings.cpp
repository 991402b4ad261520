/*
 * Reads and writes per-user settings through the registry singleton, under subkeys of kAppKey
 * named by section. The write functions skip the store when the value already matches. The
 * recent-file list is kept as the values File1 to File4 and saved in one registry transaction.
 * RegistryDamageMessage turns a load failure reported by the registry into a user message naming
 * the file, line and fault.
 */
#include "host/settings.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/registry/registry.h"

namespace tarselsa {
namespace {

using platform::reg::Hive;
using platform::reg::Registry;

// Joins the application key and the section with a backslash, e.g. "Settings" gives kAppKey
// followed by "\Settings".
std::string keyOf(const char* section)
{
    return std::string(kAppKey) + "\\" + section;
}

constexpr const char* kRecentKey = "Recent File List";

QString utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// What is wrong with the line, in the user's words.
QString parseFault(const platform::reg::ParseError& error)
{
    using Fault = platform::reg::ParseError::Fault;
    // Converted once here, for the cases that quote the offending text.
    const QString subject = utf8(error.shownSubject());
    switch (error.fault) {
    case Fault::SectionNotClosed: return QStringLiteral("заголовок раздела не закрыт скобкой \"]\"");
    case Fault::UnknownHive: return QStringLiteral("неизвестный корневой раздел \"%1\"").arg(subject);
    case Fault::EmptyKeyName: return QStringLiteral("пустое имя раздела в пути (два знака \"\\\" подряд или один в конце)");
    case Fault::ControlInKeyName: return QStringLiteral("управляющий символ в имени раздела");
    case Fault::KeyNameNotUtf8: return QStringLiteral("имя раздела не в кодировке UTF-8");
    case Fault::KeyTooDeep: return QStringLiteral("разделы вложены слишком глубоко");
    case Fault::UnrecognisedLine: return QStringLiteral("строка не является ни заголовком раздела, ни значением");
    case Fault::ValueBeforeSection: return QStringLiteral("значение стоит до первого заголовка раздела");
    case Fault::BadEscape:
        // A subject of exactly "\x" means the hex digits are missing; any other bad escape is
        // quoted back to the user.
        return error.subject == "\\x"
                   ? QStringLiteral("после \"\\x\" нужны две шестнадцатеричные цифры")
                   : QStringLiteral("недопустимая последовательность \"%1\" в кавычках").arg(subject);
    case Fault::QuoteNotClosed: return QStringLiteral("нет закрывающей кавычки");
    case Fault::ValueNameNotUtf8: return QStringLiteral("имя значения не в кодировке UTF-8");
    case Fault::EqualsExpected: return QStringLiteral("после имени значения нет знака \"=\"");
    case Fault::BadNumber: return QStringLiteral("после \"dword:\" нужны от одной до восьми шестнадцатеричных цифр");
    case Fault::ValueExpected: return QStringLiteral("после \"=\" нет ни текста в кавычках, ни числа \"dword:\"");
    case Fault::TextAfterValue: return QStringLiteral("лишний текст после значения");
    case Fault::ValueTwice:
        // An empty subject stands for the default value written as @.
        return error.subject.empty() ? QStringLiteral("значение по умолчанию (@) задано в разделе дважды")
                                     : QStringLiteral("значение \"%1\" задано в разделе дважды").arg(subject);
    }
    // Reached only for a fault value the switch does not list.
    return {};
}

}  // namespace

QString RegistryDamageMessage()
{
    using Kind = platform::reg::Damage::Kind;
    const auto damage = Registry::instance().damage();
    // No damage gives an empty string, which the caller takes to mean the file is usable.
    if (!damage)
        return {};
    QString what;
    switch (damage->kind) {
    case Kind::BadText:
        what = QStringLiteral("Файл реестра программы повреждён:\n%1\nСтрока %2: %3.")
                   .arg(utf8(damage->file))
                   .arg(damage->parse.line)
                   .arg(parseFault(damage->parse));
        break;
    case Kind::NotRegularFile:
        what = QStringLiteral("Реестр программы не прочитан:\n%1\nЭто не обычный файл (папка, именованный канал или "
                              "устройство).")
                   .arg(utf8(damage->file));
        break;
    case Kind::Unreadable:
        what = QStringLiteral("Файл реестра программы не прочитан:\n%1\n%2.")
                   .arg(utf8(damage->file),
                        damage->error == EACCES || damage->error == EPERM
                            ? QStringLiteral("Нет прав на чтение")
                            : QStringLiteral("Ошибка чтения (%1)").arg(QString::fromLocal8Bit(std::strerror(damage->error))));
        break;
    }
    // The same closing paragraph is appended to every kind of damage.
    return what + QStringLiteral(
                      "\n\nПрограмма работает с настройками по умолчанию и без зарегистрированных устройств. "
                      "Файл остаётся как есть, пока его не исправят или не удалят; до тех пор программа "
                      "ничего в него не записывает.");
}

int GetProfileInt(const char* section, const char* name, int defaultValue)
{
    const auto value = Registry::instance().getNumber(Hive::CurrentUser, keyOf(section), name);
    // The stored number is unsigned 32-bit and is cast back to int, so WriteProfileInt(-1) stores
    // 0xFFFFFFFF and this reads it back as -1.
    return value ? static_cast<int>(*value) : defaultValue;
}

bool WriteProfileInt(const char* section, const char* name, int value)
{
    auto& reg = Registry::instance();
    const std::string key = keyOf(section);
    const auto old = reg.getNumber(Hive::CurrentUser, key, name);
    // An unchanged value returns true without calling setNumber.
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
    // Compared and stored as UTF-8 bytes, so equal QStrings always give equal std::strings here.
    const std::string text = value.toStdString();
    const auto old = reg.getString(Hive::CurrentUser, key, name);
    if (old && *old == text)
        return true;
    return reg.setString(Hive::CurrentUser, key, name, text);
}

void TRecentFileList_::Load()
{
    // Empty and repeated paths are skipped, so the list can come out shorter than Size: File1=a,
    // File2=a, File3=b gives [a, b].
    m_files.clear();
    for (int i = 1; i <= Size; ++i) {
        const QString path = GetProfileString(kRecentKey, ("File" + std::to_string(i)).c_str());
        if (!path.isEmpty() && !m_files.contains(path))
            m_files.append(path);
    }
}

void TRecentFileList_::Save() const
{
    // Every slot up to Size is written. Slots past the list's end are deleted, so a shorter list
    // does not reload stale entries; saving 2 paths deletes File3 and File4. The first failed
    // setString makes the lambda return false, and later slots are not touched. The results of
    // deleteValue are not checked.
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
    // An empty path is ignored, and a path that is already first needs no save.
    if (path.isEmpty() || (!m_files.isEmpty() && m_files.first() == path))
        return;  // already the newest: nothing to write
    // Moves an existing path to the front: [a,b,c,d] plus c gives [c,a,b,d]; plus a new e gives
    // [e,a,b,c] once the loop below trims it.
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > Size)
        m_files.removeLast();
    Save();
}

void TRecentFileList_::Remove(int index)
{
    // An out-of-range index changes nothing and saves nothing.
    if (index < 0 || index >= m_files.size())
        return;
    m_files.removeAt(index);
    Save();
}

}  // namespace tarselsa
