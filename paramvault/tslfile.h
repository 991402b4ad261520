#pragma once
// The .tsl parameter-set file: one line per parameter, "name=value", Windows-1251 bytes, CR LF
// written, CR LF or LF read. The name ends at the first "=". An empty line, or one of only spaces,
// tabs and CRs, is skipped. Any other line without "=" continues on the next line (the two are
// joined with a line feed: names may hold line breaks); such a line at the very end of the file is
// dropped. Nothing is trimmed: blanks and a CR left before the line end stay in the name and the
// value. Texts here are the raw Windows-1251 bytes.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

namespace paramvault {

// Name -> value, both as stored (case-sensitive, untrimmed).
using ParamMap = std::map<std::string, std::string>;

struct TslEntry {
    std::string name;
    std::string value;
    bool operator==(const TslEntry&) const = default;
};

// Pairs of the file text in file order (repeated names included). With complete == false the
// text was cut short: its unterminated last line is not taken.
std::vector<TslEntry> parseTsl(std::string_view text, bool complete = true);

// The file text of a map: "name=value" lines, every line feed written as CR LF.
std::string serializeTsl(const ParamMap& map);

// Whether a pair reads back unchanged from the file: the name holds no "=" and no line feed after
// an empty or blank line of its text (only spaces, tabs and CRs), the value no line feed.
bool isStorableName(std::string_view name);
bool isStorableValue(std::string_view value);

enum class TslLoadStatus { Ok, Duplicate, ReadError };

// Adds the pairs of a file to `map` in file order. Stops at the first name the map already holds
// (Duplicate, with that name in *duplicate) or at a read error (ReadError); the pairs before stay.
// A path that is not a regular file (a folder, a device, a pipe) is a read error.
TslLoadStatus loadTslFile(const QString& path, ParamMap& map, std::string* duplicate = nullptr);

// Writes the map to a temporary file beside `path` and renames it over `path` only when all was
// written and flushed; on failure the old file is untouched. *error receives the reason.
bool saveTslFile(const QString& path, const ParamMap& map, QString* error = nullptr);

}  // namespace paramvault
