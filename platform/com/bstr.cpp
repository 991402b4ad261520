/*
 * Decodes UTF-8 in one stateless pass, keeping a leading byte-order mark as U+FEFF instead of
 * dropping it.
 */
#include "platform/com/bstr.h"

#include <QStringDecoder>

namespace platform::com {

BStr BStr::fromUtf8(std::string_view s)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return fromQString(decode(QByteArrayView(s.data(), qsizetype(s.size()))));
}

}  // namespace platform::com
