#pragma once
// Edit over a fixed mask, typed in overwrite mode. Mask characters: '#' a decimal digit, '?' a
// letter, 'x' a hexadecimal digit (entry positions); any other character is a literal shown as it
// is. A refused typed character leaves the text unchanged.
//
// A pasted, dropped or input-method text (a paste from the context menu too) goes in by the paste
// rule of every edit (PasteEdit), character by character from the first entry position at or after
// where it was put; white space, ':', '-', '.' and ',' use up no entry position. A text over the
// whole value gives that value: entry positions it does not fill become the placeholder. Where the
// mask has a decimal separator ('.' or ','), the text's decimal separator stands for it: the digits
// before it end there, those after it begin there, and the entry positions of the value that the
// text does not fill become the placeholder; a whole value without a separator is the whole part.
// In a text holding both '.' and ',' the last of them is the decimal separator and the others
// group digits. After the fraction, a blank or a separator ends the number; a number has no sign,
// so there a minus before its first digit is no separator. A character that no position takes, a
// text with nothing that takes a position (only separators), text left over when the mask ends, or
// anything after the end of a number refuses the whole text with a beep. Backspace and Delete
// clear only by the change their own key made; a key pressed with Ctrl, Alt or Meta types
// nothing. Inherited setText is hidden on purpose: the text always keeps the mask's shape.
#include <QString>

#include "platform/ui/pasteedit.h"

class NewMaskEdit : public platform::ui::PasteEdit {
    Q_OBJECT
public:
    explicit NewMaskEdit(QWidget* parent = nullptr);

    // Every entry position of the shown text becomes the placeholder.
    void setMask(const QString& mask, QChar placeholder = QLatin1Char('_'));
    // Fills the entry positions from the left with the characters of `text` (unchecked), the rest
    // with the placeholder.
    void setText(const QString& text);
    // The characters at the entry positions.
    QString getText() const;
    QString getMask() const { return m_mask; }
    QChar placeholder() const { return m_placeholder; }
    // True when the mask character at `position` is a literal.
    bool isMaskChar(int position) const;
    // After Backspace: moves left over literals; otherwise the first entry position at or after
    // `position` (or the end).
    int gotoNextEntryChar(int position) const;
    // Whether `character` may stand at `position`; at a literal position it becomes the literal.
    bool getReplacementChar(int position, QChar& character) const;

    // Typed letters become capitals.
    void setUpperCase(bool upper) { m_upperCase = upper; }
    bool isUpperCase() const { return m_upperCase; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    std::optional<Pasted> paste(const QString& value, int start, int end, bool whole) const override;
    bool takes(const QString& text) const override;
    // Whether the characters one user change inserts (a typed key, a paste, a drop, input-method
    // text) may go in; a refused change leaves the text as it was, with a beep.
    virtual bool acceptsInput(const QString& inserted, bool typed) const;
    // A character of pasted text that uses up no entry position: white space, ':', '-', '.', ','.
    static bool isSeparator(QChar character);

private:
    struct Change {
        int start = 0;
        QString inserted;
    };
    bool isEntryPosition(int position) const;
    int firstEntryAtOrAfter(int position) const;
    bool isDecimalLiteral(int position) const;
    // The entry positions from `from` up to `to`.
    QList<int> entriesBetween(int from, int to) const;
    // What turned the current text into `text`, the caret standing at `caret` after it.
    Change findChange(const QString& text, int caret) const;
    void onTextEdited(const QString& text);
    // Notes the caret and the selection's start for the next change.
    void noteCaret();
    // Puts `character` into `text` at `position` when the mask takes it there.
    bool put(QString& text, int position, QChar character) const;
    // Puts pasted text into `text` from `position` on (over the whole value when `whole`) and sets
    // `caret` after it; false when a character of it has no place.
    bool pasteIn(QString& text, int position, const QString& inserted, bool whole, int& caret) const;
    // The same for a mask with a decimal separator and a text holding one at `separator` (or none).
    bool pasteNumberIn(QString& text, int position, const QString& pasted, qsizetype separator, bool whole,
                       int& caret) const;
    void display(const QString& text);

    QChar m_placeholder = QLatin1Char('_');
    QString m_mask;
    QString m_text;  // the current text
    // Set while a key press makes its change.
    bool m_lastKeyDelete = false;
    bool m_lastKeyBackspace = false;
    QString m_keyText;  // the text of the key being pressed
    int m_caret = 0;    // the caret before the change being made
    int m_before = 0;   // the start of the selection before the change, else the caret
    bool m_wholeSelected = false;  // the whole text was selected before the change
    int m_decimal = -1;            // the mask's decimal separator, if it has one
    bool m_upperCase = false;
};
