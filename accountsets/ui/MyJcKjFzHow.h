#pragma once
// "增加明细科目的方法": a fixed page that explains the two ways of adding detail to an
// account (children in the chart, or an attribute with auxiliary subjects) and when to
// use which. The chart window opens it from its yellow help link, placed over its own
// lower left corner.
#include <QtWidgets/QDialog>

class TfrmJcKjFzHow : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJcKjFzHow(QWidget* owner = nullptr);
    ~TfrmJcKjFzHow() override;

    // Shows the page with its frame's lower left corner on that screen point (placed once
    // its size is final).
    void PlaceLowerLeftAt(const QPoint& corner);

public slots:
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPoint corner_;
    bool placed_ = false;
};

extern TfrmJcKjFzHow* frmJcKjFzHow;
