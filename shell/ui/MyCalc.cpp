/*
 * Works out a column of expressions and hands the total back to the calling window. An edit in the
 * grid leads to recompute, which evaluates the rows and leaves the total in CalcResult, CalcError
 * and the result box. Sending reads that box, refuses an error or a non-number, passes the total
 * to SendCalcTotal and hides the window. RunCalculator ties this together through the shared
 * variables: they must be set before the window is shown, because FormShow reads CalcMode, and
 * CalcSent is read once the modal run is over.
 */
#include "shell/ui/MyCalc.h"

#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TabOrder.h"
#include "shell/CalcLines.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/GridCells.h"

TfrmCalc* frmCalc = nullptr;
enum CalcMode CalcMode = CalcMode::VoucherCell;
int CalcSent = 0;
std::string CalcResult;
std::string CalcError;
int CalcPzh = 0;
int CalcRow = 0;
// Not owned here: the target must live as long as the modal run, during which btnSendClick passes
// it on.
CalcTarget* CalcSendTarget = nullptr;

TfrmCalc::TfrmCalc(QWidget* owner) : QDialog(owner) {
    frmCalc = this;
    setObjectName(QStringLiteral("frmCalc"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("计算器"));
    setFont(vcl::designFont(QStringLiteral("宋体"), 13));
    resize(562, 312);

    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(0, 0, 345, 289);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setColCount(3);
    StringGrid1->setRowCount(2);
    StringGrid1->setFixedRows(1);
    StringGrid1->setFixedCols(1);
    StringGrid1->setOptions(vcl::kDefaultGridOptions | vcl::goEditing | vcl::goTabs |
                            vcl::goAlwaysShowEditor);
    // The grid takes no step of its own on Enter; StringGrid1KeyDown decides between moving down,
    // adding a line and sending.
    StringGrid1->setEnterAction(vcl::EnterAction::None);
    StringGrid1->setDefaultRowHeight(30);
    const int widths[3] = {30, 210, 90};
    const char* const headers[3] = {"行号", "输入区", "每行结果区"};
    for (int c = 0; c < 3; ++c) {
        StringGrid1->setColWidth(c, widths[c]);
        StringGrid1->setCell(c, 0, headers[c]);
    }
    StringGrid1->setCell(0, 1, "1");

    pnl_sm = new QFrame(this);
    pnl_sm->setObjectName(QStringLiteral("pnl_sm"));
    pnl_sm->setFrameShape(QFrame::Panel);
    pnl_sm->setGeometry(348, 0, 214, 289);
    auto* smCaption = new QLabel(QStringLiteral("说明区"), pnl_sm);
    smCaption->setGeometry(4, 2, 206, 18);
    smCaption->setAlignment(Qt::AlignCenter);
    mem_sm = new QPlainTextEdit(pnl_sm);
    mem_sm->setObjectName(QStringLiteral("mem_sm"));
    mem_sm->setGeometry(4, 22, 206, 263);
    mem_sm->setReadOnly(true);
    mem_sm->setFocusPolicy(Qt::NoFocus);

    btnClear = new QPushButton(QStringLiteral("清空&C"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClear->setGeometry(4, 290, 70, 21);
    pnl_JG2 = new QLabel(QStringLiteral("最终结果："), this);
    pnl_JG2->setObjectName(QStringLiteral("pnl_JG2"));
    pnl_JG2->setGeometry(90, 290, 80, 21);
    pnl_JG2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtJG = new QLineEdit(this);
    edtJG->setObjectName(QStringLiteral("edtJG"));
    edtJG->setGeometry(172, 290, 200, 21);
    edtJG->setReadOnly(true);
    {
        QFont f = vcl::designFont(QStringLiteral("宋体"), 15, true);
        edtJG->setFont(f);
        QPalette pal = edtJG->palette();
        pal.setColor(QPalette::Text, QColor(0, 128, 0));
        edtJG->setPalette(pal);
    }
    btnSend = new QPushButton(QStringLiteral("送数&S"), this);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    btnSend->setGeometry(380, 290, 70, 21);
    // In a QDialog an auto-default button can be pressed by Enter typed elsewhere, and here Enter
    // belongs to the lines of the grid.
    for (auto* b : {btnClear, btnSend}) b->setAutoDefault(false);
    // 清空 stands first in the bottom row, but Tab from the total reaches 送数 first: the job is
    // to send the total, and clearing would throw the lines away. Without sending (送数 hidden),
    // 清空 comes after the total.
    vcl::tabJob(btnSend);
    vcl::tabSequence({btnSend, btnClear});
    vcl::connectHandlers(this);
    // FormCreate.
    FitFormToScreen(this);
    // The grid grew with the window: its columns grow with the fonts.
    FitGridToScreen(StringGrid1);
}

TfrmCalc::~TfrmCalc() {
    // A later calculator may have taken the pointer over, so a window clears it only while it
    // still points to itself. RunCalculator relies on the clearing when it deletes the window and
    // then tests frmCalc.
    if (frmCalc == this) frmCalc = nullptr;
}

void TfrmCalc::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmCalc::FormShow() {
    QStringList lines;
    for (const std::string& l : CalcUsageLines(CalcMode)) lines << QString::fromStdString(l);
    mem_sm->setPlainText(lines.join(QLatin1Char('\n')));
    btnSend->setVisible(CalcCanSend(CalcMode));
    StringGrid1->setFocus();
    StringGrid1->setCurrent(1, 1);
}

void TfrmCalc::done(int result) {
    // Esc and the close box hide the window without sending.
    if (isVisible() && result == QDialog::Rejected) CalcSent = 0;
    QDialog::done(result);
}

// Hiding ends the dialog's exec without passing through done, so CalcSent keeps the value set just
// before.
void TfrmCalc::FormClose() { hide(); }

bool TfrmCalc::rowEmpty(int row) const { return gbk::trimView(StringGrid1->cell(1, row)).empty(); }

void TfrmCalc::renumber() {
    for (int r = 1; r < StringGrid1->rowCount(); ++r) StringGrid1->setCell(0, r, std::to_string(r));
}

void TfrmCalc::StringGrid1KeyPress(char32_t& key) {
    if (!CalcAcceptsKey(StringGrid1->col(), key)) key = 0;
}

void TfrmCalc::StringGrid1KeyDown(int& key, vcl::ShiftState shift) {
    const int row = StringGrid1->row();
    const int lastRow = StringGrid1->rowCount() - 1;
    const bool onLast = row == lastRow;
    if (key == vcl::VK_ESCAPE) {
        key = 0;
        CalcSent = 0;
        FormClose();
        return;
    }
    if (key == 'S' && (shift & vcl::ssAlt)) {
        key = 0;
        sendByKey();
        return;
    }
    const bool enter = key == vcl::VK_RETURN;
    if (!enter && key != vcl::VK_DOWN) return;
    // Two empty lines at the end are enough: Enter and Down then neither add a third nor send. The
    // test row > 1 keeps the header row from being taken for the line above.
    if (onLast && rowEmpty(row) && row > 1 && rowEmpty(row - 1)) {
        key = 0;
        return;
    }
    if (enter && !onLast) {
        key = 0;
        StringGrid1->setCurrent(StringGrid1->col(), row + 1);
        return;
    }
    // A filled last line gets a new one below it. With "2+3" in row 1 and lastRow 1, the row count
    // becomes 3 and the cursor goes to row 2.
    if (onLast && !rowEmpty(row)) {
        key = 0;
        StringGrid1->setRowCount(lastRow + 2);
        renumber();
        StringGrid1->setCurrent(1, lastRow + 1);
        return;
    }
    // Enter gets this far on an empty last line that is the sole line or follows a filled one, so
    // a second Enter after the last figure sends. Down on such a line is left to the grid.
    if (enter && onLast) {
        key = 0;
        sendByKey();
    }
}

void TfrmCalc::StringGrid1SetEditText(int, int, const QString&) { recompute(); }

void TfrmCalc::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect) {
    DrawTrimmedCell(*StringGrid1, canvas, col, row, rect, HeaderOrBodyAlignment(col, row));
}

// Rows are all evaluated again at each edit, and results gets one entry per line, blank ones
// included: entry 0 belongs to row 1.
void TfrmCalc::recompute() {
    std::vector<std::string> results;
    for (int r = 1; r < StringGrid1->rowCount(); ++r) {
        const std::string value = CalcLineResult(StringGrid1->cell(1, r));
        StringGrid1->setCell(2, r, value);
        results.push_back(value);
    }
    const CalcEvaluation total = CalcTotal(results);
    CalcResult = total.value;
    CalcError = total.error;
    edtJG->setText(QString::fromStdString(CalcResult));
}

void TfrmCalc::sendByKey() { btnSendClick(); }

void TfrmCalc::btnSendClick() {
    const std::string total = edtJG->text().toStdString();
    // A total that is not a number (text the evaluator left standing) cannot be sent
    // either.
    const bool notNumber = !gbk::trimView(total).empty() && !num::parse(total);
    // On refusal the window stays open with its lines, so the operator can correct them and send
    // again.
    if (!CalcError.empty() || notNumber) {
        ShowMsg(kCalcSendRefusal);
        return;
    }
    // An empty total sends nothing: the caller that takes the result (the opening
    // balances) would write it into its cell as an emptied figure.
    const bool nothing = gbk::trimView(total).empty();
    if (!nothing) SendCalcTotal(CalcMode, total, CalcSendTarget);
    CalcSent = nothing ? 0 : 1;
    FormClose();
}

// The figure goes into the last row and a fresh row follows it: with a row count of 2 it lands in
// row 1, and the cursor ends in row 2.
void TfrmCalc::ReceiveFigure(const std::string& text) {
    vcl::TStringGrid* g = StringGrid1;
    const int last = g->rowCount() - 1;
    g->setEditText(1, last, QString::fromStdString(text));
    g->setRowCount(last + 2);
    renumber();
    g->setCurrent(1, last + 1);
    show();
    raise();
}

std::string TfrmCalc::ResultText() const { return edtJG->text().toStdString(); }

// Back to the header and one input line. CalcError has to go with the lines, or btnSendClick would
// go on refusing because of an error no longer on screen.
void TfrmCalc::btnClearClick() {
    StringGrid1->clearCells(1, 1);
    StringGrid1->setRowCount(2);
    renumber();
    edtJG->clear();
    CalcResult.clear();
    CalcError.clear();
    StringGrid1->setFocus();
    StringGrid1->setCurrent(1, 1);
}

bool RunCalculator(QWidget* owner, const CalcRequest& request) {
    if (frmCalc && frmCalc->parent() != owner) delete frmCalc;
    const bool sameUse =
        frmCalc && CalcMode == request.mode && CalcPzh == request.pzh && CalcRow == request.row;
    // The constructor stores the new window in frmCalc, so the result of new needs no keeping
    // here.
    if (!frmCalc) new TfrmCalc(owner);
    if (!sameUse) frmCalc->btnClearClick();
    CalcMode = request.mode;
    CalcPzh = request.pzh;
    CalcRow = request.row;
    CalcSendTarget = request.target;
    // Reset before showing, so that a run which ends without sending returns false whatever the
    // one before it left.
    CalcSent = 0;
    ShowWindowModal(frmCalc);
    return CalcSent == 1;
}

void ShowViewingCalculator(QWidget* owner) {
    if (!frmCalc) new TfrmCalc(owner);
    // Set before show, since FormShow picks the usage text and the send button by it. A later
    // RunCalculator in another mode finds the mode changed and empties the lines.
    CalcMode = CalcMode::NoSending;
    frmCalc->show();
    frmCalc->raise();
    frmCalc->activateWindow();
}
