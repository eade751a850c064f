#pragma once
// Message boxes and prompts of the window layer. Texts are shown exactly as given
// (a carriage return breaks the line as on the original platform); the title is the
// caller's, which for the program's messages is the application title.
#include <QtCore/QString>

#include "platform/base/MessageSink.h"

class QWidget;

namespace vcl {

// A modal message box; the answer for the buttons shown. A button's letter (是 Y, 否 N), typed
// alone or with Alt, answers at once, so keys typed right after it reach the window beneath.
// Esc and the title bar's close answer 取消 where the box has it and close a box of only 确定;
// a question of only 是 and 否 takes neither and waits for its answer.
MsgAnswer messageBox(QWidget* parent, const QString& title, const QString& text,
                     MsgButtons buttons);

// The sink that shows the messages of code below the window layer as message boxes.
// The program installs one at start (setMessageSink).
class QtMessageSink : public MessageSink {
public:
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override;
};

// A one-line prompt; false when cancelled. The password form masks what is typed.
bool inputQuery(QWidget* parent, const QString& title, const QString& prompt, QString& value);
bool inputPassword(QWidget* parent, const QString& title, const QString& prompt, QString& value);

// The least width of a box whose title bar shows Title whole: the title in the
// application's font, a quarter more for a bolder title font, and room for the window
// manager's icon and buttons. Message boxes and prompts are never narrower.
int titleRoom(const QString& title);

// The box text with carriage returns turned into line breaks.
QString displayText(const QString& text);

}  // namespace vcl
