#pragma once
// "【会计科目－核算属性】对照表": the accounts of a set that carry an attribute, with the
// attribute's name, so that the operator entering auxiliary subjects sees which kinds the
// chart needs. The subject editor opens it with F6; Esc closes it.
#include <QtWidgets/QDialog>
#include <string>

#include "platform/vcl/Keys.h"

class QLabel;
class QPainter;
class TRadioGroup;
namespace vcl {
class TStringGrid;
}

class TfrmJcFz2DspKj : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJcFz2DspKj(QWidget* owner = nullptr);
    ~TfrmJcFz2DspKj() override;

    TRadioGroup* rdoGrpOrder;
    QLabel* Label1;
    vcl::TStringGrid* StringGrid1;

public slots:
    void FormShow();
    void FormClose();
    void rdoGrpOrderClick();
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect);
    // The grid sees Esc first; it closes the window wherever the focus is.
    void StringGrid1KeyDown(int& key, vcl::ShiftState shift);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

extern TfrmJcFz2DspKj* frmJcFz2DspKj;
extern std::string JcFz2DspKjDbName;  // the set's database file, set before showing
