#pragma once
// The interface language: Qt's own texts in Russian, and numbers, sizes and dates formatted the
// Russian way, whatever locale the system is set to.
#include <QHash>
#include <QString>

class QFileDialog;

namespace platform::ui {

// Installs Qt's Russian translation (when it is installed) and makes Russian the default locale.
// Needs the application object; later calls do nothing.
void useRussianInterface();

// The dialog's file list shows sizes and dates in the default locale (Qt's list takes the
// system's locale for them), folders as "Папка", and files whose extension (without the dot, in
// lower case) is a key of `fileTypes` with its value as their type, in place of the system's
// description.
void formatFileListInDefaultLocale(QFileDialog* dialog, const QHash<QString, QString>& fileTypes = {});

}  // namespace platform::ui
