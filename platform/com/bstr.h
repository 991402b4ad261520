#pragma once
// Automation text: UTF-16, and a null text is distinct from an empty one.
#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace platform::com {

class BStr {
public:
    BStr() = default;  // null
    BStr(std::u16string text) : text_(std::move(text)) {}
    BStr(const char16_t* text)
    {
        if (text) text_ = std::u16string(text);
    }
    static BStr fromQString(const QString& s) { return BStr(s.toStdU16String()); }
    // A leading EF BB BF is the character U+FEFF, as anywhere else.
    static BStr fromUtf8(std::string_view s);

    bool isNull() const { return !text_.has_value(); }
    bool isEmpty() const { return !text_ || text_->empty(); }  // null or ""
    std::size_t length() const { return text_ ? text_->size() : 0; }

    // The text; null reads as "".
    std::u16string_view view() const { return text_ ? std::u16string_view(*text_) : std::u16string_view(); }
    // Every code unit as it is: a leading U+FEFF or U+FFFE is a character, not a byte-order mark.
    QString toQString() const { return text_ ? QStringView(*text_).toString() : QString(); }
    std::string toUtf8() const { return toQString().toStdString(); }

    void clear() { text_.reset(); }
    bool operator==(const BStr&) const = default;

private:
    std::optional<std::u16string> text_;
};

}  // namespace platform::com
