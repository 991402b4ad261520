/*
 * Builds the two event-code template tables once, on first request, and hands them out as spans
 * over static vectors that live for the rest of the program. Each table is a run of blocks, where
 * a start code and a list of descriptions give consecutive two-letter codes under one class,
 * followed by fixed rows with explicit codes. Codes are base-26 numbers written in letters, and in
 * both builders each block starts exactly where the previous one ended.
 */
#include "eventcodeatlas/eventcodetemplates.h"

#include <vector>

#include <QStringList>

namespace {

// Class names shared by the block rows of both tables; the fixed rows spell their class texts out.
const QString kAlarm = QStringLiteral("Тревога");
const QString kDisarm = QStringLiteral("Снятие с Охраны");
const QString kArm = QStringLiteral("Постановка на охрану");
const QString kHome = QStringLiteral("Режим \"ДОМ\"");
const QString kTrouble = QStringLiteral("Неисправность");
const QString kRestore = QStringLiteral("Переустановка");
const QString kBypass = QStringLiteral("Исключение");

// Raw UTF-16 literals for the fixed rows, converted to QString only when a table is built.
struct TListedRow_ {
    const char16_t* code;
    const char16_t* eventClass;
    const char16_t* description;
};

// Two letters for 0..675: first letter x 26 + second letter, "AA" = 0.
QString codeText(int number)
{
    // The quotient picks the first letter and the remainder the second, so 440 = 16×26 + 24 gives
    // "QY".
    const QChar letters[] = {QChar(u'A' + number / 26), QChar(u'A' + number % 26)};
    return QString(letters, 2);
}

// The inverse of codeText, reading only the first two characters: "JO" gives 9×26 + 14 = 248.
int codeNumber(const char16_t* code) { return (code[0] - u'A') * 26 + (code[1] - u'A'); }

class TTableBuilder_ {
public:
    // One row per description, codes running on from `firstCode`.
    void block(const char16_t* firstCode, const QString& eventClass, const QStringList& descriptions)
    {
        // The running number is turned back into letters for each row, so a block from "AI" with
        // eight descriptions gets AI through AP.
        int number = codeNumber(firstCode);
        for (const QString& d : descriptions)
            rows.push_back({codeText(number++), eventClass, d});
    }
    // Fixed rows are appended after the blocks in array order; their codes are taken as written
    // and not checked against the blocks.
    void listed(std::span<const TListedRow_> listedRows)
    {
        for (const TListedRow_& r : listedRows)
            rows.push_back({QString::fromUtf16(r.code), QString::fromUtf16(r.eventClass),
                            QString::fromUtf16(r.description)});
    }
    // Rows in the order they were added, which is also the order of the page list.
    std::vector<TEventCodeTemplate_> rows;
};

// `pattern` with %1 replaced by first..last.
QStringList numbered(const QString& pattern, int first, int last)
{
    // Returns an empty list when first exceeds last; each text is pattern with %1 set to the
    // decimal number.
    QStringList texts;
    for (int i = first; i <= last; ++i)
        texts << pattern.arg(i);
    return texts;
}

// Fixed ZMF rows, starting at QY, right after the last block of buildZMF; some codes between them,
// such as RD to RF, are left unused.
const TListedRow_ kZMFListed[] = {
        {u"QY", u"Постановка на охрану", u"Автоматическое включение"},
        {u"QZ", u"Снятие с Охраны", u"Автоматическое выключение"},
        {u"RA", u"Режим \"ДОМ\"", u"Автоматическое включение"},
        {u"RB", u"Постановка на охрану", u"Постановка ключем"},
        {u"RC", u"Снятие с Охраны", u"Снятие ключем"},
        {u"RG", u"Сброс", u"Сброс тревоги"},
        {u"RH", u"Неисправность", u"Система инициализирована"},
        {u"RI", u"Тревога", u"Тампер вскрыт"},
        {u"RJ", u"Переустановка", u"Тампер восстановлен"},
        {u"RK", u"Неисправность", u"Отсутствие 220 вольт"},
        {u"RL", u"Переустановка", u"220 вольт восстановлено"},
        {u"RM", u"Неисправность", u"АКБ разряжен или отключен"},
        {u"RN", u"Переустановка", u"АКБ восстановлен"},
        {u"RO", u"Неисправность", u"Телефонная линия неисправна"},
        {u"RP", u"Переустановка", u"Телефонная линия восстановлена"},
        {u"RQ", u"Неисправность", u"Неисправно питание датчиков"},
        {u"RR", u"Переустановка", u"Питание датчиков восстановлено"},
        {u"RS", u"Неисправность", u"Сирена 1 неисправна"},
        {u"RT", u"Переустановка", u"Сирена 1 подключена"},
        {u"RU", u"Неисправность", u"Сирена 2 неисправна"},
        {u"RV", u"Переустановка", u"Сирена 2 подключена"},
        {u"RW", u"Неисправность", u"Шлейф оборван"},
        {u"RX", u"Неисправность", u"Шлейф закорочен"},
        {u"RY", u"Переустановка", u"Шлейф восстановлен"},
        {u"RZ", u"Неисправность", u"Падение питания датчиков"},
        {u"SA", u"Переустановка", u"Питание датчиков восстановлено"},
        {u"SB", u"Неисправность", u"Ошибка параметров памяти"},
        {u"SC", u"Неисправность", u"Неисправность коммуникатора"},
        {u"SE", u"Тест", u"Ручной тест"},
        {u"SF", u"Тест", u"Автоматический тест"},
        {u"SG", u"Тест", u"Удал\u0065нный тест"},  // with the Latin letter e
        {u"SM", u"Тихая Тревога", u"Принудительное снятие"},
        {u"SN", u"Тревожная Кнопка", u"Нажатие тревожной кнопки"},
        {u"SO", u"Пожар", u"Пожарная тревога"},
        {u"SP", u"Тревога", u"Повышение температуры"},
        {u"SQ", u"Тревога", u"Повышение влажности"},
        {u"SR", u"Тревога", u"Внешний датчик"},
        {u"SS", u"Тревога", u"Память"},
        {u"ST", u"Тревога", u"Подсистема"},
        {u"SU", u"Тревога", u"Датчик удара"},
        {u"SV", u"Тревога", u"Тревога"},
        {u"TE", u"Тревога", u"Тампер 1 вскрыт"},
        {u"TF", u"Переустановка", u"Тампер 1 восстановлен"},
        {u"TG", u"Тревога", u"Тампер 2 вскрыт"},
        {u"TH", u"Переустановка", u"Тампер 2 восстановлен"},
        {u"TN", u"Неисправность", u"Неисправен ретранслятор"},
        {u"TO", u"Тест", u"Событие 0"},
        {u"TP", u"Тест", u"Событие 1"},
        {u"TQ", u"Тест", u"Событие 2"},
        {u"XA", u"Тревога", u"Нет контрольного события"},
        {u"XB", u"Тревога", u"Нет постановки на охрану"},
        {u"XC", u"Тревога", u"Нет постановки на длительную охрану"},
        {u"XD", u"Тревога", u"Преждевременное снятие с охраны"},
        {u"XE", u"Тревога", u"Преждевременное снятие с длительной охраны"},
        {u"XF", u"Постановка на охрану", u"Постановка на охрану дежурным оператором"},
        {u"XG", u"Снятие с Охраны", u"Снятие с охраны дежурным оператором"},
};

// Fixed NewZMF rows, starting at RP, the code after the last buildNewZMF block.
const TListedRow_ kNewZMFListed[] = {
        {u"RP", u"Тихая Тревога", u"Снятие под принуждением"},
        {u"RQ", u"Переустановка", u"Сброс тревоги"},
        {u"RR", u"Неисправность", u"Включение прибора - подача питания"},
        {u"RS", u"Тревога", u"Тампер вскрыт"},
        {u"RT", u"Переустановка", u"Тампер восстановлен"},
        {u"RU", u"Неисправность", u"Отсутствие 220 вольт"},
        {u"RV", u"Переустановка", u"220 вольт восстановлено"},
        {u"RW", u"Неисправность", u"АКБ разряжен или отключен"},
        {u"RX", u"Переустановка", u"АКБ восстановлен"},
        {u"RY", u"Неисправность", u"Телефонная линия неисправна"},
        {u"RZ", u"Переустановка", u"Телефонная линия восстановлена"},
        {u"SA", u"Неисправность", u"Неисправность питания датчиков"},
        {u"SB", u"Переустановка", u"Питание датчиков восстановлено"},
        {u"SC", u"Неисправность", u"Сирена 1 неисправна"},
        {u"SD", u"Переустановка", u"Сирена 1 подключена"},
        {u"SE", u"Неисправность", u"Сирена 2 неисправна"},
        {u"SF", u"Переустановка", u"Сирена 2 подключена"},
        {u"SG", u"Неисправность", u"Не дозвонится"},
        {u"SH", u"Неисправность", u"Низкое напряжение"},
        {u"SI", u"Неисправность", u"Расширитель неисправен"},
        {u"SJ", u"Переустановка", u"Расширитель исправен"},
        {u"SK", u"Тревожная Кнопка", u"Вызов техника"},
        {u"SL", u"Тревога", u"Производится подбор кода"},
        {u"SM", u"Тест", u"Ручной тест"},
        {u"SN", u"Тест", u"Автоматический тест"},
        {u"SO", u"Тест", u"Удаленный тест"},
        {u"SW", u"Тревожная Кнопка", u"Снятие под принуждением"},
        {u"SX", u"Тревожная Кнопка", u"Нажатие тревожной кнопки"},
        {u"SY", u"Пожар", u"Пожарная тревога"},
        {u"SZ", u"Тревога", u"Повышение температуры"},
        {u"TF", u"Тревога", u"Общая тревога"},
        {u"TG", u"Сброс", u"Сброс тревоги"},
        {u"TH", u"Тест", u"Тест"},
        {u"TI", u"Постановка на охрану", u"Постановка на охрану"},
        {u"TJ", u"Снятие с Охраны", u"Снятие с охраны"},
        {u"TK", u"Неисправность", u"Датчик блокирован"},
        {u"TN", u"Неисправность", u"Неисправен ретранслятор"},
        {u"TO", u"Тревога", u"Тампер 1 вскрыт"},
        {u"TP", u"Переустановка", u"Тампер 1 восстановлен"},
        {u"TQ", u"Тревога", u"Тампер 2 вскрыт"},
        {u"TR", u"Переустановка", u"Тампер 2 восстановлен"},
        {u"XA", u"Тревога", u"Нет контрольного события"},
        {u"XB", u"Тревога", u"Нет постановки на охрану"},
        {u"XC", u"Тревога", u"Нет постановки на длительную охрану"},
        {u"XD", u"Тревога", u"Преждевременное снятие с охраны"},
        {u"XE", u"Тревога", u"Преждевременное снятие с длительной охраны"},
        {u"XF", u"Постановка на охрану", u"Постановка на охрану дежурным оператором"},
        {u"XG", u"Снятие с Охраны", u"Снятие с охраны дежурным оператором"},
};

std::vector<TEventCodeTemplate_> buildZMF()
{
    // numbered fills %1; the arming list, four named codes followed by users 1 to 12, is used
    // twice: for arming and for "ДОМ" mode.
    const QString user = QStringLiteral("Постановка кодом пользователя %1");
    const QString userOff = QStringLiteral("Снятие кодом пользователя %1");
    const QStringList arming = QStringList{QStringLiteral("Постановка главным кодом"),
                                           QStringLiteral("Постановка коротким кодом"),
                                           QStringLiteral("Постановка временным кодом"),
                                           QStringLiteral("Постановка кодом \"тихой\" тревоги")} +
                               numbered(user, 1, 12);
    // Blocks go in rising code order and the fixed rows follow, so the finished table is sorted by
    // code.
    TTableBuilder_ t;
    // Zones 9 to 16 come first, at AA to AH, and zones 1 to 8 follow at AI to AP.
    t.block(u"AA", kAlarm, numbered(QStringLiteral("Зона %1"), 9, 16));
    t.block(u"AI", kAlarm, numbered(QStringLiteral("Зона %1"), 1, 8));
    // The 96 zones from JO (248) run to 343, "NF", so the next block starts at NG (344).
    t.block(u"JO", kAlarm, numbered(QStringLiteral("Зона %1"), 1, 96));
    // Users 13 to 28 give 16 rows per block: NG 344 to 359, NW 360 to 375, OM 376 to 391, then PC
    // at 392.
    t.block(u"NG", kArm, numbered(user, 13, 28));
    t.block(u"NW", kDisarm, numbered(userOff, 13, 28));
    t.block(u"OM", kHome, numbered(user, 13, 28));
    // Sixteen rows each: PC at 392, PS at 408, QI at 424, so QI's last row is 439 and the fixed
    // rows start at QY, 440.
    t.block(u"PC", kArm, arming);
    t.block(u"PS", kDisarm,
            QStringList{QStringLiteral("Снятие главным кодом"), QStringLiteral("Снятие коротким кодом"),
                        QStringLiteral("Снятие временным кодом"), QStringLiteral("Снятие кодом \"тихой\" тревоги")} +
                numbered(userOff, 1, 12));
    t.block(u"QI", kHome, arming);
    t.listed(kZMFListed);
    // Moving the rows out of the builder avoids copying them into the result.
    return std::move(t.rows);
}

std::vector<TEventCodeTemplate_> buildNewZMF()
{
    // Texts shared by the arming, home and disarm blocks below.
    const QString master = QStringLiteral("Главный код");
    const QString shortCode = QStringLiteral("Короткий код");
    const QString temporary = QStringLiteral("Временный код");
    const QString key = QStringLiteral("Постановка ключем");
    TTableBuilder_ t;
    // Four blocks of 96 zones: AA at 0, DS at 96, HK at 192 and LC at 288, ending at 383, just
    // before OU (384).
    t.block(u"AA", kAlarm, numbered(QStringLiteral("Зона %1"), 1, 96));
    t.block(u"DS", kRestore, numbered(QStringLiteral("Зона %1 сброс тервоги"), 1, 96));
    t.block(u"HK", kTrouble, numbered(QStringLiteral("Зона %1"), 1, 96));
    t.block(u"LC", kBypass, numbered(QStringLiteral("Зона %1 исключена"), 1, 96));
    // One master code, 20 users and four more texts make 25 rows, so OU at 384 ends at 408 and PT
    // starts at 409.
    t.block(u"OU", kArm,
            QStringList{master} + numbered(QStringLiteral("Постановка кодом пользователя %1"), 1, 20) +
                QStringList{shortCode, temporary, QStringLiteral("Автоматическая постановка"), key});
    t.block(u"PT", kHome,
            QStringList{master} + numbered(QStringLiteral("Постановка кодом пользователя %1, режим \"Дом\""), 1, 20) +
                QStringList{shortCode, temporary, QStringLiteral("Автоматическая постановка, режим \"Дом\""), key});
    // 1 + 20 + 2 = 23 rows from QS (434) end at 456, and the fixed rows start at RP, 457.
    t.block(u"QS", kDisarm,
            QStringList{master} + numbered(QStringLiteral("Снятие кодом пользователя %1"), 1, 20) +
                QStringList{temporary, QStringLiteral("Снятие ключем")});
    t.listed(kNewZMFListed);
    return std::move(t.rows);
}

}  // namespace

std::span<const TEventCodeTemplate_> ZMFEventCodeTemplates()
{
    // A function-local static, built on the first call with thread-safe initialization; the
    // returned span stays valid for the life of the program.
    static const std::vector<TEventCodeTemplate_> rows = buildZMF();
    return rows;
}

std::span<const TEventCodeTemplate_> NewZMFEventCodeTemplates()
{
    // Same scheme for the NewZMF table.
    static const std::vector<TEventCodeTemplate_> rows = buildNewZMF();
    return rows;
}
