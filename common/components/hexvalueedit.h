#pragma once
// A value of N hexadecimal digits shown in pairs ("00 00" for N = 4), stored in a parameter set
// under one key, or for N = 10 as five two-digit entries under key1 .. key5. Keys are kept by
// reference: pass the constants of interfaces/parameterkeys.h. A typed printable character that
// is not a hex digit is refused with a beep; help context 2.
#include <QRect>

#include "common/components/newmaskedit.h"
#include "interfaces/parameterkeys.h"
#include "platform/com/unknown.h"

class THEXValueEdit_ : public NewMaskEdit {
    Q_OBJECT
public:
    static constexpr int HelpContext = 2;
    static constexpr TParameterKey_ NoKey{u""};

    THEXValueEdit_(int digits, const TParameterKey_& key, const TParameterKey_& key1 = NoKey,
                   const TParameterKey_& key2 = NoKey, const TParameterKey_& key3 = NoKey,
                   const TParameterKey_& key4 = NoKey, const TParameterKey_& key5 = NoKey);

    // Places the edit at `rect` of `parent` and shows it; `id` becomes its object name.
    void Create(const QRect& rect, QWidget* parent, int id);

    int digits() const { return m_digits; }
    // Exactly N hexadecimal digits.
    bool isValid() const;

    // Missing keys change nothing (for N = 10, unless all five are present). False when the set
    // is no parameter set or refuses a value; a null set reads and writes nothing.
    bool LoadFromParamVault(platform::com::IUnknown* set);
    bool SaveToParamVault(platform::com::IUnknown* set) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void leaveField() override;
    bool event(QEvent* event) override;

private:
    int m_digits;
    const TParameterKey_& m_key;
    const TParameterKey_& m_key1;
    const TParameterKey_& m_key2;
    const TParameterKey_& m_key3;
    const TParameterKey_& m_key4;
    const TParameterKey_& m_key5;
};
