/*
 * Builds a property sheet whose first page is laid out in fixed pixels, renders it with
 * renderToPng and reads the written file back to check its size. A second test checks the cases
 * renderToPng refuses: a null widget, an empty path, and a path already taken by a folder, which
 * must leave no file behind. It also checks that folders missing from the path are created. Each
 * test calls test::app() first so that a QApplication exists before any widget is made.
 */
#include "platform/ui/digitedit.h"
#include "platform/ui/fonts.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/propertysheet.h"
#include "platform/ui/render.h"
#include "platform/ui/wrapcheckbox.h"
#include "testapp.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// A page laid out in pixels as the device pages are: two groups with labels, edits and check boxes.
PropertyPage* samplePage()
{
    auto* page = new PropertyPage;
    page->setFont(dialogFont());
    // Group rectangles are in page pixels, while each place() rectangle is in pixels of its group.
    auto* timing = new GroupBox(QStringLiteral("Временные параметры"), QRect(7, 7, 270, 120), page);
    timing->place(new QLabel(QStringLiteral("Задержка на вход, с:")), QRect(9, 22, 150, 16));
    timing->place(new DigitEdit(3), QRect(170, 19, 38, 23));
    timing->place(new QLabel(QStringLiteral("Задержка на выход, с:")), QRect(9, 52, 150, 16));
    // place() returns the widget it placed, so its text can be set in the same statement.
    timing->place(new DigitEdit(3), QRect(170, 49, 38, 23))->setText(QStringLiteral("30"));
    timing->place(new WrapCheckBox(QStringLiteral("Формат NZMF")), QRect(9, 80, 100, 30));

    auto* options = new GroupBox(QStringLiteral("Разное"), QRect(285, 7, 200, 120), page);
    options->place(new WrapCheckBox(QStringLiteral("Режим переключения частот\n(Передача на обоих частотах)")),
                   QRect(7, 18, 170, 30))
        ->setChecked(true);
    options->place(new WrapCheckBox(QStringLiteral("Передавать на второй частоте если взят")),
                   QRect(7, 55, 170, 45));
    return page;
}

TEST(UiRender, SamplePageIsWrittenAsPng)
{
    test::app();
    PropertySheet sheet;
    sheet.addPage(samplePage(), QStringLiteral("Общие"));
    sheet.addPage(new PropertyPage, QStringLiteral("Зоны"));
    // The size is set before the pages are created and rendered; the image check below expects
    // exactly this size.
    sheet.resize(500, 180);
    sheet.createAllPages();

    const QString path = testOutputPath(QStringLiteral("sample-page.png"));
    // An empty path means the output folder variable is not set, so there is nowhere to write.
    ASSERT_FALSE(path.isEmpty()) << "TARSELSA_TEST_OUTPUT is not set";
    ASSERT_TRUE(renderToPng(&sheet, path));
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The image is in device pixels: at a pixel ratio of 2 it must be 1000 by 360.
    EXPECT_EQ(image.size(), QSize(500, 180) * sheet.devicePixelRatioF());
    EXPECT_FALSE(sheet.isVisible());  // rendering does not leave the window shown
}

TEST(UiRender, RefusesWhatCannotBeWritten)
{
    test::app();
    QWidget widget;
    widget.resize(20, 20);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(renderToPng(nullptr, dir.filePath(QStringLiteral("a.png"))));
    EXPECT_FALSE(renderToPng(&widget, QString()));

    // A folder in the way: nothing is written, nothing is left behind.
    const QString blocked = dir.filePath(QStringLiteral("b.png"));
    // A folder named like the target file makes the write fail.
    ASSERT_TRUE(QDir().mkpath(blocked));
    EXPECT_FALSE(renderToPng(&widget, blocked));
    // Counts only files, so the blocking folder itself is not counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);

    // Both missing folders on this path have to be created for the call to succeed.
    EXPECT_TRUE(renderToPng(&widget, dir.filePath(QStringLiteral("deep/er/c.png"))));
}

}  // namespace
