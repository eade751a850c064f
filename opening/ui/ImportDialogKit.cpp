/*
 * Lays out the common body of the workbook import dialogs and runs an import with its progress on
 * screen. build creates the widgets and hands their pointers out through Controls, and
 * runWithProgress later reaches the two bars through the same struct. For the length of one run it
 * installs two callbacks, which the import calls to report a stage or a row; they move the bars
 * and let the dialog repaint. build therefore has to come before runWithProgress, while
 * chooseWorkbook depends on neither.
 */
#include "opening/ui/ImportDialogKit.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "opening/MyToXls2.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/KeysTypedAhead.h"
#include "platform/vcl/WindowKit.h"

namespace importkit {

// The widgets end up as children of the dialog, so Controls owns nothing and its pointers are
// valid only as long as the dialog lives.
void build(QDialog* dialog, const QString& title, const std::vector<std::string>& notes,
           Controls& c) {
    kit::designFont(dialog, 13);
    auto* root = new QHBoxLayout(dialog);
    auto* left = new QVBoxLayout;
    root->addLayout(left, 3);
    c.lblTitle = kit::label(dialog, "lblTitle", title);
    kit::titleFont(c.lblTitle, 24);
    c.lblTitle->setAlignment(Qt::AlignCenter);
    left->addWidget(c.lblTitle);
    c.btnFrmGS = kit::button(dialog, "btnFrmGS", QStringLiteral("查看导入格式"));
    auto* formatLine = new QHBoxLayout;
    formatLine->addStretch();
    formatLine->addWidget(c.btnFrmGS);
    left->addLayout(formatLine);

    c.Label7 = kit::label(dialog, "Label7", QStringLiteral("●请选择一个要导入的 Excel 文件："));
    c.btnExcel = kit::button(dialog, "btnExcel", QStringLiteral("..."));
    auto* fileLine = new QHBoxLayout;
    fileLine->addWidget(c.Label7);
    fileLine->addWidget(c.btnExcel);
    fileLine->addStretch();
    left->addLayout(fileLine);
    c.lblXlsFile = kit::label(dialog, "lblXlsFile", {});
    c.lblXlsFile->setWordWrap(true);
    c.lblXlsFile->setMinimumHeight(36);
    left->addWidget(c.lblXlsFile);

    c.Label1 = kit::label(dialog, "Label1", QStringLiteral("●导入到："));
    c.lblToZtMC = kit::label(dialog, "lblToZtMC", {});
    kit::setTextColour(c.lblToZtMC, Qt::blue);
    auto* setLine = new QHBoxLayout;
    setLine->addWidget(c.Label1);
    setLine->addWidget(c.lblToZtMC, 1);
    left->addLayout(setLine);
    c.lblYM = kit::label(dialog, "lblYM", {});
    left->addWidget(c.lblYM);

    // Left empty here: the dialog adds its own lines after build returns. The stretch below it
    // takes up the spare height and keeps the bars and buttons at the bottom.
    c.middle = new QVBoxLayout;
    left->addLayout(c.middle);
    left->addStretch();
    c.prgBar1 = new vcl::TProgressBar(dialog);
    c.prgBar1->setObjectName(QStringLiteral("prgBar1"));
    // The maximum of 20 also caps the stage steps in runWithProgress: a reported step 23 shows as
    // 20.
    c.prgBar1->setRange(0, 20);
    c.prgBar1->setValue(0);
    c.prgBar2 = new vcl::TProgressBar(dialog);
    c.prgBar2->setObjectName(QStringLiteral("prgBar2"));
    c.prgBar2->setValue(0);
    left->addWidget(c.prgBar1);
    left->addWidget(c.prgBar2);

    c.btnYES = kit::button(dialog, "btnYES", QStringLiteral("开始导入"));
    c.btnNO = kit::button(dialog, "btnNO", QStringLiteral("退出&Z"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(c.btnYES);
    buttons->addWidget(c.btnNO);
    buttons->addStretch();
    left->addLayout(buttons);

    auto* right = new QVBoxLayout;
    root->addLayout(right, 2);
    c.Label3 = kit::label(dialog, "Label3", QStringLiteral("说明："));
    right->addWidget(c.Label3);
    c.Memo1 = new QPlainTextEdit(dialog);
    c.Memo1->setObjectName(QStringLiteral("Memo1"));
    c.Memo1->setReadOnly(true);
    kit::setLines(c.Memo1, notes);
    right->addWidget(c.Memo1, 1);
}

QString chooseWorkbook(QDialog* dialog) {
    QFileDialog OpenDialog1(dialog);
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1.setFileMode(QFileDialog::ExistingFile);
    // Workbooks of either form, in any letter case: .xls is converted on reading.
    OpenDialog1.setNameFilter(QStringLiteral("Excel 文件(*.xls *.xlsx *.XLS *.XLSX)"));
    // A cancelled dialog gives an empty string, which the caller must tell apart from a path.
    if (OpenDialog1.exec() != QDialog::Accepted || OpenDialog1.selectedFiles().isEmpty()) return {};
    return OpenDialog1.selectedFiles().first();
}

bool runWithProgress(Controls& c, QLabel* stage, QLabel* row, bool letEventsRun,
                     const std::function<bool()>& run) {
    c.prgBar1->setValue(0);
    c.prgBar2->setValue(0);
    ImportProgress p;
    // Holds c by reference, so c must outlive the run. The second bar goes back to zero because it
    // counts rows within one stage.
    p.stage = [&c, stage](int step, const std::string& text) {
        c.prgBar1->setValue(std::min(step, c.prgBar1->maximum()));
        c.prgBar2->setValue(0);
        if (stage) stage->setText(kit::q(text));
        // Repaints the dialog while the import keeps the thread busy. Clicks and keys stay queued,
        // so no button can start anything in the middle of the run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // With 150 rows the display moves at 64, 128 and 150; the test against end makes sure the last
    // row is shown.
    p.row = [&c, row, letEventsRun](int position, int end, const std::string& text) {
        // Every row is counted; the screen follows every 64th, which is all the eye sees.
        if (position % 64 != 0 && position != end) return;
        // An end of 0 still gives the range 0 to 1, so the range is never empty.
        c.prgBar2->setRange(0, std::max(1, end));
        c.prgBar2->setValue(std::min(position, end));
        if (row) row->setText(kit::q(text));
        if (letEventsRun) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    SetImportProgress(std::move(p));
    bool done = false;
    {
        // The import reads no key while it runs: a refusal it raises takes none typed meanwhile.
        const vcl::WorkReadingNoKeys noKeys;
        done = run();
    }
    // Takes the callbacks out before returning: they point at this dialog's bars and labels, which
    // a later import must not touch once the dialog is gone.
    SetImportProgress({});
    // A run that did not reach its end leaves the bars where they stopped.
    if (done) {
        c.prgBar1->setValue(c.prgBar1->maximum());
        c.prgBar2->setValue(c.prgBar2->maximum());
    }
    if (stage) stage->clear();
    if (row) row->clear();
    return done;
}

}  // namespace importkit
