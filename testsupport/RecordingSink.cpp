/*
 * Keeps each message in shown and answers at once without waiting for a user, first from the
 * queued answers, then with a default chosen by the buttons.
 */
#include "testsupport/RecordingSink.h"

MsgAnswer RecordingSink::show(const std::string& title, const std::string& text,
                              MsgButtons buttons) {
    shown.push_back({title, text, buttons});
    if (!answers.empty()) {
        // A queued answer is returned without a check against buttons.
        MsgAnswer a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgAnswer::Ok
                                                                        : MsgAnswer::Yes;
}

bool RecordingSink::anyContains(const std::string& part) const {
    for (const auto& s : shown)
        if (s.text.find(part) != std::string::npos) return true;
    return false;
}
