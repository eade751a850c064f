/*
 * Builds the installer's window and takes the user from the choice of installing or upgrading to
 * the call that writes the files. The constructor makes the controls and ends with FormCreate,
 * which hides what depends on the choice; rdoGrp1Click brings it back, worded for the mode. Two
 * controls hold the state between clicks: the index of rdoGrp1, still read after the group is
 * hidden, and the text of Edit1, filled by default, by typing or by browsing. sTxtStartClick hands
 * both to DecideStart and acts on its answer. InstallSetupServices runs before the window is made
 * and supplies the folder dialog.
 */
#include "setup/ui/Unit1.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/MyToXls.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/WindowKit.h"

// Points at the window made last; the constructor sets it and the destructor clears it.
TForm1* Form1 = nullptr;

namespace {

const QColor kSkyBlue(166, 202, 240);
const QColor kMoneyGreen(192, 220, 192);
const QColor kTeal(0, 128, 128);

// The static texts that act as buttons: a raised bevel on the right and bottom, none while
// pressed.
const char* const kRaised =
    "QPushButton { background: transparent; border-style: solid; border-width: 0 2px 2px 0;"
    " border-color: #6f7f90; padding: 3px 10px; color: %1; }";
// The padding makes up for the missing border: 10 + 2 = 12 on the right and 3 + 2 = 5 at the
// bottom. The button therefore keeps its size and its text stays put when the bevel goes.
const char* const kSunk =
    "QPushButton { background: transparent; border-style: none; padding: 3px 12px 5px 10px;"
    " color: %1; }";

// The colour is kept in the textColour property as well as in the style sheet, because setBevel
// replaces the whole sheet at each press and release and must find the colour again.
QPushButton* staticText(QWidget* parent, const char* name, const QString& text) {
    QPushButton* b = kit::button(parent, name, text);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("textColour", QStringLiteral("black"));
    b->setStyleSheet(QString::fromLatin1(kRaised).arg(QStringLiteral("black")));
    return b;
}

void setBevel(QPushButton* b, bool raised) {
    b->setStyleSheet(
        QString::fromLatin1(raised ? kRaised : kSunk).arg(b->property("textColour").toString()));
}

// The property has to be set before setBevel, which reads it. The button is left raised.
void setStaticColour(QPushButton* b, const QString& colour) {
    b->setProperty("textColour", colour);
    setBevel(b, true);
}

// Our banner: a band of blues with a few ledger lines, drawn for whatever width it gets.
QPixmap bannerPicture(QSize size) {
    // At least 1 x 1, since a painter cannot start on a null pixmap.
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    QPainter p(&pixmap);
    QLinearGradient band(0, 0, size.width(), size.height());
    band.setColorAt(0, QColor(38, 94, 160));
    band.setColorAt(1, QColor(120, 176, 226));
    p.fillRect(pixmap.rect(), band);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    // Begins at 12 so that no line lies on the top edge; a banner 73 high gets six, at 12, 24, 36,
    // 48, 60 and 72.
    for (int y = 12; y < size.height(); y += 12) p.drawLine(0, y, size.width(), y);
    p.setPen(QPen(QColor(255, 255, 255, 60), 2));
    // Column rules over the last 150 pixels: at a width of 537 they stand at 387, 417, 447, 477
    // and 507.
    for (int x = size.width() - 150; x < size.width(); x += 30) p.drawLine(x, 0, x, size.height());
    return pixmap;
}

}  // namespace

// Returns a reference to one function shared by the whole program, so assigning to the result
// replaces the source for later starts. The source itself is only made when sTxtStartClick calls
// that function.
std::function<std::unique_ptr<PayloadSource>()>& TForm1::Payload() {
    static std::function<std::unique_ptr<PayloadSource>()> payload = [] {
        return std::unique_ptr<PayloadSource>(new ResourcePayload);
    };
    return payload;
}

std::function<StartProbes()>& TForm1::Probes() {
    static std::function<StartProbes()> probes = [] { return MachineStartProbes(); };
    return probes;
}

TForm1::TForm1(QWidget* owner) : QWidget(owner) {
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(SetupCaption));
    // A fixed border whose caption shows no buttons: 退出 is the way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    kit::designFont(this, 13);
    kit::paint(this, kSkyBlue);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);
    root->setSpacing(6);
    Image1 = kit::label(this, "Image1", QString());
    Image1->setFixedHeight(73);
    root->addWidget(Image1);
    // The layout sits on the banner label itself, so the title lies over the picture.
    auto* bannerLayout = new QHBoxLayout(Image1);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    lblTitle = kit::label(Image1, "lblTitle", QStringLiteral("Korvel财务安装、升级"));
    kit::titleFont(lblTitle, 33);
    lblTitle->setAlignment(Qt::AlignCenter);
    kit::setTextColour(lblTitle, Qt::white);
    lblTitle->setAttribute(Qt::WA_TranslucentBackground);
    bannerLayout->addWidget(lblTitle);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFixedHeight(185);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    kit::paint(Memo1, kSkyBlue);
    root->addWidget(Memo1);

    lblMemo = kit::label(
        this, "lblMemo",
        QStringLiteral("整个软件文件夹可以拷贝到任何地方运行，拷贝的同时也就备份了全部数据。"));
    lblMemo->setAlignment(Qt::AlignCenter);
    lblMemo->setWordWrap(true);
    kit::setTextColour(lblMemo, kTeal);
    root->addWidget(lblMemo);

    lblSetUpOrUpgrade = kit::label(this, "lblSetUpOrUpgrade", QString());
    QFont modeFont = lblSetUpOrUpgrade->font();
    modeFont.setPixelSize(16);
    lblSetUpOrUpgrade->setFont(modeFont);
    lblSetUpOrUpgrade->setAlignment(Qt::AlignCenter);
    root->addWidget(lblSetUpOrUpgrade);

    rdoGrp1 = new TRadioGroup(QString(), this);
    rdoGrp1->setObjectName(QStringLiteral("rdoGrp1"));
    root->addWidget(rdoGrp1);

    // A stretch on either side keeps the control in the middle at its own width.
    auto centred = [&](QWidget* w) {
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(w);
        row->addStretch();
        root->addLayout(row);
    };
    sTxtSelectDir = staticText(this, "sTxtSelectDir", QString());
    centred(sTxtSelectDir);

    Edit1 = kit::edit(this, "Edit1", 0);
    Edit1->setFrame(false);
    QFont editFont = Edit1->font();
    editFont.setPixelSize(15);
    Edit1->setFont(editFont);
    Edit1->setMinimumHeight(26);
    auto* editRow = new QHBoxLayout;
    editRow->setContentsMargins(24, 0, 24, 0);
    editRow->addWidget(Edit1);
    root->addLayout(editRow);

    // Takes up the spare height, so the bottom row of buttons stays in place while the controls
    // above are hidden or shown.
    root->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    sTxtMemo = staticText(this, "sTxtMemo", QStringLiteral("不明白？点击这里"));
    sTxtStart = staticText(this, "sTxtStart", QStringLiteral("开始"));
    sTxtExit = staticText(this, "sTxtExit", QStringLiteral("退出"));
    for (QPushButton* b : {sTxtStart, sTxtExit}) b->setMinimumWidth(80);
    buttons->addWidget(sTxtMemo);
    buttons->addStretch();
    buttons->addWidget(sTxtStart);
    buttons->addSpacing(12);
    buttons->addWidget(sTxtExit);
    root->addLayout(buttons);

    vcl::connectHandlers(this);
    // Fixed before FormCreate, which draws the banner to width() and centres the window by width()
    // and height().
    setFixedSize(537, 462);
    FormCreate();
}

TForm1::~TForm1() {
    // A newer window may have taken over Form1 already; its pointer must survive the end of this
    // one.
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate() {
    Image1->setPixmap(bannerPicture(QSize(width(), Image1->height())));
    FillSetupNotes();
    rdoGrp1->setItems(
        {QStringLiteral("我要安装"), QStringLiteral("我要升级【不会影响原有的财务数据】")}, 2);
    // Neither choice is preselected, and rdoGrp1Click ignores a negative index.
    rdoGrp1->setItemIndex(-1);
    Edit1->setText(QString::fromUtf8(DefaultSetupFolderText));
    setStaticColour(sTxtSelectDir, QStringLiteral("blue"));
    // These wait for a choice. sTxtExit is not among them, so the user can leave from the start.
    for (QWidget* w : {static_cast<QWidget*>(lblSetUpOrUpgrade),
                       static_cast<QWidget*>(sTxtSelectDir), static_cast<QWidget*>(sTxtMemo),
                       static_cast<QWidget*>(Edit1), static_cast<QWidget*>(sTxtStart)})
        w->hide();
    // Opens centred on the screen it starts on.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // On a free area of 1024 x 768 at 0,0 the centre is 511,383; less 268 and 231 the window
        // goes to 243,152.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

// Runs FormShow at each show, not just the first.
void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TForm1::FormShow() {
    // textCursor() gives a copy, so the moved caret counts only once it is set back. It brings the
    // memo to its first line.
    QTextCursor caret = Memo1->textCursor();
    caret.movePosition(QTextCursor::Start);
    Memo1->setTextCursor(caret);
    Memo1->setFocus();
}

// Called from FormCreate and from sTxtMemoClick, but not when the choice is made: the opening
// notes stay until the user asks for those of the chosen mode.
void TForm1::FillSetupNotes() {
    const int choice = rdoGrp1 ? rdoGrp1->itemIndex() : -1;
    Memo1->hide();
    // The product notes run past the memo in our fonts, taller than the design's: they take a
    // scroll bar when they need it rather than lose their last lines.
    Memo1->setVerticalScrollBarPolicy(choice == 0 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    kit::setLines(Memo1, SetupNotes(choice));
    Memo1->show();
}

void TForm1::rdoGrp1Click() {
    const int choice = rdoGrp1->itemIndex();
    if (choice < 0) return;
    // The choice is made for good: another means leaving and starting again.
    rdoGrp1->hide();
    if (choice == 0) {
        lblSetUpOrUpgrade->setText(QStringLiteral("『 安装 』"));
        sTxtSelectDir->setText(QStringLiteral("点击这里选择一个文件夹、或者在下方输入文件夹名称"));
        // Installing accepts a typed folder as well as a browsed one.
        Edit1->setEnabled(true);
        kit::paint(Edit1, Qt::white);
    } else {
        lblSetUpOrUpgrade->setText(QStringLiteral("『 升级 』"));
        sTxtSelectDir->setText(QStringLiteral("点击这里选择原有的Korvel财务软件所在的文件夹"));
        // When upgrading the folder cannot be typed. Edit1 keeps the default from FormCreate until
        // sTxtSelectDirClick puts another in.
        Edit1->setEnabled(false);
        kit::paint(Edit1, kMoneyGreen);
    }
    for (QWidget* w : {static_cast<QWidget*>(lblSetUpOrUpgrade),
                       static_cast<QWidget*>(sTxtSelectDir), static_cast<QWidget*>(sTxtMemo),
                       static_cast<QWidget*>(Edit1), static_cast<QWidget*>(sTxtStart)})
        w->show();
}

void TForm1::sTxtSelectDirClick() {
    const std::string chosen = BrowseForFolder("请您选择一个文件夹：");
    // An empty answer means the dialog was cancelled, and the folder already shown stays.
    if (!chosen.empty()) Edit1->setText(QString::fromStdString(chosen));
}

void TForm1::sTxtMemoClick() { FillSetupNotes(); }

void TForm1::sTxtExitClick() { endProgram(); }

void TForm1::sTxtStartClick() {
    // Any index but 0 counts as an upgrade; sTxtStart stays hidden until a choice is made, so -1
    // does not get here by a click.
    const SetupMode mode = rdoGrp1->itemIndex() == 0 ? SetupMode::Install : SetupMode::Upgrade;
    // The first pair of brackets fetches the function, the second calls it, so each click on start
    // gets its probes anew.
    const StartDecision decision = DecideStart(Edit1->text().toStdString(), mode, Probes()());
    // Done before the answer is looked at, so the folder DecideStart settled on is in view behind
    // its message, even a refusal.
    if (!decision.folder.empty()) Edit1->setText(QString::fromStdString(decision.folder));
    switch (decision.kind) {
        case StartDecision::Kind::Refuse:
            messageSink().show(SetupTitle, decision.message, MsgButtons::Ok);
            return;
        case StartDecision::Kind::Ask:
            // Anything but Yes counts as no: nothing is written and the window stays open.
            if (messageSink().show("询问", decision.message, MsgButtons::YesNo) != MsgAnswer::Yes) {
                messageSink().show(SetupTitle, "没有安装！", MsgButtons::Ok);
                return;
            }
            break;
        case StartDecision::Kind::Go:
            break;
    }
    // Made only once the start is allowed, and owned here so that it outlives InstallProgramFiles,
    // which gets it by reference.
    const std::unique_ptr<PayloadSource> payload = Payload()();
    InstallProgramFiles(decision.folder, mode, *payload);
    // Its success or failure message has been closed by now.
    endProgram();
}

void TForm1::endProgram() {
    // Set before close(), so whatever runs during the closing already sees ended() as true.
    ended_ = true;
    // The installer's last window: closing it ends the program's message loop.
    close();
}

// The press and release handlers change only the bevel; the work is done in the Click handlers.
void TForm1::sTxtSelectDirMouseDown() { setBevel(sTxtSelectDir, false); }
void TForm1::sTxtSelectDirMouseUp() { setBevel(sTxtSelectDir, true); }
void TForm1::sTxtMemoMouseDown() { setBevel(sTxtMemo, false); }
void TForm1::sTxtMemoMouseUp() { setBevel(sTxtMemo, true); }
void TForm1::sTxtStartMouseDown() { setBevel(sTxtStart, false); }
void TForm1::sTxtStartMouseUp() { setBevel(sTxtStart, true); }
void TForm1::sTxtExitMouseDown() { setBevel(sTxtExit, false); }
void TForm1::sTxtExitMouseUp() { setBevel(sTxtExit, true); }

void InstallSetupServices() {
    // The application gets no display name: Qt appends it to the title of every window on the
    // desktop, and the window already carries the program's one title (SetupCaption). Each of
    // setup's message boxes carries SetupTitle itself.
    QApplication::setApplicationName(QStringLiteral("setup"));
    vcl::loadQtTranslations();
    SetFolderBrowser([](const std::string& prompt) {
        // The dialog belongs to whichever window is active at the time of the call, so no form has
        // to exist when the browser is installed.
        const QString dir = QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                                              QString::fromStdString(prompt));
        return dir.isEmpty() ? std::string() : dir.toStdString();
    });
}
