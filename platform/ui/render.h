#pragma once
// Renders a widget (shown or not) to a PNG file, for looking at pages and dialogs from tests.
#include <QString>

class QWidget;

namespace platform::ui {

// Creates missing folders; the file is replaced only when the whole image was written.
bool renderToPng(QWidget* widget, const QString& fileName);

// $TARSELSA_TEST_OUTPUT/name, or an empty text when the variable is not set.
QString testOutputPath(const QString& name);
// renderToPng into testOutputPath(name); false when the variable is not set.
bool renderToTestOutput(QWidget* widget, const QString& name);

}  // namespace platform::ui
