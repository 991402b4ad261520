#include "host/documentfiledialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTreeView>

#include "host/mainframe.h"
#include "host/resource.h"
#include "host/tarselsaapp.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/language.h"
#include "platform/ui/messagebox.h"

using namespace tarselsa;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::messageBox;

namespace {

QWidget* dialogParent()
{
    QWidget* parent = QApplication::activeWindow();
    if (auto* app = TTarselSAApp_::Instance(); !parent && app)
        parent = app->GetMainWindow();
    return parent;
}

// A filter's name without the pattern lists in brackets at its end: what is left whether a
// dialog shows or gives back a filter with its patterns, with some of them or without them.
QString bareFilterName(QString filter)
{
    filter = filter.simplified();
    while (filter.endsWith(u')')) {
        const qsizetype open = filter.lastIndexOf(u'(');
        if (open < 0)
            break;
        filter = filter.left(open).simplified();
    }
    return filter;
}

// The index of the filter the dialog names as selected; `fallback` when it names none of them.
int filterIndexOf(const QString& selected, const QStringList& filters, int fallback)
{
    const QString bare = bareFilterName(selected);
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (bareFilterName(filters[i]) == bare)
            return static_cast<int>(i);
    return fallback;
}

// The program's open and save dialog. It shows each filter's name as it stands; the patterns it
// filters by follow hidden.
class TFileDialog_ final : public QFileDialog {
public:
    explicit TFileDialog_(const TTarselSADocManager_::TFileNameRequest_& request)
        : QFileDialog(dialogParent(), request.save ? text::SaveAsTitle : text::OpenTitle), m_request(request)
    {
        // A desktop's own dialog (GTK) has none of the children the set-up below works on.
        setOption(QFileDialog::DontUseNativeDialog);
        QStringList filters;
        for (const QString& name : request.filters) {
            const QString patterns = name == text::FilterName  ? QStringLiteral("*.dmp *.tsl")
                                     : name == text::DumpFilter ? QStringLiteral("*.dmp")
                                                                : QStringLiteral("*.tsl");
            filters << name + QStringLiteral(" (") + patterns + u')';
        }
        const QFileInfo proposed(QDir(request.folder).filePath(request.proposedName));
        setDirectory(request.proposedName.isEmpty() ? request.folder : proposed.absolutePath());
        setNameFilters(filters);
        platform::ui::formatFileListInDefaultLocale(
            this, {{QStringLiteral("dmp"), bareFilterName(text::DumpFilter)},
                   {QStringLiteral("tsl"), bareFilterName(text::ParamFilter)}});
        setOption(QFileDialog::HideNameFilterDetails);
        // The question before a file is replaced is asked in accept(), about the file written.
        setOption(QFileDialog::DontConfirmOverwrite);
        setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        selectNameFilter(filters.value(request.filterIndex));
        if (!request.proposedName.isEmpty())
            selectFile(proposed.fileName());
        keepTypedNamesOnTypeChange();
        keepColumnsReadable();
    }

    // The name as typed or picked and the filter chosen.
    TTarselSADocManager_::TFileNameAnswer_ Chosen() const
    {
        return {selectedFiles().value(0),
                filterIndexOf(selectedNameFilter(), m_request.filters, m_request.filterIndex)};
    }

    // Saving, a file the save would replace is asked about first; "No" leaves the dialog open
    // with the name as typed. A folder of the name the save writes is said to be one, and the
    // dialog stays open as well.
    void accept() override
    {
        const auto chosen = Chosen();
        if (acceptMode() == AcceptSave && !chosen.path.isEmpty() && !QFileInfo(chosen.path).isDir()) {
            const QString target = TTarselSADocManager_::SavePath(chosen);
            if (QFileInfo(target).isDir()) {
                messageBox(this, text::FolderNotFile.arg(QFileInfo(target).fileName()), windowTitle(), Icon::Warning,
                           Buttons::Ok);
                return;
            }
            if (QFileInfo::exists(target) &&
                messageBox(this, text::ReplaceFile.arg(QFileInfo(target).fileName()), windowTitle(), Icon::Warning,
                           Buttons::YesNoDefaultNo) != Answer::Yes)
                return;
        }
        QFileDialog::accept();
    }

private:
    // When the type changes, Qt's dialog writes its extension over whatever follows the name's
    // last dot ("obj 1.5" became "obj 1.tsl", "ул.Ленина 5" "ул.dmp"). Only a name ending in one
    // of the types' extensions switches it here; any other stays as typed, and the save adds the
    // type's extension to it.
    void keepTypedNamesOnTypeChange()
    {
        auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!types || !name)
            return;
        QObject::disconnect(types, &QComboBox::activated, this, nullptr);
        connect(types, &QComboBox::activated, this, [this, name](int index) {
            const QString typed = name->text();
            selectNameFilter(nameFilters().value(index));
            if (TTarselSADocTemplate_::FilterExtensionOf(typed).isEmpty() && name->text() != typed)
                name->setText(typed);
        });
    }

    // Qt's list opens with widths of its own or of the last dialog, which cut sizes, types and
    // dates, and widening the dialog widened the date column alone. Here the size and date columns
    // take their texts' width, and so do the name and type columns where the list has room for
    // them; where it has not, the type gives way first and the name keeps at least half of what is
    // left. Width to spare goes to the name column. The columns are fitted again when the list's
    // rows or width change, except those the user dragged, which keep their widths.
    void keepColumnsReadable()
    {
        m_list = findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!m_list || !m_list->model())
            return;
        QHeaderView* header = m_list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::Interactive);
        header->viewport()->installEventFilter(this);
        connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
            if (m_dragging && !m_fitting && column <= kDateColumn)
                m_dragged[column] = size;
        });
        m_fit.setSingleShot(true);
        m_fit.setInterval(0);
        connect(&m_fit, &QTimer::timeout, this, [this] { fitColumns(); });
        const auto refit = [this] { m_fit.start(); };
        const QAbstractItemModel* model = m_list->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, refit);
        connect(model, &QAbstractItemModel::dataChanged, this, refit);
        connect(model, &QAbstractItemModel::layoutChanged, this, refit);
        connect(model, &QAbstractItemModel::modelReset, this, refit);
        m_list->viewport()->installEventFilter(this);
        fitColumns();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A section resized between a press and a release on the header is the user's.
        if (m_list && watched == m_list->header()->viewport()) {
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
                m_dragging = true;
            else if (event->type() == QEvent::MouseButtonRelease)
                m_dragging = false;
        }
        if (m_list && watched == m_list->viewport() && event->type() == QEvent::Resize) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (resize->size().width() != resize->oldSize().width())
                m_fit.start();
        }
        return QFileDialog::eventFilter(watched, event);
    }

    void fitColumns()
    {
        QHeaderView* header = m_list->header();
        if (header->count() <= kDateColumn)
            return;
        const QScopedValueRollback fitting(m_fitting, true);
        int wanted[kDateColumn + 1] = {};
        for (int column = 0; column <= kDateColumn; ++column) {
            if (header->isSectionHidden(column))
                continue;
            if (m_dragged[column] > 0)
                header->resizeSection(column, m_dragged[column]);
            else
                m_list->resizeColumnToContents(column);
            wanted[column] = header->sectionSize(column);
        }
        const int least = header->minimumSectionSize();
        const int rest = m_list->viewport()->width() - wanted[kSizeColumn] - wanted[kDateColumn];
        int name = wanted[kNameColumn], type = wanted[kTypeColumn];
        if (name + type <= rest) {
            name = rest - type;
        } else {
            name = std::max(least, std::min(name, std::max(rest - type, rest / 2)));
            type = std::max(least, std::min(type, rest - name));
        }
        if (m_dragged[kNameColumn] == 0)
            header->resizeSection(kNameColumn, name);
        if (m_dragged[kTypeColumn] == 0 && !header->isSectionHidden(kTypeColumn))
            header->resizeSection(kTypeColumn, type);
    }

    // Columns of the file list.
    static constexpr int kNameColumn = 0, kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3;

    const TTarselSADocManager_::TFileNameRequest_& m_request;
    QTreeView* m_list = nullptr;
    QTimer m_fit;
    bool m_dragging = false;               // a mouse button is down on the header
    bool m_fitting = false;
    int m_dragged[kDateColumn + 1] = {};  // the widths the user gave columns; 0: none
};

}  // namespace

std::optional<TTarselSADocManager_::TFileNameAnswer_> RunDocumentFileDialog(
    const TTarselSADocManager_::TFileNameRequest_& request)
{
    TFileDialog_ dialog(request);
    if (platform::ui::runModal(&dialog) != QDialog::Accepted)
        return std::nullopt;
    auto chosen = dialog.Chosen();
    if (chosen.path.isEmpty())
        return std::nullopt;
    return chosen;
}
