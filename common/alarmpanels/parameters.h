#pragma once
// Parameter keys of the library's edits and combos, and reading and writing one key of a
// parameter set. A null set reads and writes nothing and succeeds; a set that is no parameter set,
// or that refuses a call, fails.
#include <optional>

#include <QString>

#include "interfaces/parameterkeys.h"
#include "platform/com/unknown.h"

// A parameter key as an edit keeps it: its own copy of a key constant or of a text.
class TParameterName_ {
public:
    TParameterName_() = default;
    TParameterName_(const TParameterKey_& key) : m_text(key.toQString()) {}
    TParameterName_(const QString& text) : m_text(text) {}
    TParameterName_(const char* text) : m_text(QString::fromUtf8(text)) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

namespace alarmpanels {

// The stored value of `key`, or none when the set does not hold it; false when the read failed.
bool ReadParameter(platform::com::IUnknown* set, const TParameterName_& key, std::optional<QString>& value);
bool WriteParameter(platform::com::IUnknown* set, const TParameterName_& key, const QString& value);

}  // namespace alarmpanels
