/*
 * Carries an analysis window from creation to close. A choice in the selector ends in chosen(),
 * which fills Set and then calls SetChosen for the derived window's work. FrameCreate must run
 * before the window is shown, because showEvent uses keys_ and Selector without testing them.
 * Closing and destruction meet in FormClose, where closed_ lets the clean-up run once. The grid
 * adapter only forwards the table code's calls to the string grid.
 */
#include "analysis/ui/AnalysisWindow.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <cmath>

#include "books/ui/KeyPreview.h"
#include "core/MyCommFrms.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyIme.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "shell/ui/MyCalc.h"
#include "shell/ui/MyHelp.h"

// ----- Grid adapter -------------------------------------------------------------------------

int GridAdapter::rowCount() const { return g_.rowCount(); }
int GridAdapter::colCount() const { return g_.colCount(); }
int GridAdapter::fixedRows() const { return g_.fixedRows(); }
int GridAdapter::fixedCols() const { return g_.fixedCols(); }
void GridAdapter::setRowCount(int rows) { g_.setRowCount(rows); }
void GridAdapter::setColCount(int cols) { g_.setColCount(cols); }
std::string GridAdapter::cell(int col, int row) const { return g_.cell(col, row); }
void GridAdapter::setCell(int col, int row, const std::string& text) { g_.setCell(col, row, text); }
std::vector<std::string> GridAdapter::rowCells(int row) const { return g_.rowCells(row); }
void GridAdapter::setRowCells(int row, const std::vector<std::string>& cells) {
    g_.setRowCells(row, cells);
}
int GridAdapter::colWidth(int col) const { return g_.colWidth(col); }
void GridAdapter::setColWidth(int col, int width) { g_.setColWidth(col, width); }
void GridAdapter::deleteRow(int row) { g_.deleteRow(row); }
void GridAdapter::keepRows(const std::vector<bool>& keep) { g_.keepRows(keep); }

void SetViewingGridOptions(vcl::TStringGrid& grid, bool rangeSelect) {
    grid.setOption(vcl::goColSizing, true);
    grid.setOption(vcl::goRowSizing, true);
    grid.setOption(vcl::goRangeSelect, rangeSelect);
    grid.setOption(vcl::goEditing, false);
    grid.setOption(vcl::goAlwaysShowEditor, false);
}

int FittedRowHeight(int designed) {
    // A height of 24 at a factor of 1.1 gives 26.4 and so 26; at a factor of 1 or less it stays
    // 24.
    return ScreenFitEnabled && ScaleY > 1 ? int(std::lround(designed * ScaleY)) : designed;
}

int FittedColWidth(int designed) {
    return ScreenFitEnabled && ScaleX > 1 ? int(std::lround(designed * ScaleX)) : designed;
}

// ----- Frame ---------------------------------------------------------------------------------

const char* const AnalysisMissingDbMessage = "账套所对应的数据库不存在!";

TAnalysisWindow::TAnalysisWindow(const Frame& frame, QWidget* owner)
    : QDialog(owner), frame_(frame) {
    // Closing leaves the object alive, so its controls and Set can still be read until it is
    // destroyed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
}

// The derived part is already gone here, so a call to CloseWindowQueries reaches this class's
// empty version. A window's own override runs only if FormClose ran earlier, as it does through
// done().
TAnalysisWindow::~TAnalysisWindow() { FormClose(); }

int TAnalysisWindow::accountSetCount() const {
    return ZtQuery && ZtQuery->Active() ? ZtQuery->RecordCount() : 0;
}

void TAnalysisWindow::FrameCreate() {
    ActivateFirstLayout();
    keys_ = new WindowKeyPreview(this, [this](int& key, vcl::ShiftState shift) {
        if (frame_.calculator) FormKeyDown(key, shift);
    });
    // The drop-down wins if both exist; the derived window must have created its control before
    // this point.
    QWidget* selector = cmbZT ? static_cast<QWidget*>(cmbZT) : static_cast<QWidget*>(lstZT);
    Selector = std::make_unique<AccountSetSelector>(this, selector, pnlZT_filter, ZtQuery);
    // Connected before Fill, so that a choice reported during filling would not be lost.
    Selector->onChosen = [this](const std::optional<ChosenAccountSet>& set) { chosen(set); };
    Selector->Fill(frame_.includePaused);
    vcl::connectHandlers(this);
    FitFormToScreen(this);
    // Taken after the fitting, so the user cannot shrink the window below its fitted size.
    setMinimumSize(size());
    CenterFormOnScreen(this);
}

void TAnalysisWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window; going on would choose a set again.
    if (event->spontaneous()) return;
    keys_->start();
    Selector->ChooseOnShow(DefaultSetPosition::Any);
}

void TAnalysisWindow::keyPressEvent(QKeyEvent* event) {
    // QDialog's own handler would reject the dialog on Esc, so the key is accepted here and not
    // passed on.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAnalysisWindow::done(int result) {
    // QDialog's close() also arrives here by way of reject(), so the close button needs no
    // clean-up of its own.
    FormClose();
    QDialog::done(result);
}

void TAnalysisWindow::FormClose() {
    // Stands before the closed_ test, so the key preview stops on each close, even of a window
    // shown again after its first one.
    if (keys_) keys_->stop();
    if (closed_) return;
    closed_ = true;
    CloseWindowQueries();
    CloseDbQuery(ZtQuery, true);
    // The calculator is shared through frmCalc; one that belongs to another window is left open.
    if (frmCalc && frmCalc->parent() == this) delete frmCalc;
    FreeHelpWindow();
}

void TAnalysisWindow::btnCloseClick() { close(); }

void TAnalysisWindow::btnHelpClick() {
    if (frame_.helpTopic) ShowHelpTopic(frame_.helpTopic, true);
}

void TAnalysisWindow::cmbZTSelect() { Selector->ItemChosen(); }
void TAnalysisWindow::lstZTClick() { Selector->ItemChosen(); }

void TAnalysisWindow::pnlZT_filterClick() {
    // The search refills the selector: no set stays chosen until one is picked again.
    Set.dbName.clear();
    Selector->Search(true, ChooseAfterSearch());
    Selector->Selector()->setFocus();
}

void TAnalysisWindow::chosen(const std::optional<ChosenAccountSet>& set) {
    // Without a current item, the set chosen before is kept.
    if (Selector->CurrentIndex() < 0) return;
    setChosen_ = set.has_value();
    if (set && frame_.missingDb == MissingDbReport::ShortAndStop &&
        !AccountSetDbExists(set->dbName, false)) {
        // The set's other fields are kept but its database name is blanked, and SetChosen is not
        // called. setChosen_ is already true by now, so DataReady then depends on Set.IsOpen().
        Set = *set;
        Set.dbName.clear();
        ShowMsg(AnalysisMissingDbMessage);
        return;
    }
    // With no set, Set is emptied and SetChosen still runs, so overrides must cope with both
    // cases.
    Set = set ? KeepChosenSet(*set) : ChosenAccountSet{};
    SetChosen();
}

void TAnalysisWindow::FormKeyDown(int& key, vcl::ShiftState) {
    if (key != vcl::VK_OEM_PLUS) return;
    key = 0;
    ShowViewingCalculator(this);
}

void TAnalysisWindow::StringGrid1MouseUp(Qt::MouseButton button) {
    if (!frame_.calculator || button != Qt::RightButton || !StringGrid1 ||
        !StringGrid1->hasCurrentCell())
        return;
    const std::string text = StringGrid1->cell(StringGrid1->col(), StringGrid1->row());
    // The second argument says whether a calculator exists. The feeding branch uses frmCalc
    // untested, so that action may be returned only when it does.
    switch (RightClickOn(text, frmCalc != nullptr)) {
        case RightClickAction::Copy:
            CopyCellToClipboard(text, true);
            break;
        case RightClickAction::FeedCalculator:
            frmCalc->ReceiveFigure(gbk::trim(text));
            break;
        default:
            break;
    }
}

QTabWidget* MakeRequestResultPages(QWidget* window, QWidget*& request, QWidget*& result,
                                   const QString& requestCaption, const QString& resultCaption) {
    auto* pages = new QTabWidget(window);
    pages->setObjectName(QStringLiteral("PageControl1"));
    // Both pages start without a parent; addTab hands them to the tab widget, which then owns
    // them.
    request = new QWidget;
    request->setObjectName(QStringLiteral("TabSheet1"));
    result = new QWidget;
    result->setObjectName(QStringLiteral("TabSheet2"));
    pages->addTab(request, requestCaption);
    pages->addTab(result, resultCaption);
    return pages;
}
