/*
 * Answers message boxes from a first-in, first-out script and counts beeps. The constructor
 * installs both handlers and the destructor puts the previous ones back, so an outer recorder
 * answers again once an inner one is gone. Each box is recorded with the answer it got. A box with
 * no script left, or a scripted answer the box does not offer, gets the cancelling answer of its
 * button set and is reported.
 */
#include "platform/ui/messageboxrecorder.h"

#include <cstdio>

namespace platform::ui {
namespace {

const char* buttonsName(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return "Ok";
    case Buttons::OkCancel: return "OkCancel";
    case Buttons::YesNo: return "YesNo";
    case Buttons::YesNoCancel: return "YesNoCancel";
    case Buttons::RetryCancel: return "RetryCancel";
    case Buttons::YesNoDefaultNo: return "YesNoDefaultNo";
    }
    // Reached only for a value outside the listed enumerators, since every case above returns.
    return "?";
}

}  // namespace

MessageBoxRecorder::MessageBoxRecorder(std::function<void(const QString&)> unexpected)
    : onUnexpected(std::move(unexpected))
{
    // Both lambdas capture this, so they stay valid only until the destructor swaps the saved
    // handlers back in.
    m_previousBox = setMessageBoxHandler([this](const MessageBoxRequest& request) { return answer(request); });
    m_previousBeep = setBeepHandler([this] { ++m_beeps; });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    setMessageBoxHandler(std::move(m_previousBox));
    setBeepHandler(std::move(m_previousBeep));
    if (!m_script.empty())
        report(QStringLiteral("%1 scripted message-box answer(s) never used").arg(m_script.size()));
}

void MessageBoxRecorder::expect(Answer answer)
{
    m_script.push_back({answer, std::nullopt});
}

void MessageBoxRecorder::expect(Answer answer, const QString& expectedText)
{
    m_script.push_back({answer, expectedText});
}

void MessageBoxRecorder::clear()
{
    m_script.clear();
    m_boxes.clear();
    m_beeps = 0;
    m_unexpected = 0;
}

Answer MessageBoxRecorder::answer(const MessageBoxRequest& request)
{
    // The answer starts as the cancelling one (YesNo gives No) and stays so unless an offered
    // scripted answer replaces it.
    RecordedMessageBox box{request.text, request.caption, request.icon, request.buttons, cancelAnswer(request.buttons),
                           request.parent};
    const QString shown = QStringLiteral("\"%1\" (caption \"%2\", buttons %3)")
                              .arg(request.text, request.caption, QString::fromLatin1(buttonsName(request.buttons)));
    if (m_script.empty()) {
        m_boxes.push_back(box);
        report(QStringLiteral("unexpected message box ") + shown);
        return box.answer;
    }
    // A step is used up even when its text differs or its answer is refused.
    const Step step = m_script.front();
    m_script.pop_front();
    // A text mismatch is only reported; the scripted answer still applies if offered.
    if (step.text && *step.text != request.text)
        report(QStringLiteral("message box text differs: expected \"%1\", shown %2").arg(*step.text, shown));
    if (buttonsOffer(request.buttons, step.answer))
        box.answer = step.answer;
    else
        report(QStringLiteral("scripted answer not offered by message box ") + shown);
    m_boxes.push_back(box);
    return box.answer;
}

void MessageBoxRecorder::report(const QString& what)
{
    // Counted whether or not a callback is set.
    ++m_unexpected;
    if (onUnexpected)
        onUnexpected(what);
    else
        std::fprintf(stderr, "MessageBoxRecorder: %s\n", what.toLocal8Bit().constData());
}

}  // namespace platform::ui
