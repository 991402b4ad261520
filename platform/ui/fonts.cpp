#include "platform/ui/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace platform::ui {

namespace {

const QString kClassic = QStringLiteral("MS Sans Serif");

QFont requested(int pixels, bool withClassic)
{
    QStringList families{QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")};
    if (withClassic)
        families.prepend(kClassic);
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

// Whether the classic face is installed: asked once, since fonts do not come and go while the
// program runs, and a face that is missing is looked for again with every new size otherwise.
bool classicInstalled()
{
    static const bool installed = QFontDatabase::hasFamily(kClassic);
    return installed;
}

}  // namespace

QFont dialogFont(int points)
{
    const int pixels = points > 0 ? (points * 96 + 36) / 72 : 11;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || classicInstalled())
        return requested(pixels, true);
    // The pixel layouts were made for that face, which is small and narrow for its size: a
    // fallback face is taken a pixel smaller and narrowed, so the texts fit their rectangles.
    QFont font = requested(qMax(1, pixels - 1), false);
    font.setStretch(92);
    return font;
}

}  // namespace platform::ui
