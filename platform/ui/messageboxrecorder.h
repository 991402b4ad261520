#pragma once
// Test stand-in for the message-box service: while alive it answers boxes from a script,
// records every box and counts beeps. Recorders nest; the innermost one answers.
#include "platform/ui/messagebox.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace platform::ui {

struct RecordedMessageBox {
    QString text;
    QString caption;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    Answer answer = Answer::Ok;
    QPointer<QWidget> parent;  // the widget the box was given (null: none)
};

class MessageBoxRecorder {
public:
    // Called for a box with no scripted answer left (answered with cancelAnswer), for a scripted
    // text that does not match, for a scripted answer the box does not offer, and on destruction
    // when scripted answers were never used. Tests set it to ADD_FAILURE. Unset: a warning on stderr.
    std::function<void(const QString&)> onUnexpected;

    explicit MessageBoxRecorder(std::function<void(const QString&)> onUnexpected = {});
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // The next box gets this answer; with expectedText its text must be exactly that.
    void expect(Answer answer);
    void expect(Answer answer, const QString& expectedText);

    const std::vector<RecordedMessageBox>& boxes() const { return m_boxes; }
    int beeps() const { return m_beeps; }
    int unexpectedCount() const { return m_unexpected; }
    std::size_t pendingAnswers() const { return m_script.size(); }
    // Forgets boxes, beeps and the remaining script.
    void clear();

private:
    struct Step {
        Answer answer;
        std::optional<QString> text;
    };
    Answer answer(const MessageBoxRequest& request);
    void report(const QString& what);

    std::deque<Step> m_script;
    std::vector<RecordedMessageBox> m_boxes;
    int m_beeps = 0;
    int m_unexpected = 0;
    MessageBoxHandler m_previousBox;
    BeepHandler m_previousBeep;
};

}  // namespace platform::ui
