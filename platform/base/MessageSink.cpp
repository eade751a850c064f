#include "platform/base/MessageSink.h"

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

}  // namespace

MessageSink& messageSink() { return *current; }

MessageSink* setMessageSink(MessageSink* sink) {
    MessageSink* previous = current;
    current = sink ? sink : &defaultSink;
    return previous == &defaultSink ? nullptr : previous;
}

void ShowMsg(const std::string& text) { messageSink().show(AppTitle, text, MsgButtons::Ok); }

bool AskYesNo(const std::string& text) {
    return messageSink().show(AppTitle, text, MsgButtons::YesNo) == MsgAnswer::Yes;
}
