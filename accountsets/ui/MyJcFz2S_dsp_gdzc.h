#pragma once
// The asset position view: for one fixed asset, its quantity, unit price, acquisition
// cost, accumulated depreciation and net value at the end of a month, or why it has no
// figures yet. Opened by F6 in the fixed-asset card grid for the asset of the current
// row at the set's bookkeeping month; the caller sets the unit variables below before
// every showing. Esc closes it. The figures come from accountsets/AssetPosition.h.
#include <QtWidgets/QDialog>
#include <string>

#include "platform/vcl/Keys.h"

class QLabel;
class QPlainTextEdit;

class TfrmJcFz2S_dsp_gdzc : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJcFz2S_dsp_gdzc(QWidget* owner = nullptr);
    ~TfrmJcFz2S_dsp_gdzc() override;

    QLabel* lblESC;
    QLabel* lblGdzc_mc_ym;
    QPlainTextEdit* Memo1;

public slots:
    // Esc closes the view.
    void FormKeyDown(int& key, vcl::ShiftState shift);
    void FormShow();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

extern TfrmJcFz2S_dsp_gdzc* frmJcFz2S_dsp_gdzc;
extern std::string AssetViewDbName;
extern std::string AssetViewYear;
extern std::string AssetViewMonth;
extern std::string AssetViewAssetName;
extern std::string AssetViewAssetId;
