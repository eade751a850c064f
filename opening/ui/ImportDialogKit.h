#pragma once
// What the two workbook import dialogs share: the title, the format button, the workbook
// line with its "..." button and path, the target set and its periods, the two progress
// bars, the start and exit buttons on the left; the notes on the right; the file choice;
// and the progress display bound to a running import.
#include <QtCore/QString>
#include <functional>
#include <string>
#include <vector>

class QBoxLayout;
class QDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
namespace vcl {
class TProgressBar;
}

namespace importkit {

struct Controls {
    QLabel* lblTitle = nullptr;
    QPushButton* btnFrmGS = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* btnExcel = nullptr;
    QLabel* lblXlsFile = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblToZtMC = nullptr;
    QLabel* lblYM = nullptr;
    vcl::TProgressBar* prgBar1 = nullptr;
    vcl::TProgressBar* prgBar2 = nullptr;
    QPushButton* btnYES = nullptr;
    QPushButton* btnNO = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    // Where a dialog puts its own lines, between the target and the progress bars.
    QVBoxLayout* middle = nullptr;
};

// Lays the dialog out (title Title, notes Notes) and fills Controls.
void build(QDialog* dialog, const QString& title, const std::vector<std::string>& notes,
           Controls& c);

// The file dialog's choice (empty when cancelled).
QString chooseWorkbook(QDialog* dialog);

// Binds the import's progress display to the bars (and the labels, when given) while Run
// runs; the bars end full when it reached its end.
bool runWithProgress(Controls& c, QLabel* stage, QLabel* row, bool letEventsRun,
                     const std::function<bool()>& run);

}  // namespace importkit
