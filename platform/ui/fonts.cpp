#include "platform/ui/fonts.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>

namespace platform::ui {

QFont dialogFont(int points)
{
    const QString classic = QStringLiteral("MS Sans Serif");
    QFont font;
    font.setFamilies({classic, QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    const int pixels = points > 0 ? (points * 96 + 36) / 72 : 11;
    font.setPixelSize(pixels);
    // The pixel layouts were made for that face, which is small and narrow for its size: a
    // fallback face is taken a pixel smaller and narrowed, so the texts fit their rectangles.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        && QFontInfo(font).family().compare(classic, Qt::CaseInsensitive) != 0) {
        font.setPixelSize(qMax(1, pixels - 1));
        font.setStretch(92);
    }
    return font;
}

}  // namespace platform::ui
