#pragma once
// The Qt application object: the program makes one in main(); tests and tools that
// need widgets get one here (headless when no platform was chosen).
//
// Both are a TApplication, the one place where an exception that escapes an event handler
// ends: it is logged (the window, the control, the handler when connectHandlers called it,
// the event and the error), its text is shown to the user through the message sink, and
// the event loop goes on. Handlers are meant to catch what they can answer themselves;
// this keeps a fault they did not foresee from ending the program and its unsaved work.
// It is also where every top-level window is given the window it was opened from as its owner
// (WindowOwners.h) and placed as it is first shown (WindowPlacement.h), where every drop-down list
// gets its rules as it is made ready for show (DroppedList.h), where Enter on a focused button and
// an arrow in a radio group act (ButtonKeys.h), where the keyboard goes when the control that has
// it goes and where a key acts (Keyboard.h), where keys typed ahead of the program go
// (KeysTypedAhead.h), where it goes when a window turns its page (Pages.h), how a window shows
// where it is (FocusMarks.h), the order Tab walks each window in (TabOrder.h), the way out of a
// control that takes Tab itself (TabKeys.h), which moves of the keyboard are the program's and what
// a click that left a refused field does (Fields.h), and where the controls of a window being
// destroyed stop hearing of the focus and the pointer leaving them, so none of its handlers runs on
// its freed members (Forms.h, windowBeingDestroyed).
#include <QtWidgets/QApplication>

namespace vcl {

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Returns the running application, creating one when none exists. Without a chosen
// platform plugin the offscreen one is used, so tests need no display.
QApplication& ensureApplication();

// Before the program's QApplication exists: prefer the X11 plugin (XWayland on
// Wayland desktops), since windows are placed and previews kept on top.
void preferX11Platform();

// Qt's own texts (the file and folder dialogs, an edit box's menu, the buttons of its
// boxes) in Chinese, from the translations of the Qt installation (Debian:
// qt6-translations-l10n), for the program and its installer alike. Once the application
// exists; false, after a log line, when they are not installed: those texts then stay in
// English.
bool loadQtTranslations();

}  // namespace vcl
