#pragma once
// The interface language: Qt's own texts in Russian, and numbers, sizes and dates formatted the
// Russian way, whatever locale the system is set to.
class QFileDialog;

namespace platform::ui {

// Installs Qt's Russian translation (when it is installed) and makes Russian the default locale.
// Needs the application object; later calls do nothing.
void useRussianInterface();

// The dialog's file list shows sizes and dates in the default locale (Qt's list takes the
// system's locale for them).
void formatFileListInDefaultLocale(QFileDialog* dialog);

}  // namespace platform::ui
