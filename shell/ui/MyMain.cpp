#include "shell/ui/MyMain.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <cmath>
#include <fstream>

#include "platform/base/MessageSink.h"
#include "core/ui/MyFit2Screen.h"
#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyRights.h"
#include "core/MyVer.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MyMainArt.h"

TfrmMain* frmMain = nullptr;
bool DemoRunning = false;
int DemoHomeLeft = 0;
int DemoHomeTop = 0;

namespace {

const QColor kLink(72, 209, 204);
const QColor kLinkHover(250, 0, 0);
const QColor kInfoHover(75, 0, 130);
const QColor kDemo(0, 250, 154);
const QColor kTeal(95, 158, 160);

// The default marquee: 55 characters.
const char* const kDefaultMarquee =
    "欢迎使用Korvel财务系统：代理记账、中小单位的首选软件；多账套同时运行，简明易懂，绿色安全！";

void setTextColour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

QString q(const std::string& s) { return QString::fromStdString(s); }

// Bullets with an empty line between them (and after the last one when trailing).
QStringList bulletLines(const std::vector<const char*>& lines, bool trailingBlank) {
    QStringList out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out << QString::fromUtf8(lines[i]);
        if (trailingBlank || i + 1 < lines.size()) out << QString();
    }
    return out;
}

QFrame* makeBevel(QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
    f->hide();
    return f;
}

std::string readSmallFile(const std::string& path) {
    std::ifstream in(path);
    std::string s;
    std::getline(in, s);
    return s;
}

}  // namespace

// ----- Helpers --------------------------------------------------------------------------

std::string BackupReminderText(bool removableDrive, const QDate& day) {
    const std::string how = "本软件的备份有两种方法，请见[其他功能－－数据备份与恢复]中的说明";
    if (removableDrive && day.dayOfWeek() == Qt::Monday)
        return "你的软件安装在移动磁盘中，请注意务必定期备份！\r\r\r" + how + "\r\r\r（每周一提示）";
    if (!removableDrive && day.day() == 1)
        return "请注意定期备份你的数据！\r\r\r" + how + "\r\r\r（每月一日提示）";
    return {};
}

bool IsOnRemovableDrive(const std::string& folder) {
    struct stat st {};
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0) return false;
    const std::string dev = "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" +
                            std::to_string(minor(st.st_dev));
    QString real = QFileInfo(QString::fromStdString(dev)).canonicalFilePath();
    if (real.isEmpty()) return false;
    // A partition's flag sits on its disk, one folder up.
    for (QString dir = real; dir.startsWith(QStringLiteral("/sys/")); dir = QFileInfo(dir).path()) {
        const std::string flag = (dir + QStringLiteral("/removable")).toStdString();
        if (QFileInfo::exists(QString::fromStdString(flag))) return readSmallFile(flag) == "1";
    }
    return false;
}

// ----- Small controls -------------------------------------------------------------------

TMouseLabel::TMouseLabel(QWidget* parent) : QLabel(parent) { setMouseTracking(true); }
void TMouseLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    if (onEnter) onEnter();
}
void TMouseLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    if (onLeave) onLeave();
}
void TMouseLabel::mouseMoveEvent(QMouseEvent* event) {
    QLabel::mouseMoveEvent(event);
    if (onMove) onMove();
}
void TMouseLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) {
        onClick();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}
void TMouseLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (onDblClick) {
        onDblClick();
        return;
    }
    // A double click on a link or tile is its click, never the window's background picture
    // chooser.
    if (onClick) {
        event->accept();
        return;
    }
    QLabel::mouseDoubleClickEvent(event);
}

TShape::TShape(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }
void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(brush.alpha() == 0 ? QPen(pen, 1.5) : Qt::NoPen);
    p.setBrush(brush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
}
void TShape::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    if (onMove) onMove();
}
void TShape::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (onClick) onClick();
}

// ----- Creation -------------------------------------------------------------------------

TfrmMain::TfrmMain(QWidget* owner) : QWidget(owner, Qt::Window) {
    frmMain = this;
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_QuitOnClose, true);
    resize(980, 700);
    setMinimumSize(980, 700);
    setAutoFillBackground(true);
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(240, 248, 255));
        setPalette(p);
    }

    auto name = [](QWidget* w, const QString& n) {
        w->setObjectName(n);
        return w;
    };

    ImgHeader = new QLabel(this);
    name(ImgHeader, QStringLiteral("ImgHeader"));
    ImgHeader->setScaledContents(true);
    ImgHeader->setGeometry(0, 0, 980, 81);
    ImgHeader->setPixmap(mainart::header(980, 81));
    Bevel1 = new QFrame(this);
    name(Bevel1, QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(0, 82, 980, 3);

    lblHeader1_back = new QLabel(QStringLiteral("Korvel财务"), this);
    name(lblHeader1_back, QStringLiteral("lblHeader1_back"));
    lblHeader1 = new TMouseLabel(this);
    lblHeader1->setText(QStringLiteral("Korvel财务"));
    lblHeader1->onEnter = [this] { lblHeader1MouseEnter(); };
    name(lblHeader1, QStringLiteral("lblHeader1"));
    lblHeader1->setFont(vcl::designFont(QStringLiteral("楷体_GB2312"), 40, true));
    lblHeader1->setGeometry(20, 4, 300, 52);
    lblHeader2 = new QLabel(QStringLiteral("代理记账、中小单位的首选软件"), this);
    name(lblHeader2, QStringLiteral("lblHeader2"));
    lblHeader2->setGeometry(40, 56, 330, 22);
    lblHeader3 = new TMouseLabel(this);
    name(lblHeader3, QStringLiteral("lblHeader3"));
    lblHeader3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblHeader3->setGeometry(710, 2, 260, 56);
    lblHeader4 = new TMouseLabel(this);
    name(lblHeader4, QStringLiteral("lblHeader4"));
    lblHeader4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblHeader4->setGeometry(370, 58, 600, 22);

    Shape1Back = new TShape(this);
    name(Shape1Back, QStringLiteral("Shape1Back"));
    Shape2Back = new TShape(this);
    name(Shape2Back, QStringLiteral("Shape2Back"));
    Shape1Back->brush = Shape2Back->brush = QColor(190, 190, 190);
    Shape1 = new TShape(this);
    name(Shape1, QStringLiteral("Shape1"));
    Shape1->brush = QColor(255, 255, 255);
    Shape1->setGeometry(195, 98, 760, 412);
    Shape1->onMove = [this] { Shape1MouseMove(); };
    Shape2 = new TShape(this);
    name(Shape2, QStringLiteral("Shape2"));
    Shape2->brush = QColor(255, 255, 255);
    Shape2->setGeometry(195, 528, 760, 132);

    Memo1 = new QPlainTextEdit(this);
    name(Memo1, QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setGeometry(207, 536, 738, 116);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    ImgMain = new QLabel(this);
    name(ImgMain, QStringLiteral("ImgMain"));
    ImgMain->setScaledContents(true);
    ImgMain->setAttribute(Qt::WA_TransparentForMouseEvents);

    const QFont groupFont = vcl::designFont(QStringLiteral("默认"), 18, true);
    for (int g = 0; g < 6; ++g) {
        const QChar letter(QLatin1Char(static_cast<char>('A' + g)));
        auto* img = new QLabel(this);
        name(img, QStringLiteral("Image") + letter);
        img->setGeometry(15, 110 + g * 68, 165, 50);
        img->setPixmap(mainart::groupButton(165, 50));
        groupImages[g] = img;
        auto* lbl = new TMouseLabel(this);
        name(lbl, QStringLiteral("Label") + letter);
        lbl->setText(QString::fromUtf8(MainGroups()[g].caption));
        lbl->setFont(groupFont);
        lbl->setAlignment(Qt::AlignCenter);
        lbl->setGeometry(img->geometry());
        setTextColour(lbl, Qt::white);
        lbl->onEnter = [this, g] { groupHover(g + 1); };
        groupLabels[g] = lbl;
    }

    for (int k = 0; k < 14; ++k) {
        auto* img = new TMouseLabel(this);
        name(img, QStringLiteral("Image%1").arg(k + 1));
        img->resize(50, 50);
        img->onMove = [this, k] { itemIconHover(k + 1); };
        img->onClick = [this, k] { LaunchTile(k + 1); };
        img->setCursor(Qt::PointingHandCursor);
        tileImages[k] = img;
        auto* lbl = new TMouseLabel(this);
        name(lbl, QStringLiteral("Label%1").arg(k + 1));
        lbl->setWordWrap(true);
        lbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        lbl->resize(73, 45);
        lbl->onEnter = [this, k] { itemCaptionHover(k + 1); };
        lbl->onClick = [this, k] { LaunchTile(k + 1); };
        lbl->setCursor(Qt::PointingHandCursor);
        tileLabels[k] = lbl;
    }
    for (int a = 0; a < 4; ++a) {
        auto* arrow = new QLabel(this);
        name(arrow, QStringLiteral("ImgArrow%1").arg(a + 1));
        arrow->resize(65, 25);
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        arrows[a] = arrow;
    }

    lblDemo = new TMouseLabel(this);
    name(lblDemo, QStringLiteral("lblDemo"));
    lblDemo->setText(QStringLiteral("看演示、学操作"));
    lblDemo->setGeometry(30, 540, 140, 26);
    lblDemo->setAlignment(Qt::AlignCenter);
    lblDemo->setCursor(Qt::PointingHandCursor);
    lblDemo->onClick = [this] { lblDemoClick(); };
    lblDemo->onEnter = [this] { lblDemoMouseEnter(); };
    lblDemo->onLeave = [this] { lblDemoMouseLeave(); };
    bvlDemo = makeBevel(this, "bvlDemo");
    lblOnlineHelp = new TMouseLabel(this);
    name(lblOnlineHelp, QStringLiteral("lblOnlineHelp"));
    lblOnlineHelp->setText(QStringLiteral("操作手册"));
    lblOnlineHelp->setGeometry(30, 580, 140, 26);
    lblOnlineHelp->setAlignment(Qt::AlignCenter);
    lblOnlineHelp->setCursor(Qt::PointingHandCursor);
    lblOnlineHelp->onClick = [this] { lblOnlineHelpClick(); };
    lblOnlineHelp->onEnter = [this] { lblOnlineHelpMouseEnter(); };
    lblOnlineHelp->onLeave = [this] { lblOnlineHelpMouseLeave(); };
    bvlOnlineHelp = makeBevel(this, "bvlOnlineHelp");
    lblDataRootDir = new TMouseLabel(this);
    name(lblDataRootDir, QStringLiteral("lblDataRootDir"));
    lblDataRootDir->setGeometry(195, 670, 660, 22);
    lblDataRootDir->onEnter = [this] { lblDataRootDirMouseEnter(); };
    lblDataRootDir->onLeave = [this] { lblDataRootDirMouseLeave(); };
    bvlDataRootDir = makeBevel(this, "bvlDataRootDir");
    lblOnlineMessage = new TMouseLabel(this);
    name(lblOnlineMessage, QStringLiteral("lblOnlineMessage"));
    lblOnlineMessage->setText(QStringLiteral("U盘使用"));
    lblOnlineMessage->setGeometry(875, 670, 80, 22);
    lblOnlineMessage->setAlignment(Qt::AlignCenter);
    lblOnlineMessage->setCursor(Qt::PointingHandCursor);
    lblOnlineMessage->onClick = [this] { lblOnlineMessageClick(); };
    lblOnlineMessage->onEnter = [this] { lblOnlineMessageMouseEnter(); };
    lblOnlineMessage->onLeave = [this] { lblOnlineMessageMouseLeave(); };
    bvlOnlineMessage = makeBevel(this, "bvlOnlineMessage");

    lblHeader3->onEnter = [this] { lblHeader3MouseEnter(); };
    lblHeader3->onLeave = [this] { lblHeader3MouseLeave(); };
    lblHeader4->onEnter = [this] { lblHeader4MouseEnter(); };
    lblHeader4->onLeave = [this] { lblHeader4MouseLeave(); };

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);

    // FormCreate.
    setWindowTitle(QString::fromUtf8(AppTitle));
    iniName_ = GetIniFileName();
    const std::string image = IniReadSetting(iniName_, {ini::appchange::Section, ini::appchange::Image});
    if (!image.empty() && QFileInfo(q(image)).isFile()) {
        QPixmap pm(q(image));
        if (pm.isNull()) {
            ShowMsg("无法载入背景图片：" + image);
        } else {
            ImgMain->setPixmap(pm);
            hasBackground_ = true;
            placeBackground();
            Memo1->hide();
        }
    }
    if (IniReadSetting(iniName_, {ini::appchange::Section, ini::appchange::Change}) == "yes") {
        setWindowTitle(q(IniReadSetting(iniName_, {ini::appchange::Section, ini::appchange::Caption})));
        lblHeader1->setText(q(IniReadSetting(iniName_, {ini::appchange::Section, ini::appchange::Title1})));
        lblHeader1_back->setText(lblHeader1->text());
        lblHeader2->setText(q(IniReadSetting(iniName_, {ini::appchange::Section, ini::appchange::Title2})));
        lblHeader3->hide();
        lblHeader4->hide();
        lblOnlineHelp->hide();
        lblOnlineMessage->hide();
    }
    marqueeText = QString::fromUtf8(kDefaultMarquee);
    if (IniValueExists(iniName_, ini::agent::Section, ini::agent::Ag1)) {
        marqueeText = QStringLiteral("使用者：") + q(IniReadSetting(iniName_, {ini::agent::Section, ini::agent::Ag0}));
        const QString a1 = q(IniReadSetting(iniName_, {ini::agent::Section, ini::agent::Ag1}));
        const QString a2 = q(IniReadSetting(iniName_, {ini::agent::Section, ini::agent::Ag2}));
        const QString a3 = q(IniReadSetting(iniName_, {ini::agent::Section, ini::agent::Ag3}));
        if (!a1.isEmpty() || !a2.isEmpty() || !a3.isEmpty())
            lblHeader3->setText(QStringLiteral("使用者信息\n") + a1 + "\n" + a2 + "\n" + a3);
    } else {
        lblHeader3->setText(QStringLiteral("Korvel财务系统 V3.94.6\n绿色软件：全部数据均在安装文件夹中"));
    }
    Shape1->pen = Shape2->pen = kTeal;
    setTextColour(lblHeader1, QColor(255, 255, 0));
    setTextColour(lblHeader1_back, QColor(0, 0, 255));
    lblHeader1_back->setFont(lblHeader1->font());
    lblHeader1_back->setGeometry(lblHeader1->geometry().translated(2, 2));
    for (QLabel* l : {static_cast<QLabel*>(lblHeader2), static_cast<QLabel*>(lblHeader3),
                      static_cast<QLabel*>(lblHeader4)})
        setTextColour(l, kTeal);
    setTextColour(Memo1, QColor(47, 79, 79));
    for (auto [label, frame] : {std::pair{lblDataRootDir, bvlDataRootDir},
                                std::pair{lblOnlineMessage, bvlOnlineMessage},
                                std::pair{lblOnlineHelp, bvlOnlineHelp}, std::pair{lblDemo, bvlDemo}}) {
        setTextColour(label, label == lblDemo ? kDemo : kLink);
        frame->setGeometry(label->geometry().translated(0, -3));
        label->raise();
    }
    {
        QFont f = lblDemo->font();
        f.setPixelSize(16);
        f.setBold(true);
        lblDemo->setFont(f);
        lblOnlineHelp->setFont(f);
    }
    if (QScreen* s = QGuiApplication::primaryScreen(); s && s->size().width() <= 800)
        setWindowState(windowState() | Qt::WindowMaximized);
    if (!hasBackground_) {
        const double h = 0.8 * Shape1->height();
        const double w = h * 313 / 223;
        const int iw = static_cast<int>(std::nearbyint(w));
        const int ih = static_cast<int>(std::nearbyint(h));
        ImgMain->setPixmap(mainart::logo(iw, ih));
        ImgMain->setGeometry(static_cast<int>(std::nearbyint(Shape1->x() + (Shape1->width() - w) / 2)),
                             static_cast<int>(std::nearbyint(Shape1->y() + (Shape1->height() - h) / 2)),
                             iw, ih);
        ImgMain->raise();
    }
    Shape1Back->setGeometry(Shape1->geometry().translated(5, 5));
    Shape2Back->setGeometry(Shape2->geometry().translated(5, 5));
    Shape1Back->lower();
    Shape2Back->lower();
    ImgHeader->lower();
    for (int k = 0; k < 14; ++k) {
        tileImages[k]->hide();
        tileLabels[k]->hide();
    }
    for (auto* a : arrows) {
        a->hide();
        a->setPixmap(mainart::arrow(false));
    }
    ShowGeneralHelp();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive)
            AppActivate();
        else
            AppDeactivate();
    });
    Timer1->setInterval(500);
    Timer1->start();
    FitFormToScreen(this);
}

TfrmMain::~TfrmMain() {
    if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::placeBackground() {
    const int top = Bevel1->y() + 1;
    ImgMain->setGeometry(1, top, width(), height() - Bevel1->y());
    ImgMain->raise();
    for (auto* l : groupImages) l->raise();
    for (auto* l : groupLabels) l->raise();
}

// ----- Memo -----------------------------------------------------------------------------

void TfrmMain::setMemo(const QStringList& lines, int scrollFrom, bool visible) {
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->setVerticalScrollBarPolicy(lines.size() >= scrollFrom ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff);
    Memo1->setVisible(visible);
}

QStringList TfrmMain::memoLines() const {
    return Memo1->toPlainText().split(QLatin1Char('\n'));
}

void TfrmMain::ShowGeneralHelp() {
    static const std::vector<const char*> lines = {
        "●本系统的总体操作流程为：",
        "  1)先创建一个账套，具体包括以下步骤：",
        "    在【账套管理】中〖创建账套〗→在【基础设置】中进行〖会计科目设置〗→",
        "    〖辅助科目设置〗→〖初始余额录入〗→〖期末凭证设置〗→〖报表设计〗。",
        "  2)接着，就可以正式登记凭证，在【日常业务】中进入每月的业务循环，即：",
        "    〖凭证输入〗→〖凭证检查〗→〖期末处理〗。",
        "  3)在【数据输出】中，可对各种账簿、报表进行查询、打印、导出到 Excel；",
        "    也可以按格式将全套凭证、账簿、报表数据导出到 Excel。",
        "●你可以增加任意多个账套，步骤同上述；多个账套之间数据独立，互不影响。"};
    Memo1->setEnabled(false);
    setMemo(bulletLines(lines, true), 9, false);
    Memo1->setEnabled(true);
}

// ----- Groups and tiles -----------------------------------------------------------------

void TfrmMain::HighlightGroupLabel(int g) {
    for (int i = 0; i < 6; ++i)
        setTextColour(groupLabels[i], i + 1 == g ? QColor(0, 255, 255) : QColor(255, 255, 255));
}

void TfrmMain::HighlightItemLabel(int k) { setTextColour(tileLabels[k - 1], QColor(0, 80, 255)); }

void TfrmMain::groupHover(int g) {
    if (g < 1 || g > 6) return;
    const MainGroup& group = MainGroups()[g - 1];
    Memo1->show();
    HighlightGroupLabel(g);
    ImgMain->hide();
    CurGroup = g;
    LayoutGroupItems(group.tiles, group.columns);
    const QPixmap icon = mainart::groupIcon(g - 1);
    for (int k = 1; k <= group.tiles; ++k) {
        const MainItem* item = FindMainItem(g, k);
        tileLabels[k - 1]->setText(item ? QString::fromUtf8(item->caption) : QString());
        tileImages[k - 1]->setPixmap(icon);
    }
    auto place = [](QLabel* arrow, int left, int top, bool ret) {
        arrow->move(left, top);
        arrow->setPixmap(mainart::arrow(ret));
        arrow->show();
        arrow->raise();
    };
    auto* t = tileImages.data();
    if (g == 2) {
        place(arrows[0], t[0]->x() + t[0]->width() + 110, t[0]->y() + 20, false);
        place(arrows[1], t[1]->x() + t[1]->width() + 70, t[1]->y() + 20, false);
        place(arrows[2], t[2]->x() + t[2]->width() + 110, t[2]->y() + 20, false);
    } else if (g == 3) {
        place(arrows[0], t[0]->x() + t[0]->width() + 55, t[0]->y() + 20, false);
        place(arrows[1], t[1]->x() + t[1]->width() + 55, t[1]->y(), false);
        place(arrows[2], t[1]->x() + t[2]->width() + 55, t[2]->y() + 35, true);
    }
    setMemo(bulletLines(group.help, g == 1), 1000, true);
}

void TfrmMain::LayoutGroupItems(int n, int c) {
    for (int k = 0; k < 12; ++k) {
        tileImages[k]->hide();
        tileLabels[k]->hide();
    }
    for (auto* a : arrows) a->hide();
    const int rows = (n + c - 1) / c;
    const QRect S = Shape1->geometry();
    const QWidget* I = tileImages[0];
    const QWidget* L = tileLabels[0];
    const int T = static_cast<int>(std::trunc(double(S.height()) / (rows + 1) - I->height()));
    int M = static_cast<int>(std::trunc(double(S.width()) / (c + 1) - L->width()));
    if (CurGroup == 2) M -= arrows[0]->width();
    const int V = static_cast<int>(
        std::trunc(double(S.height() - 2 * T - I->height() - L->height()) / (rows + 1) -
                   I->height() / 2.0));
    const int H = static_cast<int>(std::trunc(double(S.width()) / (c + 1) - I->width() / 2.0));
    for (int k = 1; k <= n && k <= 12; ++k) {
        QWidget* icon = tileImages[k - 1];
        QWidget* cap = tileLabels[k - 1];
        const int left = ((k - 1) % c) * (icon->width() + H) + S.left() + M;
        const int top = ((k - 1) / c) * (icon->height() + cap->height() + V) + S.top() + T;
        icon->move(left, top);
        cap->move(left - 10, top + icon->height());
    }
    for (auto* icon : tileImages) icon->clear();
    arrows[2]->clear();
    for (auto* cap : tileLabels) setTextColour(cap, Qt::black);
    for (int k = 1; k <= n && k <= 12; ++k) {
        tileImages[k - 1]->show();
        tileImages[k - 1]->raise();
        tileLabels[k - 1]->show();
        tileLabels[k - 1]->raise();
    }
}

void TfrmMain::itemIconHover(int k) { HighlightItemLabel(k); }

void TfrmMain::itemCaptionHover(int k) {
    HighlightItemLabel(k);
    const MainItem* item = FindMainItem(CurGroup, k);
    Memo1->setEnabled(false);
    Memo1->hide();
    const QStringList lines = item ? bulletLines(item->help, false) : QStringList();
    setMemo(lines, 9, true);
    Memo1->setEnabled(true);
}

void TfrmMain::Shape1MouseMove() {
    const QColor standard = QApplication::palette().color(QPalette::WindowText);
    for (auto* cap : tileLabels) setTextColour(cap, standard);
}

// ----- The launch -----------------------------------------------------------------------

void TfrmMain::LaunchTile(int k) {
    Timer1->stop();
    const MainItem* item = FindMainItem(CurGroup, k);
    if (item && HasRight(item->rightGroup, item->rightItem)) {
        const QString cls = QString::fromLatin1(item->windowClass);
        QPointer<QWidget> window = vcl::isWindowClassRegistered(cls)
                                       ? vcl::createWindow(cls, nullptr)
                                       : new TfrmNotYet(cls, QString::fromUtf8(item->caption));
        if (window) {
            bool show = true;
            if (item->group == 4 && item->tile == 5) {
                if (auto* title = vcl::control<QLabel>(window, QStringLiteral("lblTitle")))
                    title->setText(QStringLiteral("总分类账"));
                if (auto* names = dynamic_cast<LedgerNameSettings*>(window.data()))
                    names->setLedgerNames(QStringLiteral("zbzz13"), QStringLiteral("kjkmGL"));
            }
            if (item->listTest)
                if (auto* listed = dynamic_cast<AccountSetListed*>(window.data()))
                    show = listed->accountSetCount() >= 1;
            if (show) ShowWindowModal(window);
            delete window.data();
        }
    }
    RunLaunchCleanups();
    Timer1->start();
}

// ----- Header, marquee, links -----------------------------------------------------------

void TfrmMain::Timer1Timer() {
    if (marqueeStep >= 55) marqueeStep = 1;
    if (marqueeStep == 1) {
        auto* r = QRandomGenerator::global();
        setTextColour(lblHeader4, QColor(r->bounded(255), r->bounded(255), r->bounded(255)));
    }
    if (marqueeStep == 25 || marqueeStep == 26) {
        QFont f = lblHeader4->font();
        f.setBold(marqueeStep == 25);
        lblHeader4->setFont(f);
    }
    lblHeader4->setText(q(VerLeftStr(marqueeText.toStdString(), marqueeStep)));
    ++marqueeStep;
}

void TfrmMain::FormActivate() {
    if (!DemoRunning) Timer1->start();
}
void TfrmMain::FormDeactivate() { Timer1->stop(); }
void TfrmMain::AppActivate() {
    if (!DemoRunning) Timer1->start();
}
void TfrmMain::AppDeactivate() { Timer1->stop(); }

void TfrmMain::lblHeader4MouseEnter() {
    Timer1->stop();
    setTextColour(lblHeader4, QColor(255, 0, 0));
}
void TfrmMain::lblHeader4MouseLeave() { Timer1->start(); }

void TfrmMain::lblHeader1MouseEnter() {
    setMemo(bulletLines({"●这是一款适用于个人兼职会计、代理记账公司、或中小单位的财务软件。",
                         "●适用于各种行业、各种会计制度或会计准则。", "●系统自动提供常用的报表格式。",
                         "●绝大多数功能可多账套同时运行，而不必频繁地在不同账套间切换。",
                         "●可一次性将所有账套的所有凭证、账簿、报表导出到 Excel，以实现异地打印、脱离本系统环境打印。",
                         "●简明易懂，在所有需要的地方，界面上都有说明，不需要额外的操作手册。",
                         "●本软件为绿色软件，全部数据均存放在安装目录中；此外没有对你的机器做任何改变。"},
                        true),
            9, Memo1->isVisible());
}

void TfrmMain::lblHeader3MouseEnter() {
    setTextColour(lblHeader3, QColor(255, 255, 0));
    setMemo(bulletLines({"●本软件的全部数据均存放在安装文件夹中。",
                         "●有疑问时，请先查看各界面上的[操作说明]。"},
                        true),
            1000, Memo1->isVisible());
}
void TfrmMain::lblHeader3MouseLeave() { setTextColour(lblHeader3, kTeal); }

void TfrmMain::linkEnter(TMouseLabel* label, QFrame* frame, const QColor& color) {
    setTextColour(label, color);
    frame->show();
    frame->raise();
    label->raise();
}
void TfrmMain::linkLeave(TMouseLabel* label, QFrame* frame, const QColor& color) {
    setTextColour(label, color);
    frame->hide();
}

void TfrmMain::lblDataRootDirMouseEnter() { linkEnter(lblDataRootDir, bvlDataRootDir, kLinkHover); }
void TfrmMain::lblDataRootDirMouseLeave() { linkLeave(lblDataRootDir, bvlDataRootDir, kLink); }

void TfrmMain::lblOnlineMessageMouseEnter() {
    linkEnter(lblOnlineMessage, bvlOnlineMessage, kInfoHover);
    setMemo(bulletLines({"●Ｕ盘使用的说明：",
                         "●软件 [包括程序、所有的数据] 都在所安装的某个文件夹里面；默认的安装文件夹是 ~/Korvel财务/ ",
                         "●可以将该文件夹拷贝到Ｕ盘中，然后插入到任何电脑使用 [ 双击里面的 Zanfeld 即可运行软件 ]。",
                         "●可以先安装在电脑中使用一段时间，然后拷贝到Ｕ盘中使用；也可以反过来。"},
                        false),
            9, Memo1->isVisible());
}
void TfrmMain::lblOnlineMessageMouseLeave() { linkLeave(lblOnlineMessage, bvlOnlineMessage, kLink); }
void TfrmMain::lblOnlineMessageClick() {
    ShowMsg("本软件可直接在 U盘中使用，\r\r具体方法请见软件主界面的：\r\r【其他功能－数据备份与恢复】，有详细说明。");
}

void TfrmMain::lblDemoMouseEnter() {
    linkEnter(lblDemo, bvlDemo, kLinkHover);
    setMemo(bulletLines({"●点击该处让系统自我演示。",
                         "●该演示真实模仿了手工操作过程中从建账、设置、输入凭证、产生账簿、报表的全部过程，。"},
                        false),
            9, Memo1->isVisible());
}
void TfrmMain::lblDemoMouseLeave() { linkLeave(lblDemo, bvlDemo, kDemo); }

void TfrmMain::lblDemoClick() {
    QWidget* demo = vcl::isWindowClassRegistered(QStringLiteral("TfrmDemo"))
                        ? vcl::createWindow(QStringLiteral("TfrmDemo"), nullptr)
                        : nullptr;
    if (!demo) {
        demo = new TfrmNotYet(QStringLiteral("TfrmDemo"), QStringLiteral("看演示、学操作"));
        // The demonstration resets the flag itself; its stand-in does so when it goes.
        connect(demo, &QObject::destroyed, [] { DemoRunning = false; });
    }
    demo->setAttribute(Qt::WA_DeleteOnClose, true);
    DemoHomeLeft = groupLabels[0]->x() + x();
    DemoHomeTop = Shape1->y() + y();
    demo->move(DemoHomeLeft, DemoHomeTop);
    DemoRunning = true;
    demo->show();
}

void TfrmMain::lblOnlineHelpMouseEnter() {
    linkEnter(lblOnlineHelp, bvlOnlineHelp, kLinkHover);
    setMemo(bulletLines({"●点击该处可以查看操作手册。",
                         "●在本软件中，也有各种适时帮助，请注意各处界面上的说明，如[操作说明]等。"},
                        false),
            9, Memo1->isVisible());
}
void TfrmMain::lblOnlineHelpMouseLeave() { linkLeave(lblOnlineHelp, bvlOnlineHelp, kLink); }

void TfrmMain::lblOnlineHelpClick() {
    const std::string manual = OtherDir + "quenbrook.html";
    if (!QFileInfo(q(manual)).isFile()) {
        ShowMsg("帮助文件不存在！\r\r操作手册的文件名为 quenbrook.html，\r然后拷贝到  " + OtherDir +
                " 中即可。");
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(q(manual)));
}

// ----- Window events --------------------------------------------------------------------

void TfrmMain::FormShow() {
    lblDataRootDir->setText(q("操作员：" + OperatorName + "；财务数据所在文件夹：" + DataRootDir));
    lblDataRootDir->adjustSize();
    bvlDataRootDir->setGeometry(lblDataRootDir->geometry().translated(0, -3));
}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Tiles beyond the current group's count stay hidden (13 and 14 are never used).
    const int shown = CurGroup ? MainGroups()[CurGroup - 1].tiles : 0;
    for (int k = shown; k < 14; ++k) {
        tileImages[k]->hide();
        tileLabels[k]->hide();
    }
    ImgHeader->resize(width(), ImgHeader->height());
    ImgHeader->setPixmap(mainart::header(width(), ImgHeader->height()));
    Bevel1->resize(width(), Bevel1->height());
    lblHeader3->move(ImgHeader->width() - lblHeader3->width() - 10, lblHeader3->y());
    lblHeader4->move(ImgHeader->width() - lblHeader4->width() - 10, lblHeader4->y());
    const std::string image = IniReadSetting(iniName_, {ini::appchange::Section, ini::appchange::Image});
    if (hasBackground_ && !image.empty() && QFileInfo(q(image)).isFile()) placeBackground();
}

void TfrmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
        else
            FormDeactivate();
    }
}

void TfrmMain::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) FormClick();
}

void TfrmMain::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    FormDblClick();
}

void TfrmMain::FormClick() { ShowGeneralHelp(); }

void TfrmMain::FormDblClick() {
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("选择背景图片"), QString(),
        QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (file.isEmpty()) return;
    IniWriteString(iniName_, ini::appchange::Section, ini::appchange::Image, file.toStdString());
    QPixmap pm(file);
    if (pm.isNull()) return;  // the setting stays; a picture that will not load is ignored
    ImgMain->setPixmap(pm);
    hasBackground_ = true;
    placeBackground();
    ImgMain->show();
    Memo1->hide();
    update();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    const bool removable = removableDrive(DataRootDir);
    hide();
    const std::string text = BackupReminderText(removable, today());
    if (!text.empty()) ShowMsg(text);
    Timer1->stop();
    QWidget::closeEvent(event);
}
