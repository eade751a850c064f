#include "shell/ui/MyHelp.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>

#include "core/ui/MyFit2Screen.h"
#include "platform/vcl/Fonts.h"
#include "shell/HelpTopics.h"

int HelpTopic = 0;
TfrmHelp* frmHelp = nullptr;

TfrmHelp::TfrmHelp(QWidget* owner) : QDialog(owner) {
    frmHelp = this;
    setObjectName(QStringLiteral("frmHelp"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setFont(vcl::designFont(QStringLiteral("新宋体"), 15));
    Memo1->installEventFilter(this);
    // Owned by the application: a window nobody freed goes when the program ends.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { delete this; });
    // FormCreate.
    resize(826, 629);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(pal);
    Memo1->setGeometry(0, 0, width(), height());
    FitFormToScreen(this);
}

TfrmHelp::~TfrmHelp() {
    if (frmHelp == this) frmHelp = nullptr;
}

void TfrmHelp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmHelp::FormShow() {
    setWindowTitle(QString());
    QStringList lines{QString()};
    if (const HelpTopicText* topic = FindHelpTopic(HelpTopic)) {
        setWindowTitle(QString::fromStdString(topic->caption));
        for (const std::string& line : topic->lines) lines << QString::fromStdString(line);
    }
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Memo1->moveCursor(QTextCursor::Start);
}

void TfrmHelp::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TfrmHelp::FormResize() { Memo1->setGeometry(0, 0, width(), height()); }

void TfrmHelp::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The window sees every key before the text area: Esc closes it from there too.
bool TfrmHelp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowHelpTopic(int topic, bool freeAfter) {
    if (!frmHelp) new TfrmHelp(nullptr);
    HelpTopic = topic;
    frmHelp->exec();
    if (freeAfter) FreeHelpWindow();
}

void FreeHelpWindow() { delete frmHelp; }
