#pragma once
// The help window: shows one of the program's built-in help texts (shell/HelpTopics.h)
// in a plain text area, chosen by HelpTopic at every showing. There is one shared window,
// frmHelp, owned by the application; an opener creates it when it is empty, sets
// HelpTopic, shows it modally and then either frees it or leaves it for the next
// opening. It reads no file and no database.
#include <QtWidgets/QDialog>

class QPlainTextEdit;

class TfrmHelp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHelp(QWidget* owner = nullptr);
    ~TfrmHelp() override;

    QPlainTextEdit* Memo1;

public slots:
    void FormShow();
    void FormResize();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern int HelpTopic;
extern TfrmHelp* frmHelp;

// The opening every opener performs: creates frmHelp when it is empty (owned by the
// application), sets HelpTopic and shows the window modally. With FreeAfter the window is
// freed afterwards and frmHelp emptied; otherwise it stays for the next opening.
void ShowHelpTopic(int topic, bool freeAfter);
// What the openers that free the shared window when they close call.
void FreeHelpWindow();
