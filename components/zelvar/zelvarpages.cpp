/*
 * Builds the Zelvar configuration pages and their panels. Each group or matrix places its labels,
 * separators, check boxes and numeric or code edits at fixed positions with fixed object ids, and
 * binds every control to a byte, bit or nibble whose offset comes from the layout it was built
 * with. A page places its panels, sizes itself to what they show, and hands binding, showing,
 * writing and parameter load or save on to the panels in turn. Before a group writes, its
 * CheckBeforeForming runs the model's checks on the shown values and stops at the first one that
 * does not pass. The layout is given at construction, so the 2.0 and 1.5 pages differ only by its
 * offsets and its option flag.
 */
#include "components/zelvar/zelvarpages.h"

#include <QFrame>
#include <QGroupBox>

#include "platform/ui/fonts.h"
#include "platform/ui/messagebox.h"

using zelvar::EFieldKind_;
using zelvar::Subject;
using zelvar::TLayout_;

namespace zelvarui {

// A label whose wrapped text needs more height than the rect grows by the difference, split around
// its centre: height 15 needing 30 moves the top up 7 and the bottom down 8. An id of 0 leaves the
// object name unset.
QLabel* PlaceLabel(QWidget* parent, const QString& text, const QRect& rect, int id, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    if (id)
        label->setObjectName(QString::number(id));
    label->setFont(parent->font());
    label->setAlignment(alignment);
    label->setWordWrap(true);
    QRect r = rect;
    // The height is measured for the rect's width because word wrap is on, so a long caption gets
    // its extra lines rather than being cut.
    const int needed = label->heightForWidth(r.width());
    if (needed > r.height()) {
        const int grow = needed - r.height();
        r.adjust(0, -grow / 2, 0, grow - grow / 2);
    }
    label->setGeometry(r);
    return label;
}

QWidget* PlaceSeparator(QWidget* parent, const QRect& rect, int id)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::number(id));
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setGeometry(rect);
    return line;
}

void ShowRefusal(QWidget* parent, const zelvar::TRefusal_& refusal, QWidget* focus)
{
    // The refusal's message is UTF-8, converted here; the box has no title text and only an OK
    // button.
    platform::ui::messageBox(parent, QString::fromStdString(refusal.message), QString(), platform::ui::Icon::Error,
                             platform::ui::Buttons::Ok);
    // Focus moves only after the message is shown, and a null focus just shows the message.
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void TZelvarElements_::BindToMemoryMap(std::span<std::uint8_t> image)
{
    // Each element keeps its own pointer into the image, so a group must be bound before it shows
    // or writes its elements.
    for (auto* e : m_elements)
        e->BindToMemoryMap(image);
}

void TZelvarElements_::RepresentMemoryMap()
{
    for (auto* e : m_elements)
        e->RepresentMemoryMap();
}

void TZelvarElements_::FormMemoryMap()
{
    // No check runs here; the owning group runs its checks before calling this.
    for (auto* e : m_elements)
        e->FormMemoryMap();
}


}  // namespace zelvarui

namespace {

// Option byte bits.
constexpr int kA7 = 7, kA6 = 6, kA5 = 5, kA4 = 4, kA3 = 3, kA2 = 2, kA1 = 1, kA0 = 0;
// Bit numbers inside the option bytes optionA() and optionB(); each name equals its bit.
constexpr int kB7 = 7, kB6 = 6, kB5 = 5, kB4 = 4, kB3 = 3, kB2 = 2, kB1 = 1, kB0 = 0;

const QRect kGroupEdit(183, 0, 90, 23);  // the edit column of a group: x and size

QRect editAt(int y) { return QRect(kGroupEdit.x(), y, kGroupEdit.width(), kGroupEdit.height()); }
// Labels start at x 7 and by default are as wide as the space left of the edit column at 183.
QRect labelAt(int y, int width = 183, int height = 15) { return QRect(7, y, width, height); }

QString zoneText(int z) { return QStringLiteral("Шлейф %1").arg(z); }

}  // namespace

// --- "Интервалы" ---

CGeneralPropPageIntervalEdit::CGeneralPropPageIntervalEdit(IModificationObserver_& observer, const TLayout_& layout)
    : TZelvarGroup_(observer, layout, QSize(282, 192))
{
    setTitle(QStringLiteral("Интервалы"));
    // Each row is a label and an edit: the first three are single bytes (width 1, up to 3
    // characters) at layout offsets that move with the shift, the last three are big-endian words
    // (width 2) at offsets common to both variants.
    struct Row {
        const char* caption;
        int labelId, labelY, labelWidth, labelHeight, editId, editY, width, maxChars;
        std::size_t offset;
    } const rows[] = {
        {"Задержка на вход, с", 301, 20, 183, 15, 302, 16, 1, 3, layout.entryDelay()},
        {"Задержка на выход, с", 303, 47, 183, 15, 304, 43, 1, 3, layout.exitDelay()},
        {"Объединение шлейфов, с", 305, 74, 183, 15, 306, 70, 1, 3, layout.mergeTime()},
        {"Звучание сирены, с", 307, 101, 183, 15, 308, 97, 2, 4, zelvar::kSirenTime},
        {"Замыкание реле, с", 309, 128, 223, 15, 310, 124, 2, 4, zelvar::kRelayTime},
        {"Замыкание дополнительного выхода, с", 311, 150, 183, 24, 312, 151, 2, 4, zelvar::kAuxOutputTime},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        const QString caption = QString::fromUtf8(r.caption);
        Label(caption, labelAt(r.labelY, r.labelWidth, r.labelHeight), r.labelId);
        // The caption is also the edit's key, and m_edits keeps row order, so the check reports
        // the topmost row out of range.
        m_edits[i] = Add(new TZelvarIntegerEdit_(r.maxChars, caption, r.offset, r.width), editAt(r.editY), r.editId);
    }
}

bool CGeneralPropPageIntervalEdit::CheckBeforeForming()
{
    // Key() returns the caption given at construction, so Subject quotes the text the user sees
    // beside the edit.
    for (auto* edit : m_edits)
        if (!Passes(edit->RangeCheck(Subject(edit->Key().toStdString())), edit))
            return false;
    return true;
}

// --- "Передача на ЦС" ---

CGeneralPropPageTransmitEdit::CGeneralPropPageTransmitEdit(IModificationObserver_& observer, const TLayout_& layout)
    : TZelvarGroup_(observer, layout, QSize(282, 172))
{
    setTitle(QStringLiteral("Передача на ЦС"));
    const QString nzmf = QStringLiteral("Формат NZMF");
    // NZMF is bit 2 of option A.
    CheckBox(nzmf, nzmf, QRect(7, 15, 100, 30), 321, layout.optionA(), kA2);
    const QString format = QStringLiteral("Формат станции");
    Label(format, labelAt(47), 322);
    // A word edit is checked with CheckWordValue, not RangeCheck, so a typed 65535 and a shown -1
    // both pass.
    m_format = Add(new TZelvarIntegerEdit_(4, format, zelvar::kStationFormat, 2), editAt(43), 323);
    const QString packs = QStringLiteral("Количество пачек в посылке");
    Label(packs, labelAt(74), 324);
    // Packs and frames share byte 255: packs in the low nibble, frames in the high one.
    m_packs = Add(new TZelvarIntegerEdit2_(2, packs, zelvar::kTransmitPacks, 0), editAt(70), 325);
    const QString frames = QStringLiteral("Количество кадров в пачке");
    Label(frames, labelAt(101), 326);
    m_frames = Add(new TZelvarIntegerEdit2_(2, frames, zelvar::kTransmitPacks, 1), editAt(97), 327);
    const QString both = QStringLiteral("Режим переключения частот\n(Передача на обоих частотах)");
    // The frequency switching mode is bit 7 of option B.
    CheckBox(both, both, QRect(7, 128, 170, 30), 328, layout.optionB(), kB7);
}

bool CGeneralPropPageTransmitEdit::CheckBeforeForming()
{
    // The station format is checked first; its refusal focuses the format edit.
    if (!Passes(zelvar::CheckWordValue(m_format->GetValue(), Subject(m_format->Key().toStdString())), m_format))
        return false;
    // The edits are listed in the order of the focus indices CheckPacksAndFrames returns: 0 packs,
    // 1 frames.
    return Passes(zelvar::CheckPacksAndFrames(m_packs->GetValue(), m_frames->GetValue()), {m_packs, m_frames});
}

// --- "Автоматические тесты" ---

CGeneralPropPageAutoTestEdit::CGeneralPropPageAutoTestEdit(IModificationObserver_& observer, const TLayout_& layout)
    : TZelvarGroup_(observer, layout, QSize(282, 192))
{
    setTitle(QStringLiteral("Автоматические тесты"));
    const QString armed = QStringLiteral("Интервал если взят, мин");
    Label(armed, labelAt(20), 341);
    // A Minutes edit over an hours byte and a minutes byte, 0..15359.
    m_armed = Add(new TZelvarIntegerEdit3_(4, armed, zelvar::kTestIntervalArmed), editAt(16), 342);
    const QString armedSecond = QStringLiteral("Передавать на второй частоте если взят");
    // Bits 4 and 5 of byte 36 are given as plain numbers here, not through the kA/kB names.
    CheckBox(armedSecond, armedSecond, QRect(7, 38, 250, 30), 343, zelvar::kAutoTestFlags, 4);
    const QString disarmed = QStringLiteral("Интервал если снят, мин");
    Label(disarmed, labelAt(74), 344);
    m_disarmed = Add(new TZelvarIntegerEdit3_(4, disarmed, zelvar::kTestIntervalDisarmed), editAt(70), 345);
    const QString disarmedSecond = QStringLiteral("Передавать на второй частоте если снят");
    CheckBox(disarmedSecond, disarmedSecond, QRect(7, 92, 250, 30), 346, zelvar::kAutoTestFlags, 5);
    const QString packs = QStringLiteral("Количество пачек в посылке\n(автотест)");
    Label(packs, labelAt(128), 347);
    // The test packs and frames share byte 248 as the transmit ones share 255: packs low nibble,
    // frames high.
    m_packs = Add(new TZelvarIntegerEdit2_(2, packs, zelvar::kTestPacks, 0), editAt(124), 348);
    const QString frames = QStringLiteral("Количество кадров в пачке\n(автотест)");
    Label(frames, labelAt(155), 349);
    m_frames = Add(new TZelvarIntegerEdit2_(2, frames, zelvar::kTestPacks, 1), editAt(151), 350);
}

bool CGeneralPropPageAutoTestEdit::CheckBeforeForming()
{
    // Only the two intervals use RangeCheck; the nibble edits get the tighter 1..10 and 1..15 of
    // CheckPacksAndFrames instead of 0..15.
    for (auto* edit : {m_armed, m_disarmed})
        if (!Passes(edit->RangeCheck(Subject(edit->Key().toStdString())), edit))
            return false;
    return Passes(zelvar::CheckPacksAndFrames(m_packs->GetValue(), m_frames->GetValue()), {m_packs, m_frames});
}

// --- "Разное" ---

CGeneralPropPageMiscEdit::CGeneralPropPageMiscEdit(IModificationObserver_& observer, const TLayout_& layout)
    : TZelvarGroup_(observer, layout, layout.hasArmedDisarmedOptions ? QSize(283, 272) : QSize(282, 170))
{
    setTitle(QStringLiteral("Разное"));
    const std::size_t a = layout.optionA();
    const std::size_t b = layout.optionB();
    // Each box is bit `bit` of the byte at `offset`; the last common box sits at y 127 when the
    // armed/disarmed boxes follow it, and at 132 otherwise.
    struct Box {
        const char* caption;
        int id, y, width;
        std::size_t offset;
        int bit;
    } const boxes[] = {
        {"Реле на тихую тревогу", 361, 15, 200, a, kA7},
        {"Дополнительный выход на тихую тревогу", 362, 37, 250, a, kA6},
        {"Зуммер клавиатуры при тревоге", 363, 59, 200, a, kA3},
        {"Режим 'Rilo' при тревоге", 364, 81, 200, b, kB6},
        {"Звуковой оповещатель типа 'Горн'", 365, 103, 200, a, kA0},
        {"Сообщать о восстановлении шлейфа после исключения", 366, layout.hasArmedDisarmedOptions ? 127 : 132, 250, b,
         kB5},
    };
    for (const Box& x : boxes) {
        const QString caption = QString::fromUtf8(x.caption);
        CheckBox(caption, caption, QRect(7, x.y, x.width, 28), x.id, x.offset, x.bit);
    }
    // Without the armed/disarmed options the group ends here and m_indication is never assigned;
    // FormMemoryMap relies on that to skip its check.
    if (!layout.hasArmedDisarmedOptions)
        return;
    const Box armedDisarmed[] = {
        {"Индикация ОХРАНА/СНЯТ", 351, 151, 200, b, kB4}, {"Оповещение ОХРАНА/СНЯТ", 352, 173, 200, b, kB3},
        {"Резервный канал", 353, 195, 200, b, kB2},       {"Контороль клавиатуры", 354, 217, 200, b, kB1},
        {"Контороль сирены", 355, 239, 200, b, kB0},
    };
    for (const Box& x : armedDisarmed) {
        const QString caption = QString::fromUtf8(x.caption);
        auto* box = CheckBox(caption, caption, QRect(7, x.y, x.width, 28), x.id, x.offset, x.bit);
        // Only the first two boxes are kept: they are the pair that CheckArmedDisarmedOptions
        // tests.
        if (x.id == 351)
            m_indication = box;
        else if (x.id == 352)
            m_announcement = box;
    }
}

bool CGeneralPropPageMiscEdit::FormMemoryMap()
{
    TZelvarGroup_::FormMemoryMap();
    // No indication box means a layout without these options, so there is nothing to check.
    if (!m_indication)
        return true;
    // A refusal focuses the indication box, focus index 0.
    return Passes(zelvar::CheckArmedDisarmedOptions(m_indication->isChecked(), m_announcement->isChecked()),
                  m_indication);
}

// --- "Коды" ---

CGeneralPropPageCodeEdit::CGeneralPropPageCodeEdit(IModificationObserver_& observer, const TLayout_& layout)
    : TZelvarGroup_(observer, layout, QSize(282, 80))
{
    setTitle(QStringLiteral("Коды"));
    const QString master = QStringLiteral("Главный код");
    Label(master, labelAt(20), 371);
    // The master code is at 249 in both variants; only the technician code's offset comes from the
    // layout.
    m_master = Add(new TZelvarTextEdit2_(master, zelvar::kMasterCode), editAt(16), 372);
    const QString technician = QStringLiteral("Код техника");
    Label(technician, labelAt(47), 373);
    m_technician = Add(new TZelvarTextEdit2_(technician, layout.technicianCode), editAt(43), 374);
}

bool CGeneralPropPageCodeEdit::CheckBeforeForming()
{
    // The texts are trimmed, so a code of blanks counts as empty, and a disabled edit's code is
    // not checked; the list order matches focus 0 master, 1 technician.
    return Passes(zelvar::CheckCodes(m_master->GetTrimmedText().toStdU16String(), m_master->isEnabled(),
                                     m_technician->GetTrimmedText().toStdU16String(), m_technician->isEnabled()),
                  {m_master, m_technician});
}

// --- "Исключения" ---

CGeneralPropPageExceptEdit::CGeneralPropPageExceptEdit(IModificationObserver_& observer, const TLayout_& layout)
    : TZelvarGroup_(observer, layout, QSize(282, 110))
{
    setTitle(QStringLiteral("Исключения"));
    struct Box {
        const char* caption;
        int id, y, bit;
    } const boxes[] = {
        {"Автоматически исключать шлейф после трех тревог", 381, 15, kA4},
        {"Требовать исключение нарушенных или неисправных шлейфов при постановке", 382, 44, kA5},
        {"Право на исключение при постановке", 383, 73, kA1},
    };
    // All three are bits of option A: 4, 5 and 1.
    for (const Box& x : boxes) {
        const QString caption = QString::fromUtf8(x.caption);
        CheckBox(caption, caption, QRect(7, x.y, 250, 30), x.id, layout.optionA(), x.bit);
    }
}

// --- "Области" ---

CPartitionEdit::CPartitionEdit(IModificationObserver_& observer, const TLayout_& layout)
    : TZelvarMatrix_(observer, layout, QSize(600, 400))
{
    // x holds the header and edit columns; c holds the check-box columns, 15 pixels to the right
    // of each.
    constexpr int x[] = {103, 173, 243, 323, 383, 453};
    constexpr int c[] = {118, 188, 258, 338, 398, 468};
    for (int n = 1; n <= 6; ++n)
        Label(QStringLiteral("Область %1").arg(n), QRect(x[n - 1], 10, 100, 15), 390 + n);
    Separator(QRect(10, 28, 500, 2), 403);
    for (int m = 1; m <= 6; ++m)
        Label(zoneText(m), QRect(10, 37 + 22 * (m - 1), 100, 15), 396 + m);
    Label(QStringLiteral("Номер объекта"), QRect(10, 169, 183, 15));
    // Zone m of area n is bit m - 1 of the area's byte. Ids run from 404 + 7(n - 1), with the
    // object number edit taking the seventh: area 2 has boxes 411..416 and edit 417.
    for (int n = 1; n <= 6; ++n) {
        for (int m = 1; m <= 6; ++m)
            CheckBox(QStringLiteral("Part%1Zone%2").arg(n).arg(m), QString(), QRect(c[n - 1], 36 + 22 * (m - 1), 16, 16),
                     404 + 7 * (n - 1) + (m - 1), layout.area(n), m - 1);
        // Object numbers are big-endian words at 224, 226, ..., 234, at the same offsets in both
        // variants.
        m_objectNumbers[n - 1] =
            Add(new TZelvarIntegerEdit_(4, QStringLiteral("Part%1ObjectNumber").arg(n), zelvar::objectNumber(n), 2),
                QRect(x[n - 1], 166, 50, 23), 410 + 7 * (n - 1));
    }
}

bool CPartitionEdit::CheckBeforeForming()
{
    for (int n = 1; n <= 6; ++n) {
        auto* edit = m_objectNumbers[n - 1];
        const std::string area = "области " + std::to_string(n);
        // The subject names the area, for example "\"Номер объекта\" области 2".
        if (!Passes(zelvar::CheckWordValue(edit->GetValue(), Subject("Номер объекта", area)), edit))
            return false;
    }
    return true;
}

bool CPartitionEdit::FormMemoryMap()
{
    // The flag is written only after the area bytes themselves, because WriteAreaFlag reads them
    // back from the image.
    if (!TZelvarMatrix_::FormMemoryMap())
        return false;
    // An unbound matrix has no image, and then no flag is written.
    if (!Image().empty())
        zelvar::WriteAreaFlag(Layout(), Image());
    return true;
}

// --- "Характеристики шлейфов" ---

CZoneFeaturesEdit::CZoneFeaturesEdit(IModificationObserver_& observer, const TLayout_& layout)
    : TZelvarMatrix_(observer, layout, QSize(600, 400))
{
    constexpr int h[] = {163, 233, 303, 383, 443, 513};
    static const char* const features[] = {"С резистором", "Проходной", "Задержанный", "Дом", "24-часовой",
                                           "Нормально разомкнутый", "Исключенный"};
    for (int z = 1; z <= 6; ++z)
        Label(zoneText(z), QRect(h[z - 1], 10, 100, 15), 450 + z);
    Separator(QRect(10, 28, 560, 2), 466);
    for (int k = 1; k <= 7; ++k)
        Label(QString::fromUtf8(features[k - 1]), QRect(10, 37 + 22 * (k - 1), 183, 15), 456 + k);
    Label(QStringLiteral("Чувствительность (x50), мс"), QRect(10, 195, 183, 15), 464);
    Label(QStringLiteral("Парный шлейф"), QRect(10, 221, 183, 15), 465);
    // k 1..7 names the check boxes, 8 the sensitivity edit and 9 the paired-zone edit.
    const auto key = [](int z, int k) { return QStringLiteral("ZoneFeature_%1_%2").arg(z).arg(k); };
    // Features are bits 1..7 of the zone's byte, so bit 0 has no box on this page; the ids run
    // from 467 to 508.
    for (int z = 1; z <= 6; ++z)
        for (int k = 1; k <= 7; ++k)
            CheckBox(key(z, k), QString(), QRect(178 + 70 * (z - 1), 36 + 22 * (k - 1), 16, 16),
                     467 + 7 * (z - 1) + (k - 1), layout.features(z), k);
    for (int z = 1; z <= 6; ++z) {
        const int left = 163 + 70 * (z - 1);
        // The ids alternate: 509, 511, ... for the sensitivity and 510, 512, ... for the paired
        // zone.
        m_sensitivity[z - 1] = Add(new TZelvarIntegerEdit_(2, key(z, 8), layout.sensitivity(z)),
                                   QRect(left, 191, 50, 23), 509 + 2 * (z - 1));
        // A Tenths edit: it shows the stored byte divided by 10, so zone 3 is stored as 30 and
        // anything above 25 cannot be written.
        m_paired[z - 1] =
            Add(new TZelvarIntegerEdit4_(1, key(z, 9), layout.pairedZone(z)), QRect(left, 217, 50, 23), 510 + 2 * (z - 1));
    }
}

bool CZoneFeaturesEdit::CheckBeforeForming()
{
    // CheckPairedZones gets the values the edits show, 1..6, not the stored tenths.
    std::array<long, 6> paired{};
    for (std::size_t i = 0; i < paired.size(); ++i)
        paired[i] = m_paired[i]->GetValue();
    // Paired zones are checked before the sensitivities, and the returned focus index 0..5 picks
    // the edit from this list.
    if (!Passes(zelvar::CheckPairedZones(paired),
                {m_paired[0], m_paired[1], m_paired[2], m_paired[3], m_paired[4], m_paired[5]}))
        return false;
    for (int z = 1; z <= 6; ++z) {
        auto* edit = m_sensitivity[z - 1];
        const std::string zone = "шлейфа " + std::to_string(z);
        // Sensitivity is a plain byte, so its range is 0..255; the subject names the zone.
        if (!Passes(edit->RangeCheck(Subject("Чувствительность (x50), мс", zone)), edit))
            return false;
    }
    return true;
}

// --- "Реакции шлейфов" ---

namespace {

constexpr int kZoneColumns[] = {203, 273, 343, 423, 483, 553};

}  // namespace

CZoneAlarmReactionEdit::CZoneAlarmReactionEdit(IModificationObserver_& observer, const TLayout_& layout)
    : TZelvarMatrix_(observer, layout, QSize(600, 400))
{
    Label(QStringLiteral("Реакции на нарушение"), QRect(10, 10, 150, 15), 601);
    for (int z = 1; z <= 6; ++z)
        Label(zoneText(z), QRect(kZoneColumns[z - 1], 10, 100, 15), 530 + z);
    Separator(QRect(10, 28, 590, 2), 544);
    static const char* const rows[] = {"Переустановка шлейфа",    "Передача на второй частоте",
                                       "Включение дополнительного выхода", "Сброс пожарных датчиков",
                                       "Передача сообщений на ЦС", "Включение реле",
                                       "Включение сирены"};
    // Row 3 has the longest caption and gets a wider label.
    for (int k = 1; k <= 7; ++k)
        Label(QString::fromUtf8(rows[k - 1]), QRect(10, 37 + 22 * (k - 1), k == 3 ? 200 : 150, 15), 536 + k);
    // Alarm reactions are bits 1..7 of each zone's byte, row k being bit k; the ids run from 547
    // to 588.
    for (int z = 1; z <= 6; ++z)
        for (int k = 1; k <= 7; ++k)
            CheckBox(QStringLiteral("ZoneAlarmReaction_%1_%2").arg(z).arg(k), QString(),
                     QRect(218 + 70 * (z - 1), 36 + 22 * (k - 1), 16, 16), 547 + 7 * (z - 1) + (k - 1),
                     layout.alarmReactions(z), k);
}

CZoneFaultReactionEdit::CZoneFaultReactionEdit(IModificationObserver_& observer, const TLayout_& layout)
    : TZelvarMatrix_(observer, layout, QSize(600, 400))
{
    Label(QStringLiteral("Реакции на неисправность"), QRect(10, 10, 150, 15), 614);
    for (int z = 1; z <= 6; ++z)
        Label(zoneText(z), QRect(kZoneColumns[z - 1], 10, 100, 15), 600 + z);
    Separator(QRect(10, 28, 590, 2), 613);
    static const char* const rows[] = {"Передача на второй частоте", "Включение зуммера клавиатуры",
                                       "Включение дополнительного выхода", "Передача сообщений на ЦС",
                                       "Включение реле", "Включение сирены"};
    for (int r = 1; r <= 6; ++r)
        Label(QString::fromUtf8(rows[r - 1]), QRect(10, 37 + 22 * (r - 1), r == 2 || r == 3 ? 200 : 150, 15), 606 + r);
    // Fault reactions are bits 2..7 of the zone's fault byte, row r being bit r + 1; the ids run
    // from 615 to 650.
    for (int z = 1; z <= 6; ++z)
        for (int r = 1; r <= 6; ++r)
            CheckBox(QStringLiteral("ZoneFaultReaction_%1_%2").arg(z).arg(r), QString(),
                     QRect(218 + 70 * (z - 1), 36 + 22 * (r - 1), 16, 16), 615 + 6 * (z - 1) + (r - 1),
                     layout.faultReactions(z), r + 1);
}

// --- "Другие реакции" ---

namespace {
// Shared by the column headers and the refusal subjects; the newline splits each header over two
// lines.
const char* const kConditions[] = {"Взят\nОтсутствие 220В", "Взят\nНеисправность АКБ", "Снят\nОтсутствие 220В",
                                   "Снят\nНеисправность АКБ"};
}

COtherReactionFaultEdit::COtherReactionFaultEdit(IModificationObserver_& observer, const TLayout_& layout)
    : TZelvarMatrix_(observer, layout, QSize(700, 400))
{
    Label(QStringLiteral("Реакции на неисправность"), QRect(10, 23, 150, 15), 673);
    for (int n = 1; n <= 4; ++n)
        Label(QString::fromUtf8(kConditions[n - 1]), QRect(183 + 110 * (n - 1), 10, 110, 40), 660 + n,
              Qt::AlignHCenter | Qt::AlignTop);
    Separator(QRect(10, 43, 610, 2), 672);
    static const char* const rows[] = {"Передача на второй частоте", "Включение дополнительного выхода",
                                       "Включение зуммера клавиатуры", "Передача сообщение на ЦС",
                                       "Включение реле", "Включение сирены"};
    for (int r = 1; r <= 6; ++r)
        Label(QString::fromUtf8(rows[r - 1]), QRect(10, 52 + 22 * (r - 1), r == 2 ? 203 : 183, 15), 664 + r);
    Label(QStringLiteral("Интервал повторения, мин"), QRect(10, 184, 183, 15), 671);
    // Each condition's six boxes are bits 2..7 of its reaction byte; the ids run from 674 to 697.
    for (int n = 1; n <= 4; ++n)
        for (int r = 1; r <= 6; ++r)
            CheckBox(QStringLiteral("OtherReactionFault_%1_%2").arg(n).arg(r), QString(),
                     QRect(230 + 110 * (n - 1), 51 + 22 * (r - 1), 16, 16), 674 + 6 * (n - 1) + (r - 1),
                     layout.conditionReactions(n), r + 1);
    // The repeat interval is the plain byte right after each condition's reaction byte, 0..255,
    // with ids 698..701.
    for (int n = 1; n <= 4; ++n)
        m_intervals[n - 1] = Add(new TZelvarIntegerEdit_(3, QStringLiteral("OtherReactionFault_%1_7").arg(n),
                                                         layout.repeatInterval(n)),
                                 QRect(213 + 110 * (n - 1), 181, 50, 23), 697 + n);
}

bool COtherReactionFaultEdit::CheckBeforeForming()
{
    for (int n = 1; n <= 4; ++n) {
        // The newline becomes ", ", so the first condition is named "(Взят, Отсутствие 220В)".
        const std::string condition = "(" + QString::fromUtf8(kConditions[n - 1]).replace(u'\n', QStringLiteral(", ")).toStdString() + ")";
        auto* edit = m_intervals[n - 1];
        if (!Passes(edit->RangeCheck(Subject("Интервал повторения, мин", condition)), edit))
            return false;
    }
    return true;
}

COtherReactionArmEdit::COtherReactionArmEdit(IModificationObserver_& observer, const TLayout_& layout)
    : TZelvarMatrix_(observer, layout, QSize(600, 400))
{
    Label(QStringLiteral("Реакции на взятие/снятие"), QRect(10, 10, 150, 15), 601);
    Label(QStringLiteral("Взятие"), QRect(183, 10, 100, 15), 531);
    Label(QStringLiteral("Снятие"), QRect(253, 10, 100, 15), 532);
    Separator(QRect(10, 28, 300, 2), 544);
    static const char* const rows[] = {"Передача на второй частоте", "Передача сообщение на ЦС", "Включение сирены"};
    for (int r = 1; r <= 3; ++r)
        Label(QString::fromUtf8(rows[r - 1]), QRect(10, 37 + 22 * (r - 1), 150, 15), 536 + r);
    // Arming and disarming each have their own byte, and rows 1..3 are bits 5..7; the ids run from
    // 658 to 663.
    for (int a = 1; a <= 2; ++a)
        for (int r = 1; r <= 3; ++r)
            CheckBox(QStringLiteral("OtherReactionArm_%1_%2").arg(a).arg(r), QString(),
                     QRect(198 + 70 * (a - 1), 36 + 22 * (r - 1), 16, 16), 658 + 3 * (a - 1) + (r - 1),
                     a == 1 ? layout.armingReactions() : layout.disarmingReactions(), r + 4);
}

// --- pages ---

TZelvarPage_::TZelvarPage_(IModificationObserver_& observer, const QString& caption, int dialogId)
    : TModifiableBase_(observer)
{
    setWindowTitle(caption);
    // The dialog id becomes the page's object name, as the control ids do for the controls.
    setObjectName(QString::number(dialogId));
    setFont(platform::ui::dialogFont(8));
}

void TZelvarPage_::FitToPanels()
{
    // What the panels show, not their whole windows (a matrix window is larger than its grid).
    QRect shown;
    // Group boxes count with their whole frame; other panels, the matrices, count only their
    // direct children, moved by the panel's position.
    for (QWidget* panel : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QGroupBox*>(panel)) {
            shown |= panel->geometry();
            continue;
        }
        for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            shown |= child->geometry().translated(panel->pos());
    }
    // QRect::right() and bottom() are the last pixel inside, so a shown right edge of 879 gives a
    // minimum width of 890: a margin of 10 plus one.
    setMinimumSize(shown.right() + 11, shown.bottom() + 11);
}

void TZelvarPage_::BindToMemoryMap(std::span<std::uint8_t> image)
{
    for (auto* p : m_panels)
        p->BindToMemoryMap(image);
}

bool TZelvarPage_::RepresentMemoryMap()
{
    // Stops at the first panel that returns false, and the panels after it are not shown.
    for (auto* p : m_panels)
        if (!p->RepresentMemoryMap())
            return false;
    return true;
}

bool TZelvarPage_::FormMemoryMap()
{
    // Stops at the first panel that returns false, so a refused group leaves the panels after it
    // unwritten.
    for (auto* p : m_panels)
        if (!p->FormMemoryMap())
            return false;
    return true;
}

bool TZelvarPage_::LoadFromParamVault(platform::com::IUnknown* set)
{
    return zelvarui::AllSucceed(m_panels, [set](IZelvarPanel_* p) { return p->LoadFromParamVault(set); });
}

bool TZelvarPage_::SaveToParamVault(platform::com::IUnknown* set)
{
    return zelvarui::AllSucceed(m_panels, [set](IZelvarPanel_* p) { return p->SaveToParamVault(set); });
}

CGeneralPropPage::CGeneralPropPage(IModificationObserver_& observer, const TLayout_& layout)
    : TZelvarPage_(observer, QStringLiteral("Общие"), 105)
{
    // The six groups form three columns at x 10, 300 and 590 and two rows at y 10 and 210.
    Place(new CGeneralPropPageIntervalEdit(observer, layout), QPoint(10, 10), 300);
    Place(new CGeneralPropPageTransmitEdit(observer, layout), QPoint(300, 10), 320);
    Place(new CGeneralPropPageAutoTestEdit(observer, layout), QPoint(590, 10), 340);
    Place(new CGeneralPropPageMiscEdit(observer, layout), QPoint(10, 210), 360);
    Place(new CGeneralPropPageCodeEdit(observer, layout), QPoint(300, 210), 370);
    Place(new CGeneralPropPageExceptEdit(observer, layout), QPoint(590, 210), 380);
    FitToPanels();
}

CPartitionPropPage::CPartitionPropPage(IModificationObserver_& observer, const TLayout_& layout)
    : TZelvarPage_(observer, QStringLiteral("Области"), 106),
      m_matrix(Place(new CPartitionEdit(observer, layout), QPoint(0, 0), 390))
{
    FitToPanels();
}

CZoneFeaturesPropPage::CZoneFeaturesPropPage(IModificationObserver_& observer, const TLayout_& layout)
    : TZelvarPage_(observer, QStringLiteral("Характеристики шлейфов"), 107),
      m_matrix(Place(new CZoneFeaturesEdit(observer, layout), QPoint(0, 0), 450))
{
    FitToPanels();
}

CZoneReactionPropPage::CZoneReactionPropPage(IModificationObserver_& observer, const TLayout_& layout)
    : TZelvarPage_(observer, QStringLiteral("Реакции шлейфов"), 108),
      m_alarm(Place(new CZoneAlarmReactionEdit(observer, layout), QPoint(0, 0), 530)),
      m_fault(Place(new CZoneFaultReactionEdit(observer, layout), QPoint(0, 200), 600))
{
    FitToPanels();
}

COtherReactionPropPage::COtherReactionPropPage(IModificationObserver_& observer, const TLayout_& layout)
    : TZelvarPage_(observer, QStringLiteral("Другие реакции"), 109),
      m_arm(nullptr),
      m_fault(Place(new COtherReactionFaultEdit(observer, layout), QPoint(0, 0), 530))
{
    // The arming matrix is placed after the fault matrix, 240 pixels below it.
    m_arm = Place(new COtherReactionArmEdit(observer, layout), QPoint(0, 240), 600);
    FitToPanels();
}
