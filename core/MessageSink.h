#pragma once
// Code below the window layer shows its messages through this sink; the window layer
// binds it to message boxes, tests bind it to a recorder.
#include <functional>
#include <string>
#include <vector>

enum class MsgButtons { Ok, YesNo, OkCancel, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

struct MessageSink {
    virtual ~MessageSink() = default;
    virtual MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) = 0;
};

// The application title every message box carries.
extern const char* const AppTitle;

// The sink in force; without one, messages go to standard error and answer Ok/Yes.
MessageSink& messageSink();
// Installs a sink (nullptr restores the default); returns the previous one.
MessageSink* setMessageSink(MessageSink* sink);

// Shorthands with the application title.
void ShowMsg(const std::string& text);
bool AskYesNo(const std::string& text);

// Records what was shown and answers from a queue (default Yes/Ok); for tests.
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
};

// Installs a sink for the lifetime of the object.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(MessageSink& sink) : previous_(setMessageSink(&sink)) {}
    ~ScopedMessageSink() { setMessageSink(previous_); }
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

private:
    MessageSink* previous_;
};
