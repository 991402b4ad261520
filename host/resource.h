/*
 * Gathers the numbers and texts the rest of the program shares: command ids for the frame's
 * actions, status-bar indicator ids, dialog help contexts, start-dialog control numbers, and every
 * user-facing string as an inline constant. The anonymous enums give plain int constants, which is
 * the type that TMainFrame_::Action and AddAction take as an id. The inline variables give each
 * text one object for the whole program, although the header is included in many files.
 */
#pragma once
// Command numbers, control numbers and the program's own texts.
#include <QString>

namespace tarselsa {

// Commands.
enum : int {
    // Recent-file entries are built from ID_FILE_MRU_FILE1 below. The other values here are fixed
    // ids that callers compare as given, so changing one changes which action or pane a lookup
    // finds.
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_MRU_FILE1 = 57616,
    ID_HELP_INDEX = 57667,
    ID_CONTEXT_HELP = 57669,
    ID_APP_ABOUT = 57664,
    ID_HELP = 57670,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_SAVE_AS_MENU = 32800,
    ID_READ_FROM_DEVICE = 32792,
    ID_WRITE_TO_DEVICE = 32793,
    ID_READ_FROM_PROGRAMMATOR = 32805,
    ID_WRITE_TO_PROGRAMMATOR = 32806,
    ID_DEFAULT_ZMF_CODES = 32810,
    ID_DEFAULT_NEWZMF_CODES = 32812,
    ID_SERIAL_PORT = 32802,
    ID_LOAD_LAST_FILE = 32836,
    ID_EVENT_CODE_TEMPLATES = 32816,
};

// Status-bar indicators.
enum : int {
    // Indicator ids name status-bar panes, separate from the command ids above, so a pane and a
    // command never share a number.
    ID_INDICATOR_SERIAL_PORT = 59144,
    ID_INDICATOR_EVENT_FORMAT = 59143,
    ID_INDICATOR_DEVICE_TITLE = 59145,
};

// Help contexts of the dialogs.
enum : int {
    HELP_START_DIALOG = 131215,
    HELP_SELECT_DEVICE = 131202,
    HELP_SELECT_SERIAL_PORT = 131204,
    // Kept as a negative int because the enum's underlying type is int, and the unsigned bit
    // pattern does not fit in it.
    HELP_IGNORED_CONTEXT = -16,  // 0xFFFFFFF0
};

// Start-dialog choices (their control numbers).
enum : int {
    IDC_START_NEW = 1006,
    IDC_START_OPEN = 1007,
    IDC_START_PROGRAMMATOR = 1008,
    IDC_START_DEVICE = 1009,
    // IDC_DEVICE_LIST and IDC_PORT_LIST share the value 1000, so the number alone does not tell
    // the two controls apart.
    IDC_DEVICE_LIST = 1000,
    IDC_RECOMMENDED_ONLY = 1004,
    IDC_PORT_LIST = 1000,
};

namespace text {
inline const QString AppTitle = QStringLiteral("Tarsel-SA");
inline const QString ProgramName = QStringLiteral("TarselSA");
inline const QString UndefinedDevice = QStringLiteral("Неопределённое устройство");
// The file-dialog filters take the "Description (*.ext)" form that Qt's file dialogs parse.
// FilterName lists both extensions, and each of the next two lists one.
inline const QString FilterName = QStringLiteral("Файлы ПО \"Tarsel-SA\" 3.x (*.dmp, *.tsl)");
inline const QString DumpFilter = QStringLiteral("Файлы дампа карты памяти (*.dmp)");
inline const QString ParamFilter = QStringLiteral("Файлы набора параметров устройств (*.tsl)");
inline const QString FileTypeId = QStringLiteral("TarselSA.MemoryMapDump");
inline const QString FileTypeDescription = QStringLiteral("Файл \"Tarsel-SA\" Вер. 3");

inline const QString NoParamVault = QStringLiteral("Не удалось найти компонент файла \"Tarsel-SA\".");
// LinkErrorPrompt1 ends with a line break and LinkErrorPrompt2 starts with one, so a message
// placed between them stands on its own line.
inline const QString LinkErrorPrompt1 = QStringLiteral("Во время сеанса связи с программатором произошла ошибка:\n");
inline const QString LinkErrorPrompt2 = QStringLiteral("\nВы хотите попробовать сменить используемый COM-порт?");
// The two write failures end with ":\n", so a reason appended to them starts on the next line.
inline const QString WriteDeviceFailed = QStringLiteral("Не удалось записать карту в память устройства:\n");
inline const QString WriteProgrammatorFailed = QStringLiteral("Не удалось записать карту в память программатора:\n");
inline const QString NoPortForWrite = QStringLiteral("Вы должны задать номер COM-порта.");  // string 132
inline const QString NoPortForRead = QStringLiteral("Вы должны задать номер COM-порта!!!");
inline const QString ReadFileError = QStringLiteral("Ошибка чтения файла!!!");
inline const QString WriteFileError = QStringLiteral("Ошибка записи файла.");  // string 130
// The text ends with a space, so an extension appended to it reads straight on. The save
// counterpart takes its extension through %1 instead.
inline const QString OpenExtensionError = QStringLiteral("Не удалось открыть файл с расширением ");
inline const QString SaveExtensionError = QStringLiteral("ПО \"Tarsel-SA\" не может сохранить файл с расширением %1.");  // 131
// The embedded line breaks set where the message box wraps, whatever its width.
inline const QString AlreadyOpen = QStringLiteral(
    "Этот файл уже открыт. Вы хотите загрузить\nзаново содержимое карты памяти, потеряв\nсделанные изменения?");
inline const QString NotesNotSaved = QStringLiteral("Текст заметок не будет сохранён.");  // string 129
inline const QString AskZMF = QStringLiteral(
    "Вы уверены, что хотите установить все коды событий в значения по умолчанию для формата ZMF?");
inline const QString AskNewZMF = QStringLiteral(
    "Вы уверены, что хотите установить все коды событий в значения по умолчанию для формата NewZMF?");
// These are the bare format names that AskZMF and AskNewZMF spell out in full.
inline const QString ZMF = QStringLiteral("ZMF");        // string 239
inline const QString NewZMF = QStringLiteral("NewZMF");  // string 240

// Texts of the program's own choosing: failures that no fixed text covers.
inline const QString OpenFailed = QStringLiteral("Не удалось открыть файл \"%1\".\n%2");
inline const QString NotAFile = QStringLiteral("Это не обычный файл.");
inline const QString SaveFailed = QStringLiteral("Не удалось сохранить файл \"%1\".\n%2");
inline const QString SaveParamFailed = QStringLiteral("Не удалось сохранить набор параметров:\n%1");
inline const QString NotesPutFailed = QStringLiteral("Не удалось сохранить текст заметок:\n%1");
// Warns that "++" typed in the notes will come back as a line break, because NotesToValue and
// ValueToNotes use "++" to stand for line breaks in the parameter set.
inline const QString NotesLineBreakMark = QStringLiteral(
    "В заметках есть «++»: в наборе параметров это знак переноса строки, при открытии набора на его месте будет "
    "перенос строки.");
// Used where a call fails but gives no text that could fill a %2 or %1 above.
inline const QString FailedWithoutReason = QStringLiteral("Не удалось выполнить команду: причина не сообщена.");
inline const QString AskSave = QStringLiteral("Сохранить изменения в %1?");
inline const QString OpenTitle = QStringLiteral("Открыть");
inline const QString SaveAsTitle = QStringLiteral("Сохранить как");
// The file dialog's own question for a file that exists (Qt's Russian translation), asked again
// when the program adds the extension to the name typed.
inline const QString ReplaceFile = QStringLiteral("%1 уже существует.\nЗаменить его?");
// A name the extension makes a folder's: the dialog stays open.
inline const QString FolderNotFile = QStringLiteral("%1 — это папка.\nВведите другое имя файла.");
// Shown when the templates window cannot be offered at all. TemplatesFailed covers the case where
// it exists but could not be shown.
inline const QString NoTemplates = QStringLiteral(
    "Окно шаблонов кодов событий недоступно: компонент \"EventCodeAtlas\" не установлен.");
inline const QString TemplatesFailed = QStringLiteral("Не удалось показать окно шаблонов кодов событий.");
// Takes a single %1 argument.
inline const QString ControlFailed = QStringLiteral("Не удалось создать компонент устройства \"%1\".");
inline const QString RegistrationFailed = QStringLiteral("Не удалось изменить регистрацию ПО \"Tarsel-SA\".");
}  // namespace text

}  // namespace tarselsa
