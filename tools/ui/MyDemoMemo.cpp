/*
 * Shows the subtitle and fits it to its text. On a show that comes from the program, FormShow
 * passes the memo's lines, the two global settings and the constructor's font metrics to
 * ComputeSubtitleArea, then sizes memo, frame and window from the answer. Text and settings must
 * therefore be in place before the window is shown; later changes wait for the next FormShow. Keys
 * reaching the window or its memo end in FormKeyDown.
 */
#include "tools/ui/MyDemoMemo.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>

#include "platform/vcl/Keys.h"
#include "platform/vcl/MouseControls.h"
#include "platform/vcl/WindowKit.h"

int SubtitleWidthChars = 0;
int SubtitleLines = 0;
TfrmDemoMemo* frmDemoMemo = nullptr;

namespace {
// 14 * 96 / 72 = 18.67, rounded to 19.
constexpr int kFontPixels = 19;  // the design's 14 points on a 96-dpi screen
const QColor kFrame(0, 128, 0);  // 32768
}  // namespace

TfrmDemoMemo::TfrmDemoMemo(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmDemoMemo"));
    // The scenes type into the window beneath; the subtitle must never take its keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    resize(312, 142);
    kit::paint(this, Qt::white);
    QFont f = font();
    f.setPixelSize(kFontPixels);
    setFont(f);

    Shape1 = new TShape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->pen = kFrame;
    Shape1->setGeometry(0, 0, 312, 142);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without a margin the text has the whole contents rectangle, whose width becomes defaultWidth
    // below.
    Memo1->document()->setDocumentMargin(0);
    QFont mf = f;
    mf.setBold(true);
    Memo1->setFont(mf);
    QPalette p = Memo1->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, QColor(255, 0, 0));
    Memo1->setPalette(p);
    Memo1->setGeometry(6, 6, 300, 130);
    Memo1->installEventFilter(this);

    // Measured with the bold font the memo draws in; the plain one could give other widths.
    const QFontMetrics fm(mf);
    metrics_.lineHeight = fm.height() + 3;
    metrics_.charWidth = fm.horizontalAdvance(QStringLiteral("汉")) + 2;
    metrics_.defaultWidth = Memo1->contentsRect().width();
}

QStringList TfrmDemoMemo::lines() const { return Memo1->toPlainText().split(QLatin1Char('\n')); }

void TfrmDemoMemo::setLines(const QStringList& lines) { Memo1->setPlainText(lines.join('\n')); }

QSize TfrmDemoMemo::textArea() const { return Memo1->contentsRect().size(); }

void TfrmDemoMemo::FormShow() {
    std::vector<std::string> text;
    // lines() splits empty text into one empty string, so no text is tested for separately and
    // passed on as no lines.
    if (!Memo1->toPlainText().isEmpty())
        for (const QString& line : lines()) text.push_back(line.toStdString());
    const SubtitleArea area =
        ComputeSubtitleArea(text, SubtitleWidthChars, SubtitleLines, metrics_);
    SubtitleWidthChars = 0;
    SubtitleLines = 0;
    Memo1->resize(area.width, area.height);
    // A memo of 300 x 130 gives a frame of 310 x 140 and a window of 312 x 142.
    Shape1->resize(Memo1->width() + 10, Memo1->height() + 10);
    resize(Shape1->width() + 2, Shape1->height() + 2);
    raise();
}

void TfrmDemoMemo::FormKeyDown(int& key, vcl::ShiftState) {
    if (key == vcl::VK_ESCAPE && onPauseKey) onPauseKey();
}

void TfrmDemoMemo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system and must not use up the one-shot settings.
    if (!event->spontaneous()) FormShow();
}

void TfrmDemoMemo::keyPressEvent(QKeyEvent* event) {
    int key = vcl::virtualKeyOf(event);
    FormKeyDown(key, vcl::shiftStateOf(event->modifiers()));
    event->accept();
}

bool TfrmDemoMemo::eventFilter(QObject* watched, QEvent* event) {
    // The window sees the keys before its memo.
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        // Returning true keeps the key from the memo's own handling.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
