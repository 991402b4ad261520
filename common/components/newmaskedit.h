#pragma once
// Edit over a fixed mask, typed in overwrite mode. Mask characters: '#' a decimal digit, '?' a
// letter, 'x' a hexadecimal digit (entry positions); any other character is a literal shown as it
// is. A refused character leaves the text unchanged. Pasted, dropped or input-method text goes in
// character by character from the first entry position at or after the caret; a character equal
// to the literal the caret stands on or has just skipped is taken by that literal, so text in the
// edit's own format ("56-78" over "##-##") keeps its value. Backspace and Delete clear only by the
// change their own key made. Inherited setText is hidden on purpose: the text always keeps the
// mask's shape.
#include <QLineEdit>
#include <QString>

class NewMaskEdit : public QLineEdit {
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
    // Whether the characters one user change inserts (a typed key, a paste, a drop, input-method
    // text) may go in; a refused change leaves the text as it was. An override may beep.
    virtual bool acceptsInput(const QString& inserted);

private:
    struct Change {
        int start = 0;
        QString inserted;
    };
    bool isEntryPosition(int position) const;
    int firstEntryAtOrAfter(int position) const;
    // What turned the current text into `text`, the caret standing at `caret` after it.
    Change findChange(const QString& text, int caret) const;
    void onTextEdited(const QString& text);
    // Puts `character` at `position` when the mask takes it there.
    void put(int position, QChar character);
    // Puts pasted text in from `position` on; answers the caret after it.
    int pasteIn(int position, const QString& inserted);
    void display(const QString& text);

    QChar m_placeholder = QLatin1Char('_');
    QString m_mask;
    QString m_text;  // the current text
    // Set while a key press makes its change.
    bool m_lastKeyDelete = false;
    bool m_lastKeyBackspace = false;
    QString m_keyText;  // the text of the key being pressed
    int m_caret = 0;    // the caret before the change being made
    bool m_upperCase = false;
};
