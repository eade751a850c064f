#pragma once
// Window tests run the program's windows against a folder laid out as an installation:
// cw.ini (the default one), sysdata/ with cwSys.mdb, and 报表/, 快捷报表/, 其他/. The
// program's path and folders point into it while the test runs, so what a window reads or
// writes stays inside the test's temporary folder.
#include <QtCore/QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

struct InstallFolderOptions {
    bool workDb = true;   // sysdata/cwWrk.mdb, the empty account-set database sets copy
    bool formDb = false;  // sysdata/cwFrm.mdb with the template charts and rules loaded
    std::vector<std::string> extraFolders{};  // made beside the usual ones
};

// Makes Root (ending in "/") an installation, points the program at it and makes sure the
// application object exists and stays when its last window closes. False, with Error,
// when the templates could not be loaded.
bool InstallTestFolder(const std::string& root, const InstallFolderOptions& options,
                       std::string& error);

// Lets go of the installation: the program's path is cleared and every database closed,
// so the temporary folder can be removed.
void LeaveTestFolder();

// Runs Act on the first widget Find returns once it is up; it polls, since a window (a modal
// one, a menu) opens inside the handler that the test is still calling. The poll goes on for a
// few seconds when none comes up: a step that may open no window stops it with the flag
// returned (set it true), or a window the next step opens is taken for this one's. When Act
// fails the test fatally (an ASSERT in it returns from Act alone) and leaves the window up, the
// window is closed, so that the step that opened it returns and the test can stop. The poll ends
// with the test that started it.
std::shared_ptr<bool> onceUp(std::function<QWidget*()> find, std::function<void(QWidget*)> act);
// The same for the modal window.
std::shared_ptr<bool> onModal(std::function<void(QWidget*)> act);
// The same for the modal window of that object name (another modal window may be up beneath
// it, or come and go before it).
std::shared_ptr<bool> onModalNamed(const QString& name, std::function<void(QWidget*)> act);
