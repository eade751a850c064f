#pragma once
// What the main window's launcher needs of a function window beyond creating it by class
// name (vcl::createWindow): whether its account-set list holds a row, the two ledger
// names and the title the general-ledger window is given, and the clean-up after every
// launch (the pickers that function windows created and kept are freed).
//
// A window whose tile has the list test implements AccountSetListed: its creation
// handler fills its selector, and accountSetCount() tells how many sets it listed.
// A window class that is not registered yet opens as TfrmNotYet.
#include <QtWidgets/QWidget>
#include <functional>

class QLabel;

class AccountSetListed {
public:
    virtual ~AccountSetListed() = default;
    // Rows of the window's account-set query (0 when it listed nothing).
    virtual int accountSetCount() const = 0;
};

// The general-ledger window is told which stored query and which account table it reads.
class LedgerNameSettings {
public:
    virtual ~LedgerNameSettings() = default;
    virtual void setLedgerNames(const QString& ledgerQuery, const QString& accountTable) = 0;
};

// The general-ledger window is told the title it shows (the launcher's name of the book).
class LedgerTitleSetting {
public:
    virtual ~LedgerTitleSetting() = default;
    virtual void setLedgerTitle(const QString& title) = 0;
};

// Work run after every launch, whatever its outcome (the pickers register the freeing of
// their kept instances here).
void RegisterLaunchCleanup(std::function<void()> cleanup);
void RunLaunchCleanups();

// Shows a window modally and returns when it is closed (hidden) or destroyed. A dialog
// runs its own loop; any other window gets application modality and a local loop.
void ShowWindowModal(QWidget* window);

// The stand-in of a function window that is not built yet: it names the function and
// says "此功能尚未提供", nothing else.
class TfrmNotYet : public QWidget {
    Q_OBJECT
public:
    TfrmNotYet(const QString& className, const QString& caption, QWidget* owner = nullptr);
    QLabel* lblName;
    QLabel* lblNotYet;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
