// The printer setup dialog of the program's one printer. The system's print dialog knows
// neither the PDF printer as the program lists it nor the folder of PDF runs, so the
// program has its own: printer, paper, orientation, PDF folder.
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "platform/print/Printer.h"

namespace prn {

namespace {

struct PaperChoice {
    const char* name;
    int code;
};
// The codes travel as item data of the paper box, so the order here only decides the order shown.
constexpr PaperChoice kPapers[] = {{"A3", PaperA3}, {"A4", PaperA4}, {"A5", PaperA5},
                                   {"B4", PaperB4}, {"B5", PaperB5}, {"Letter", PaperLetter}};

}  // namespace

// Fills the widgets from the shared printer, runs modally and writes back only after OK. None of
// the handlers touches the printer, so Cancel has nothing to undo.
bool printerSetupDialog(QWidget* parent) {
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("PrinterSetupDialog1"));
    dlg.setWindowTitle(QStringLiteral("打印机设置"));
    auto* form = new QFormLayout;
    auto* cmbPrinter = new QComboBox(&dlg);
    cmbPrinter->setObjectName(QStringLiteral("cmbPrinter"));
    cmbPrinter->addItems(printerNames());
    // A text that is not in the list is ignored and leaves the first entry current, so this relies
    // on currentPrinterName giving the name as listed.
    cmbPrinter->setCurrentText(currentPrinterName());
    auto* cmbPaper = new QComboBox(&dlg);
    cmbPaper->setObjectName(QStringLiteral("cmbPaper"));
    for (const PaperChoice& p : kPapers) cmbPaper->addItem(QString::fromUtf8(p.name), p.code);
    const int paper = cmbPaper->findData(paperCode());
    // Paper outside the table gets an entry of its own. For a custom size findData(256) gives -1,
    // a seventh entry is added and index 6 is selected; on OK setPaperCode(256) changes nothing,
    // so the custom size survives.
    if (paper < 0) cmbPaper->addItem(QStringLiteral("（当前纸张）"), paperCode());
    cmbPaper->setCurrentIndex(paper < 0 ? cmbPaper->count() - 1 : paper);
    auto* cmbOrient = new QComboBox(&dlg);
    cmbOrient->setObjectName(QStringLiteral("cmbOrient"));
    cmbOrient->addItem(QStringLiteral("纵向"), int(OrientPortrait));
    cmbOrient->addItem(QStringLiteral("横向"), int(OrientLandscape));
    cmbOrient->setCurrentIndex(orientationCode() == OrientLandscape ? 1 : 0);
    auto* edtPdfFolder = new QLineEdit(QDir::toNativeSeparators(pdfFolder()), &dlg);
    edtPdfFolder->setObjectName(QStringLiteral("edtPdfFolder"));
    edtPdfFolder->setMinimumWidth(260);
    auto* btnPdfFolder = new QPushButton(QStringLiteral("浏览…"), &dlg);
    btnPdfFolder->setObjectName(QStringLiteral("btnPdfFolder"));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(edtPdfFolder, 1);
    folderRow->addWidget(btnPdfFolder);
    form->addRow(QStringLiteral("打印机："), cmbPrinter);
    form->addRow(QStringLiteral("纸张："), cmbPaper);
    form->addRow(QStringLiteral("方向："), cmbOrient);
    form->addRow(QStringLiteral("PDF 文件夹："), folderRow);

    auto* btnOK = new QPushButton(QStringLiteral("确定"), &dlg);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    auto* btnCancel = new QPushButton(QStringLiteral("取消"), &dlg);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* root = new QVBoxLayout(&dlg);
    root->addLayout(form);
    root->addLayout(buttons);

    // The widget pointers are captured by value, because the lambda is also run later by the
    // signal; dlg owns the widgets and outlives both uses.
    const auto pdfChosen = [=] {
        const bool pdf = cmbPrinter->currentText() == QString::fromUtf8(PdfPrinterName);
        edtPdfFolder->setEnabled(pdf);
        btnPdfFolder->setEnabled(pdf);
    };
    // Called once by hand, since the signal is connected only after the current printer was
    // selected.
    pdfChosen();
    QObject::connect(cmbPrinter, &QComboBox::currentTextChanged, &dlg, pdfChosen);
    QObject::connect(btnPdfFolder, &QPushButton::clicked, &dlg, [&dlg, edtPdfFolder] {
        const QString folder =
            QFileDialog::getExistingDirectory(&dlg, QStringLiteral("选择PDF文件夹"),
                                              QDir::fromNativeSeparators(edtPdfFolder->text()));
        // An empty result means the folder picker was cancelled, and the typed path stays.
        if (!folder.isEmpty()) edtPdfFolder->setText(QDir::toNativeSeparators(folder));
    });
    QObject::connect(btnOK, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(btnCancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    dlg.adjustSize();

    if (dlg.exec() != QDialog::Accepted) return false;
    // The printer goes first: selectPrinter carries the old paper and orientation over, the next
    // two calls replace them with the choices made here, and isPdfPrinter below then answers for
    // the new printer.
    selectPrinter(cmbPrinter->currentText());
    setPaperCode(cmbPaper->currentData().toInt());
    setOrientationCode(cmbOrient->currentData().toInt());
    const QString folder = QDir::fromNativeSeparators(edtPdfFolder->text().trimmed());
    // A blank folder keeps the previous one, and an edit is dropped if another printer was chosen
    // in the end. A relative path is resolved against the current directory now, so a later change
    // of directory does not move the output; "/tmp/a/../b" is kept as "/tmp/b".
    if (isPdfPrinter() && !folder.isEmpty())
        setPdfFolder(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    return true;
}

}  // namespace prn
