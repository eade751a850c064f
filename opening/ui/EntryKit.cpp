#include "opening/ui/EntryKit.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MyCalc.h"
#include "vouchers/ui/LaterWindows.h"

vcl::GridOptions EntryGridOptions() {
    return vcl::goFixedVertLine | vcl::goFixedHorzLine | vcl::goVertLine | vcl::goHorzLine |
           vcl::goColSizing | vcl::goRowSizing | vcl::goRowMoving | vcl::goEditing |
           vcl::goAlwaysShowEditor | vcl::goTabs | vcl::goDrawFocusSelected;
}

vcl::GridOptions SearchingGridOptions() {
    return (EntryGridOptions() & ~unsigned(vcl::goEditing | vcl::goAlwaysShowEditor)) |
           vcl::goColSizing | vcl::goRowSizing;
}

void MarkRowWhereTheKeyLands(vcl::TStringGrid& grid, int markCol, int row, char32_t key) {
    if (key != 0 && key != 13 && grid.editorMode()) grid.setCell(markCol, row, "*");
}

std::optional<std::string> RunEntryCalculator(QWidget* owner, int row) {
    if (!RunCalculator(owner, {CalcMode::CallerTakesResult, 0, row, nullptr}) || !frmCalc)
        return std::nullopt;
    return frmCalc->ResultText();
}

QColor ButtonFaceColour() { return QApplication::palette().color(QPalette::Button); }

QColor WindowColour() { return QApplication::palette().color(QPalette::Window); }

void PaintEntryCell(QPainter& painter, const QRect& rect, const QColor& background,
                    const QColor& text, const QString& shown, Qt::Alignment horizontal) {
    painter.fillRect(rect, background);
    painter.setPen(text);
    vcl::TStringGrid::drawCellText(painter, rect, shown, horizontal | Qt::AlignVCenter);
}

QString StartPeriodCaption(int beginYear, int beginMonth) {
    return QStringLiteral("△启用年月：%1年%2月").arg(beginYear).arg(beginMonth);
}

void ShowImportWindow(const QString& className, const QString& caption, QWidget* owner,
                      const std::function<void(QWidget*)>& prepare) {
    QWidget* window = CreateLaterWindow(className, caption, owner);
    if (prepare) prepare(window);
    ShowWindowModal(window);
    delete window;
}
