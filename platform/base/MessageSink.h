#pragma once
// Code below the window layer shows its messages through this sink; the window layer
// binds it to message boxes, tests bind it to a recorder.
#include <functional>
#include <string>

enum class MsgButtons { Ok, YesNo, OkCancel, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

struct MessageSink {
    virtual ~MessageSink() = default;
    virtual MsgAnswer show(const std::string& title, const std::string& text,
                           MsgButtons buttons) = 0;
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

// How many messages the program has told the user so far: each ShowMsg and AskYesNo, and each box
// a window shows itself (which notes it). The window layer reads it to tell whether the handling of
// one event said something to the user.
unsigned long messagesTold();
void noteMessageTold();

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
