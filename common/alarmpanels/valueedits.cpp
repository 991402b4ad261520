/*
 * Implements integer edits that read their digits with saturation, and fixed-item combo boxes that
 * map the selected item to a stored value text. Every widget loads from and saves to a parameter
 * set through ReadParameter and WriteParameter under its own key. A smart edit passes every value
 * it shows through its correction function. SetValue, OnCreate, leaving the field and loading all
 * apply it, and the last two beep when the correction changed the value. A combo box must be
 * placed and filled by CreateList before loading can select anything, because an index is only
 * taken when it is below count().
 */
#include "common/alarmpanels/valueedits.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include <QEvent>
#include <QKeyEvent>

#include "interfaces/parameterkeys.h"
#include "common/alarmpanels/uisupport.h"
#include "platform/ui/help.h"
#include "platform/ui/messagebox.h"

using platform::com::IUnknown;

// --- TIntegerValueEdit_ ---

TIntegerValueEdit_::TIntegerValueEdit_(int maxChars, int helpContext, const TParameterName_& key)
    : m_maxChars(maxChars), m_helpContext(helpContext), m_key(key)
{
    // F1 and the What's This event both show help for the context stored here, in keyPressEvent
    // and event below.
    platform::ui::setHelpContext(this, helpContext);
}

TIntegerValueEdit_::~TIntegerValueEdit_() = default;

std::optional<long> TIntegerValueEdit_::ParseValue(const QString& text)
{
    // Most is 2147483647. A minus sign lets the value reach 2147483648, so "-2147483648" reads as
    // the 32-bit minimum, while "99999999999" saturates to 2147483647.
    constexpr long long most = std::numeric_limits<std::int32_t>::max();
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (negative)
        ++i;
    // An empty text and a lone "-" both give no number.
    if (i == text.size())
        return std::nullopt;
    const long long limit = negative ? most + 1 : most;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // Any character other than a digit after the optional leading minus gives no number,
        // including a plus sign, a space or a second minus.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Clamping after every digit keeps the value at or below 2147483648, so multiplying by 10
        // can never overflow long long.
        value = std::min(limit, value * 10 + (c.unicode() - u'0'));
    }
    return static_cast<long>(negative ? -value : value);
}

long TIntegerValueEdit_::GetValue()
{
    // Reading has a side effect: a text that is no number, or an empty one, is replaced by "0".
    if (const std::optional<long> value = ParseValue(text()))
        return *value;
    setText(QStringLiteral("0"));
    return 0;
}

void TIntegerValueEdit_::SetValue(long value)
{
    setText(QString::number(value));
}

bool TIntegerValueEdit_::Create(const QRect& rect, QWidget* parent, int id)
{
    // The character limit is set before the window is placed and shown.
    setCharLimit(m_maxChars);
    alarmpanels::PlaceChild(this, rect, parent, id);
    // The hook runs only after placing. A smart edit uses it to show the corrected 0.
    OnCreate();
    return true;
}

bool TIntegerValueEdit_::Create(const QPoint& topLeft, QWidget* parent, int id)
{
    // The default size is 38 by 23.
    return Create(QRect(topLeft, QSize(cx_Edit, cy_Edit)), parent, id);
}

bool TIntegerValueEdit_::LoadFromParamVault(IUnknown* set)
{
    std::optional<QString> value;
    // Only a failed read gives false. A read that finds no value leaves the text as it is, and a
    // found value becomes the text without being parsed.
    if (!alarmpanels::ReadParameter(set, m_key, value))
        return false;
    if (value)
        setText(*value);
    return true;
}

bool TIntegerValueEdit_::SaveToParamVault(IUnknown* set) const
{
    // The raw text is written, not GetValue's reading of it, so the stored text is not normalised.
    return alarmpanels::WriteParameter(set, m_key, text());
}

void TIntegerValueEdit_::keyPressEvent(QKeyEvent* event)
{
    // The key is accepted here, so the base edit never sees F1.
    if (event->key() == Qt::Key_F1) {
        platform::ui::showHelp(this, m_helpContext);
        event->accept();
        return;
    }
    DigitEdit::keyPressEvent(event);
}

bool TIntegerValueEdit_::event(QEvent* event)
{
    if (event->type() == QEvent::WhatsThis) {
        platform::ui::showHelp(this, m_helpContext);
        event->accept();
        return true;
    }
    return DigitEdit::event(event);
}

// --- TSmartIntegerValueEdit_ ---

TSmartIntegerValueEdit_::TSmartIntegerValueEdit_(int maxChars, int helpContext, const TParameterName_& key,
                                                 TCorrectionFunction_ correct)
    : TIntegerValueEdit_(maxChars, helpContext, key), m_correct(correct)
{
}

// This edit has an empty parameter key, so SetParameterName must be called before it can load or
// save.
TSmartIntegerValueEdit_::TSmartIntegerValueEdit_(int maxChars, int helpContext, TCorrectionFunction_ correct)
    : TSmartIntegerValueEdit_(maxChars, helpContext, TParameterName_(), correct)
{
}

TSmartIntegerValueEdit_::~TSmartIntegerValueEdit_() = default;

void TSmartIntegerValueEdit_::SetValue(long value)
{
    // For example, a byte edit given 300 shows "255". Unlike leaving the field, this correction
    // does not beep.
    TIntegerValueEdit_::SetValue(m_correct(value));
}

bool TSmartIntegerValueEdit_::LoadFromParamVault(IUnknown* set)
{
    // The correction runs even when the load failed. The returned result is the load's own.
    const bool loaded = TIntegerValueEdit_::LoadFromParamVault(set);
    OnPossibleValueIsChanged();
    return loaded;
}

void TSmartIntegerValueEdit_::OnPossibleValueIsChanged()
{
    // GetValue first turns a non-number into "0". In a positive byte edit, "abc" therefore becomes
    // "0" and then "1", with one beep.
    const long value = GetValue();
    const long corrected = m_correct(value);
    if (corrected != value) {
        // The base SetValue shows the already corrected value without running the correction a
        // second time.
        TIntegerValueEdit_::SetValue(corrected);
        platform::ui::beep();
    }
}

void TSmartIntegerValueEdit_::OnCreate()
{
    // The first text is the correction of 0: "0" for a byte edit and "1" for a positive byte edit.
    TIntegerValueEdit_::SetValue(m_correct(0));
}

void TSmartIntegerValueEdit_::leaveField()
{
    OnPossibleValueIsChanged();
}

// --- byte edits ---

TSmartByteValueEdit_::TSmartByteValueEdit_(int helpContext, const TParameterName_& key)
    : TSmartIntegerValueEdit_(3, helpContext, key, &CorrectByte)
{
}

TSmartByteValueEdit_::~TSmartByteValueEdit_() = default;

long TSmartByteValueEdit_::CorrectByte(long value)
{
    // With at most three characters, 999 becomes 255, and "-5" becomes 0.
    return std::clamp(value, 0L, 255L);
}

TSmartPositiveByteValueEdit_::TSmartPositiveByteValueEdit_(int helpContext, const TParameterName_& key)
    : TSmartIntegerValueEdit_(3, helpContext, key, &CorrectPositiveByte)
{
}

TSmartPositiveByteValueEdit_::~TSmartPositiveByteValueEdit_() = default;

long TSmartPositiveByteValueEdit_::CorrectPositiveByte(long value)
{
    // Here both 0 and a negative value become 1.
    return std::clamp(value, 1L, 255L);
}

// --- combo boxes ---

TFixedItemsComboBox_::TFixedItemsComboBox_(QStringList items, QStringList storedValues, int width,
                                           const TParameterName_& key)
    : m_items(std::move(items)), m_storedValues(std::move(storedValues)), m_width(width), m_key(key)
{
}

TFixedItemsComboBox_::~TFixedItemsComboBox_() = default;

bool TFixedItemsComboBox_::CreateList(const QPoint& topLeft, QWidget* parent, int id)
{
    // Placed before it is filled: a list re-lays its items out when it meets its parent's font.
    alarmpanels::PlaceChild(this, QRect(topLeft, QSize(m_width, cy_Closed)), parent, id);
    // Clearing first means a second call does not add the items twice.
    if (count() > 0)
        clear();
    addItems(m_items);
    setCurrentIndex(0);
    // True only when every item went in and the first one is selected. An empty item list leaves
    // the index at -1 and gives false.
    return count() == m_items.size() && currentIndex() == 0;
}

bool TFixedItemsComboBox_::LoadFromParamVault(IUnknown* set)
{
    std::optional<QString> value;
    if (!alarmpanels::ReadParameter(set, m_key, value))
        return false;
    if (value) {
        // The stored texts are compared exactly. A text missing from the list, or one whose index
        // has no shown item, leaves the selection as it is.
        const qsizetype index = m_storedValues.indexOf(*value);
        if (index >= 0 && index < count())
            setCurrentIndex(static_cast<int>(index));
    }
    return true;
}

bool TFixedItemsComboBox_::SaveToParamVault(IUnknown* set) const
{
    const int index = currentIndex();
    // With no selection (index -1) nothing is written, and the save still counts as a success.
    if (index < 0 || index >= m_storedValues.size())
        return true;
    return alarmpanels::WriteParameter(set, m_key, m_storedValues[index]);
}

// Item 1 is stored as the False key text and item 2 as the True key text. The list is 83 wide.
TFrequencyComboBox_::TFrequencyComboBox_(const TParameterName_& key)
    : TFixedItemsComboBox_({QStringLiteral("Частота 1"), QStringLiteral("Частота 2")},
                           {NParameterKeys_::False.toQString(), NParameterKeys_::True.toQString()}, 83, key)
{
}

TFrequencyComboBox_::~TFrequencyComboBox_() = default;

int TFrequencyComboBox_::GetFrequency() const
{
    // Index 0 gives 1, index 1 gives 2, and no selection (-1) gives 0.
    return currentIndex() + 1;
}

void TFrequencyComboBox_::SetFrequency(int frequency)
{
    if (frequency == 1 || frequency == 2)
        setCurrentIndex(frequency - 1);
}

bool TFrequencyComboBox_::Create(const QPoint& topLeft, QWidget* parent, int id)
{
    return CreateList(topLeft, parent, id);
}

TInitialStateComboBox_::TInitialStateComboBox_()
    : TFixedItemsComboBox_({QStringLiteral("Разомкнут"), QStringLiteral("Замкнут")},
                           {NParameterKeys_::InitiallyDisconnected.toQString(),
                            NParameterKeys_::InitiallyConnected.toQString()},
                           83, TParameterName_())
{
}

TInitialStateComboBox_::~TInitialStateComboBox_() = default;

int TInitialStateComboBox_::GetInitialState() const
{
    // Both no selection and index 0 read as 0.
    return currentIndex() == 1 ? 1 : 0;
}

void TInitialStateComboBox_::SetInitialState(int state)
{
    setCurrentIndex(state != 0 ? 1 : 0);
}

bool TInitialStateComboBox_::Create(const QPoint& topLeft, QWidget* parent, int id)
{
    return CreateList(topLeft, parent, id);
}
