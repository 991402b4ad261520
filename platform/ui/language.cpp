#include "platform/ui/language.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform::ui {
namespace {

// Columns of the file system model.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

class DefaultLocaleFileList final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || role != Qt::DisplayRole || (index.column() != kSizeColumn && index.column() != kDateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kDateColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        if (files->isDir(source))
            return QIdentityProxyModel::data(index, role);
        // The traditional units have Russian names ("кБ"); the IEC ones ("KiB") have none.
        return QLocale().formattedDataSize(files->size(source), 2, QLocale::DataSizeTraditionalFormat);
    }
};

}  // namespace

void useRussianInterface()
{
    static bool done = false;
    auto* app = QCoreApplication::instance();
    if (done || !app)
        return;
    done = true;
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    auto* translator = new QTranslator(app);
    if (translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void formatFileListInDefaultLocale(QFileDialog* dialog)
{
    if (dialog)
        dialog->setProxyModel(new DefaultLocaleFileList(dialog));
}

}  // namespace platform::ui
