/*
 * Makes the interface Russian whatever the system locale is. useRussianInterface sets the default
 * locale and installs Qt's translation, and formatFileListInDefaultLocale puts a proxy between a
 * file dialog's file system model and its view. The proxy rewrites only the display text of the
 * size, type and date columns and passes everything else through unchanged.
 */
#include "platform/ui/language.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <utility>

namespace platform::ui {
namespace {

// Columns of the file system model.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// "78 байт", "2 байта", "1 байт": the number with the word's Russian form.
QString byteCountText(qint64 bytes)
{
    const qint64 tens = bytes % 100, ones = bytes % 10;
    // The plural form follows the last two digits: 23 gives ones 3 and tens 23, so "байта"; 13
    // gives tens 13, so "байт"; 21 gives ones 1, so "байт".
    const bool few = ones >= 2 && ones <= 4 && (tens < 12 || tens > 14);
    return QLocale().toString(bytes) + (few ? QStringLiteral(" байта") : QStringLiteral(" байт"));
}

class DefaultLocaleFileList final : public QIdentityProxyModel {
public:
    DefaultLocaleFileList(QHash<QString, QString> fileTypes, QObject* parent)
        : QIdentityProxyModel(parent), m_fileTypes(std::move(fileTypes))
    {
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // The name column, other roles and a source that is not a file system model are left to
        // the source.
        if (!files || role != Qt::DisplayRole || index.column() < kSizeColumn || index.column() > kDateColumn)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kDateColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        if (index.column() == kTypeColumn) {
            // Qt has no Russian for "Folder", and the system knows other programs' .dmp files.
            if (files->isDir(source))
                return QStringLiteral("Папка");
            // The suffix is lowercased, so "a.DMP" finds the key "dmp"; unknown suffixes keep the
            // system's description.
            const auto known = m_fileTypes.constFind(files->fileInfo(source).suffix().toLower());
            return known != m_fileTypes.constEnd() ? QVariant(*known) : QIdentityProxyModel::data(index, role);
        }
        // Folders keep the source's size text, which is not a byte count.
        if (files->isDir(source))
            return QIdentityProxyModel::data(index, role);
        const qint64 size = files->size(source);
        // Qt names bytes in one form only ("78 байты").
        if (size < 1024)
            return byteCountText(size);
        // The traditional units have Russian names ("кБ"); the IEC ones ("KiB") have none.
        return QLocale().formattedDataSize(size, 2, QLocale::DataSizeTraditionalFormat);
    }

private:
    QHash<QString, QString> m_fileTypes;
};

}  // namespace

void useRussianInterface()
{
    static bool done = false;
    auto* app = QCoreApplication::instance();
    // The flag is set only once an application exists, so a call made before it does nothing and a
    // later call still takes effect.
    if (done || !app)
        return;
    done = true;
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    // The translator is owned by the application, or deleted when the translation cannot be
    // loaded.
    auto* translator = new QTranslator(app);
    if (translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void formatFileListInDefaultLocale(QFileDialog* dialog, const QHash<QString, QString>& fileTypes)
{
    // The dialog owns the proxy; a null dialog is ignored.
    if (dialog)
        dialog->setProxyModel(new DefaultLocaleFileList(fileTypes, dialog));
}

}  // namespace platform::ui
