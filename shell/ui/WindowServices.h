#pragma once
// What the program installs at start so that code below the window layer reaches the
// screen: its messages become message boxes with the application title, the
// clipboard helper writes the system clipboard, the long runs get the progress
// window; and the shell's windows become creatable by class name.
#include <string>

void InstallWindowServices();
void RegisterShellWindows();

// The folder chooser the program shows where a routine browses for a folder: the desktop's folder
// dialog over the active window, opened in FolderBrowserStart(); empty when cancelled.
std::string ChooseFolderInDialog(const std::string& prompt);
