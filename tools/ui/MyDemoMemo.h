#pragma once
// The demonstration's subtitle: a small borderless window of large red bold text on white in
// a green frame, placed beside the control the demonstration points at. It is shown without
// taking the focus (the scenes type into the window under it), sizes itself on every showing
// from the two one-shot settings or from its text, and carries the pause key: Esc while it
// has the focus switches the demonstration's clock off and on.
#include <QtWidgets/QWidget>
#include <functional>

#include "platform/vcl/Keys.h"
#include "tools/DemoScript.h"

class QPlainTextEdit;
class TShape;

// Width (characters) and height (lines) of the next showing; 0 = the default width and a
// height computed from the text. Reset to 0 when used.
extern int SubtitleWidthChars;
extern int SubtitleLines;

class TfrmDemoMemo : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDemoMemo(QWidget* owner = nullptr);

    TShape* Shape1;
    QPlainTextEdit* Memo1;

    // Esc's work: the demonstration's pause switch.
    std::function<void()> onPauseKey;

    // The lines shown now.
    QStringList lines() const;
    void setLines(const QStringList& lines);
    const SubtitleMetrics& metrics() const { return metrics_; }
    // The text area's size now (the memo's client area).
    QSize textArea() const;

public slots:
    void FormShow();
    void FormKeyDown(int& key, vcl::ShiftState shift);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SubtitleMetrics metrics_{};
};

extern TfrmDemoMemo* frmDemoMemo;
