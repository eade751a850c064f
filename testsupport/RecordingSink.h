#pragma once
// A message sink that records what was shown and answers from a queue, for tests; and
// a scope that installs any sink for its lifetime.
#include <string>
#include <vector>

#include "platform/base/MessageSink.h"

class RecordingSink : public MessageSink {
public:
    struct Shown {
        std::string title, text;
        MsgButtons buttons;
    };
    std::vector<Shown> shown;
    std::vector<MsgAnswer> answers;  // taken from the front; empty: Ok or Yes
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override;
    std::string lastText() const { return shown.empty() ? std::string() : shown.back().text; }
    // Whether a shown text contains the part.
    bool anyContains(const std::string& part) const;
};
