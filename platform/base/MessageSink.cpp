/*
 * Routes the program's messages to the installed sink, or to a built-in one that prints to
 * standard error. The shorthands count a message before showing it, so the counter has already
 * moved while its box is still open.
 */
#include "platform/base/MessageSink.h"

#include <atomic>
#include <iostream>

const char* const AppTitle = "Korvel财务系统 V3.94.6";

namespace {

struct StderrSink : MessageSink {
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override {
        std::cerr << "[" << title << "] " << text << "\n";
        return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgAnswer::Ok
                                                                            : MsgAnswer::Yes;
    }
};

StderrSink defaultSink;
MessageSink* current = &defaultSink;
std::atomic<unsigned long> told{0};

}  // namespace

MessageSink& messageSink() { return *current; }

MessageSink* setMessageSink(MessageSink* sink) {
    MessageSink* previous = current;
    current = sink ? sink : &defaultSink;
    // The built-in sink is reported as nullptr, which restores it when passed back, so a saved
    // result can be returned unchanged.
    return previous == &defaultSink ? nullptr : previous;
}

unsigned long messagesTold() { return told.load(); }

void noteMessageTold() { ++told; }

void ShowMsg(const std::string& text) {
    noteMessageTold();
    messageSink().show(AppTitle, text, MsgButtons::Ok);
}

bool AskYesNo(const std::string& text) {
    noteMessageTold();
    return messageSink().show(AppTitle, text, MsgButtons::YesNo) == MsgAnswer::Yes;
}
