#include "paramvault/tslfile.h"

#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace paramvault {
namespace {

// Spaces, tabs and CR: a line of only these reads as an empty line (the CR is what is left of a
// CR CR LF line end once its CR LF is taken).
bool isBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

std::vector<TslEntry> parseTsl(std::string_view text, bool complete)
{
    std::vector<TslEntry> entries;
    std::string pending;  // lines without "=" so far, joined with line feeds
    bool hasPending = false;

    auto takeLine = [&](std::string_view line) {
        // An empty or blank line is no part of a pair (a blank line typed into the file).
        if (isBlankLine(line)) return;
        // The pending text holds no "=": search only the new line (a long run of lines without
        // "=" stays linear).
        const auto inLine = line.find('=');
        if (hasPending) {
            pending.push_back('\n');
            pending.append(line);
        } else {
            pending.assign(line);
            hasPending = true;
        }
        if (inLine == std::string_view::npos) return;
        const auto eq = pending.size() - line.size() + inLine;
        entries.push_back({pending.substr(0, eq), pending.substr(eq + 1)});
        pending.clear();
        hasPending = false;
    };

    std::size_t start = 0;
    while (start < text.size()) {
        const auto lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            if (complete) takeLine(text.substr(start));
            break;
        }
        std::size_t end = lf;
        if (end > start && text[end - 1] == '\r') --end;
        takeLine(text.substr(start, end - start));
        start = lf + 1;
    }
    return entries;
}

std::string serializeTsl(const ParamMap& map)
{
    std::string out;
    auto append = [&out](std::string_view s) {
        for (char c : s) {
            if (c == '\n') out.push_back('\r');
            out.push_back(c);
        }
    };
    for (const auto& [name, value] : map) {
        append(name);
        out.push_back('=');
        append(value);
        out.append("\r\n");
    }
    return out;
}

bool isStorableName(std::string_view name)
{
    if (name.find('=') != std::string_view::npos) return false;
    // Each line break of a name ends a line of the file: none of those lines may be blank.
    for (auto lf = name.find('\n'); lf != std::string_view::npos; lf = name.find('\n')) {
        if (isBlankLine(name.substr(0, lf))) return false;
        name.remove_prefix(lf + 1);
    }
    return true;
}

bool isStorableValue(std::string_view value) { return value.find('\n') == std::string_view::npos; }

TslLoadStatus loadTslFile(const QString& path, ParamMap& map, std::string* duplicate)
{
    std::string text;
    bool complete = false;
    QFile file(path);
    // Only a regular file: a device such as /dev/zero never ends, and a pipe blocks the open.
    if (!path.isEmpty() && QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
        char buffer[64 * 1024];
        for (;;) {
            const qint64 n = file.read(buffer, sizeof buffer);
            if (n < 0) break;
            if (n == 0) {
                complete = true;
                break;
            }
            text.append(buffer, std::size_t(n));
        }
    }
    for (auto& entry : parseTsl(text, complete)) {
        if (map.contains(entry.name)) {
            if (duplicate) *duplicate = entry.name;
            return TslLoadStatus::Duplicate;
        }
        map.emplace(std::move(entry.name), std::move(entry.value));
    }
    return complete ? TslLoadStatus::Ok : TslLoadStatus::ReadError;
}

bool saveTslFile(const QString& path, const ParamMap& map, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (path.isEmpty()) return fail(QStringLiteral("empty path"));
    const std::string text = serializeTsl(map);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit()) return fail(file.errorString());
    return true;
}

}  // namespace paramvault
