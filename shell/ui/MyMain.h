#pragma once
// The main window: the program's launcher. Six group captions on the left open, on
// hover, a grid of item tiles; a click on a tile checks the operator's rights, creates
// the item's function window without owner through the window registry, shows it
// modally and frees it. The header carries the title, the slogan, the user information
// and a marquee typed one character per tick; cw.ini [AppChange] and [Agent] customise
// them. Closing the window reminds of backups (weekly when the data folder is on a
// removable drive, else on the first day of the month).
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/MouseControls.h"

class QFrame;
class QPlainTextEdit;
class QTimer;

// One tile of the launcher.
struct MainItem {
    int group;            // 1..6
    int tile;             // 1..12
    const char* caption;  // the tile's caption
    int rightGroup;
    int rightItem;
    const char* windowClass;
    bool listTest;                  // the window is not shown when its account-set list is empty
    std::vector<const char*> help;  // memo lines (each a bullet)
};
// The 37 items in group and tile order.
const std::vector<MainItem>& MainItems();
const MainItem* FindMainItem(int group, int tile);

// A flow arrow of a group: right of tile Beside (its left + the tiles' width + dx) and dy
// below the top of tile Level, showing the return arrow's picture or the forward one.
struct FlowArrow {
    int beside;
    int level;
    int dx;
    int dy;
    bool returns;
};

struct MainGroup {
    const char* caption;
    int rightCode;
    int tiles;
    int columns;
    std::vector<FlowArrow> arrows;  // ImgArrow1 .. in order
    std::vector<const char*> help;
};
const std::array<MainGroup, 6>& MainGroups();

// The backup reminder for closing on Day with the data folder on a removable drive or
// not; empty when none is due.
std::string BackupReminderText(bool removableDrive, const QDate& day);
// Whether the folder lies on a removable drive (from /sys/block).
bool IsOnRemovableDrive(const std::string& folder);

class TfrmMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* owner = nullptr);
    ~TfrmMain() override;

    // Components (objectName = the name here).
    TMouseLabel* ImgHeader;
    QFrame* Bevel1;
    TMouseLabel* lblHeader1;
    QLabel* lblHeader1_back;
    QLabel* lblHeader2;
    TMouseLabel* lblHeader3;
    TMouseLabel* lblHeader4;
    std::array<TMouseLabel*, 6> groupImages{};  // ImageA .. ImageF
    std::array<TMouseLabel*, 6> groupLabels{};  // LabelA .. LabelF
    TShape* Shape1;
    TShape* Shape2;
    TShape* Shape1Back;
    TShape* Shape2Back;
    std::array<TMouseLabel*, 14> tileImages{};  // Image1 .. Image14
    std::array<TMouseLabel*, 14> tileLabels{};  // Label1 .. Label14
    std::array<TMouseLabel*, 4> arrows{};       // ImgArrow1 .. ImgArrow4
    TMouseLabel* ImgMain;
    QPlainTextEdit* Memo1;
    TMouseLabel* lblDemo;
    QFrame* bvlDemo;
    TMouseLabel* lblOnlineHelp;
    QFrame* bvlOnlineHelp;
    TMouseLabel* lblDataRootDir;
    QFrame* bvlDataRootDir;
    TMouseLabel* lblOnlineMessage;
    QFrame* bvlOnlineMessage;
    QTimer* Timer1;

    int CurGroup = 0;
    int marqueeStep = 1;
    QString marqueeText;
    // Today's date for the backup reminder; tests set another one.
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    // Whether the data folder is on a removable drive; tests set another answer.
    std::function<bool(const std::string&)> removableDrive = IsOnRemovableDrive;

    // Launches the item at tile k of the current group (the click of tile k).
    void LaunchTile(int k);
    // The item help lines as the memo shows them (bullets with empty lines between).
    QStringList memoLines() const;

public slots:
    void LabelAMouseEnter() { groupHover(1); }
    void LabelBMouseEnter() { groupHover(2); }
    void LabelCMouseEnter() { groupHover(3); }
    void LabelDMouseEnter() { groupHover(4); }
    void LabelEMouseEnter() { groupHover(5); }
    void LabelFMouseEnter() { groupHover(6); }
    void Image1Click() { LaunchTile(1); }
    void Label1Click() { Image1Click(); }
    void Image1MouseMove() { itemIconHover(1); }
    void Label1MouseEnter() { itemCaptionHover(1); }
    void Image2Click() { LaunchTile(2); }
    void Label2Click() { Image2Click(); }
    void Image2MouseMove() { itemIconHover(2); }
    void Label2MouseEnter() { itemCaptionHover(2); }
    void Image3Click() { LaunchTile(3); }
    void Label3Click() { Image3Click(); }
    void Image3MouseMove() { itemIconHover(3); }
    void Label3MouseEnter() { itemCaptionHover(3); }
    void Image4Click() { LaunchTile(4); }
    void Label4Click() { Image4Click(); }
    void Image4MouseMove() { itemIconHover(4); }
    void Label4MouseEnter() { itemCaptionHover(4); }
    void Image5Click() { LaunchTile(5); }
    void Label5Click() { Image5Click(); }
    void Image5MouseMove() { itemIconHover(5); }
    void Label5MouseEnter() { itemCaptionHover(5); }
    void Image6Click() { LaunchTile(6); }
    void Label6Click() { Image6Click(); }
    void Image6MouseMove() { itemIconHover(6); }
    void Label6MouseEnter() { itemCaptionHover(6); }
    void Image7Click() { LaunchTile(7); }
    void Label7Click() { Image7Click(); }
    void Image7MouseMove() { itemIconHover(7); }
    void Label7MouseEnter() { itemCaptionHover(7); }
    void Image8Click() { LaunchTile(8); }
    void Label8Click() { Image8Click(); }
    void Image8MouseMove() { itemIconHover(8); }
    void Label8MouseEnter() { itemCaptionHover(8); }
    void Image9Click() { LaunchTile(9); }
    void Label9Click() { Image9Click(); }
    void Image9MouseMove() { itemIconHover(9); }
    void Label9MouseEnter() { itemCaptionHover(9); }
    void Image10Click() { LaunchTile(10); }
    void Label10Click() { Image10Click(); }
    void Image10MouseMove() { itemIconHover(10); }
    void Label10MouseEnter() { itemCaptionHover(10); }
    void Image11Click() { LaunchTile(11); }
    void Label11Click() { Image11Click(); }
    void Image11MouseMove() { itemIconHover(11); }
    void Label11MouseEnter() { itemCaptionHover(11); }
    void Image12Click() { LaunchTile(12); }
    void Label12Click() { Image12Click(); }
    void Image12MouseMove() { itemIconHover(12); }
    void Label12MouseEnter() { itemCaptionHover(12); }
    void Shape1MouseMove();
    void FormClick();
    void FormShow();
    void FormDblClick();
    void FormActivate();
    void FormDeactivate();
    void AppActivate();
    void AppDeactivate();
    void Timer1Timer();
    void lblDemoClick();
    void lblDemoMouseEnter();
    void lblDemoMouseLeave();
    void lblOnlineHelpClick();
    void lblOnlineHelpMouseEnter();
    void lblOnlineHelpMouseLeave();
    void lblHeader1MouseEnter();
    void lblHeader3MouseEnter();
    void lblHeader3MouseLeave();
    void lblHeader4MouseEnter();
    void lblHeader4MouseLeave();
    void lblDataRootDirMouseEnter();
    void lblDataRootDirMouseLeave();
    void lblOnlineMessageMouseEnter();
    void lblOnlineMessageMouseLeave();
    void lblOnlineMessageClick();

public:
    // Named by the design and doing nothing. A click or double click on these labels is
    // not the window's either: only the background answers them.
    void lblHeader1Click() {}
    void lblHeader3Click() {}
    void lblHeader4Click() {}
    void lblDataRootDirClick() {}

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::string iniName_;
    bool hasBackground_ = false;
    bool closing_ = false;
    // Makes every control of the window from its control table.
    void createControls();
    void groupHover(int g);
    void itemIconHover(int k);
    void itemCaptionHover(int k);
    void LayoutGroupItems(int n, int c);
    void HighlightGroupLabel(int g);
    void HighlightItemLabel(int k);
    void ShowGeneralHelp();
    void setMemo(const QStringList& lines, int scrollFrom, bool visible);
    void placeBackground();
    void sizeBackground();
    bool onBackground(const QPoint& at) const;
    void linkEnter(TMouseLabel* label, QFrame* frame, const QColor& color);
    void frameAroundText(const QLabel* label, QFrame* frame);
    void linkLeave(TMouseLabel* label, QFrame* frame, const QColor& color);
};

// The one instance while the program runs.
extern TfrmMain* frmMain;
// The guided demonstration sets this true while it runs; the marquee then stays off.
extern bool DemoRunning;
// Where the demonstration window is placed (its home position).
extern int DemoHomeLeft;
extern int DemoHomeTop;
