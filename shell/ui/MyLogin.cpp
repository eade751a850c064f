/*
 * Checks an operator's code and password and, on success, publishes the operator's identity and
 * rights in program-wide variables before giving way to the next window. The operator table is
 * read into memory in the constructor, and the checks work on that copy, so it is read again after
 * a password change or a visit to the administration. Login, password change and, once operators
 * exist, administration pass through CheckLoginInput, which leaves the matching operator in the
 * found fields for its caller. An unreadable table is kept apart from an empty one throughout,
 * because an empty table opens the administration without a password.
 */
#include "shell/ui/MyLogin.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <cstdlib>

#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyRights.h"
#include "core/MyVer.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GiveWay.h"
#include "platform/vcl/WindowKit.h"
#include "shell/ui/MyLoginAdm.h"
#include "shell/ui/MyLoginPwd.h"
#include "shell/ui/MyMainArt.h"

TfrmLogin* frmLogin = nullptr;

namespace {

using kit::q;

// Blanks around the text and the case of ASCII letters do not count: " A1 " becomes "a1". The
// administration window folds codes and new passwords in the same way before saving, so the two
// must stay in step.
std::string lowTrim(const QString& s) { return gbk::asciiLower(gbk::trim(s.toStdString())); }

// The button panel reports double clicks on its empty part.
class ButtonPanel : public QFrame {
public:
    using QFrame::QFrame;
    std::function<void()> onDblClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override {
        // Without a handler the double click is simply swallowed.
        if (onDblClick) onDblClick();
    }
};

}  // namespace

TfrmLogin::TfrmLogin(QWidget* owner) : QDialog(owner) {
    frmLogin = this;
    setObjectName(QStringLiteral("frmLogin"));
    // With these flags the title bar carries no close button, which goes with Esc being ignored in
    // keyPressEvent.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    {
        auto* row = new QHBoxLayout(Panel1);
        auto* icon = new QLabel(Panel1);
        icon->setPixmap(mainart::loginIcon(32));
        auto* title = new QLabel(QStringLiteral("操作员登录"), Panel1);
        QFont f = title->font();
        f.setPixelSize(20);
        f.setBold(true);
        title->setFont(f);
        row->addWidget(icon);
        row->addWidget(title);
        row->addStretch();
    }
    Panel1->setMinimumHeight(50);
    root->addWidget(Panel1);

    auto* fields = new QGridLayout;
    fields->setContentsMargins(40, 20, 40, 12);
    fields->setVerticalSpacing(10);
    edtBH = new QLineEdit(this);
    edtBH->setObjectName(QStringLiteral("edtBH"));
    // The limits of 4 for the code and 10 for the password match the boxes in the administration
    // window; a shorter one here would keep out an operator who was entered there.
    edtBH->setMaxLength(4);
    edtBH->setToolTip(QStringLiteral("可回车移动"));
    edtMC = new QLineEdit(this);
    edtMC->setObjectName(QStringLiteral("edtMC"));
    edtMC->setReadOnly(true);
    // The name is never typed: edtBHExit writes it from the operator found for the code.
    edtMC->setEnabled(false);
    edtMC->setToolTip(QStringLiteral("不能输入"));
    edtMM = new QLineEdit(this);
    edtMM->setObjectName(QStringLiteral("edtMM"));
    edtMM->setMaxLength(10);
    edtMM->setEchoMode(QLineEdit::Password);
    edtMM->setToolTip(QStringLiteral("可回车移动"));
    edtBH->setInputMethodHints(Qt::ImhLatinOnly);
    edtMM->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    fields->addWidget(new QLabel(QStringLiteral("代    号"), this), 0, 0);
    fields->addWidget(edtBH, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("名    称"), this), 1, 0);
    fields->addWidget(edtMC, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("密    码"), this), 2, 0);
    fields->addWidget(edtMM, 2, 1);
    root->addLayout(fields);

    auto* panel3 = new ButtonPanel(this);
    Panel3 = panel3;
    Panel3->setObjectName(QStringLiteral("Panel3"));
    panel3->onDblClick = [this] { Panel3DblClick(); };
    auto* buttons = new QHBoxLayout(Panel3);
    auto button = [this, buttons](const char* name, const QString& text) {
        QPushButton* b = kit::button(Panel3, name, text);
        buttons->addWidget(b);
        return b;
    };
    btnOK = button("btnOK", QStringLiteral("登　录"));
    btnPwd = button("btnPwd", QStringLiteral("修改密码"));
    btnUsers = button("btnUsers", QStringLiteral("操作员管理"));
    btnClose = button("btnClose", QStringLiteral("退　出"));
    btnClose->setShortcut(QKeySequence(QStringLiteral("Alt+Z")));
    root->addWidget(Panel3);

    Panel4 = new QLabel(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setMinimumHeight(26);
    Panel4->setAlignment(Qt::AlignCenter);
    Panel4->setWordWrap(true);
    root->addWidget(Panel4);

    edtBH->installEventFilter(this);
    edtMM->installEventFilter(this);
    vcl::connectHandlers(this);
    setFixedSize(430, 290);

    // FormCreate.
    iniName_ = GetIniFileName();
    setWindowTitle(QString::fromUtf8(AppTitle));
    // The title from the settings replaces the built-in one only when the switch is exactly "yes".
    if (IniReadSetting(iniName_, {ini::appchange::Section, ini::appchange::Change}) == "yes")
        setWindowTitle(
            q(IniReadSetting(iniName_, {ini::appchange::Section, ini::appchange::Caption})));
    kit::paint(Panel1, QColor(236, 233, 216));
    openOperators();
    // The unreadable case has to come first: the table may then hold no rows, and the next branch
    // would invite the user to add an operator.
    if (!unreadable_.empty()) {
        Panel4->setText(QStringLiteral("系统数据库无法读取，不能登录。"));
        btnUsers->setEnabled(false);
    } else if (operatorCount() == 0) {
        kit::paint(Panel4, QColor(173, 216, 230));
        Panel4->setText(QStringLiteral("系统中没有操作员，请点击[操作员管理]增加。"));
    } else if (operatorCount() == 1) {
        // With a single operator the code and name are filled in, so only the password is left to
        // type.
        edtBH->setText(q(qryOperators.front().code));
        edtMC->setText(q(qryOperators.front().name));
        Panel4->setText(
            QStringLiteral("默认操作员代号为 1，密码为空；点击[操作员管理]可增加新操作员"));
    }
    InitRightsTable();
}

TfrmLogin::~TfrmLogin() {
    // The pointer is emptied only if no later window has taken it over.
    if (frmLogin == this) frmLogin = nullptr;
}

// A table that cannot be read has been reported. It is no empty table: an empty one lets
// anyone into the administration, an unreadable one lets nobody in.
void TfrmLogin::openOperators() {
    OperatorTable table = ReadOperatorTable(OperatorOrder::AsStored);
    qryOperators = std::move(table.rows);
    // An empty unreadable_ means that the table was read; refuseUnreadable and the constructor use
    // it as the flag.
    unreadable_ = table.readable ? std::string() : table.error;
}

bool TfrmLogin::refuseUnreadable() const {
    if (unreadable_.empty()) return false;
    ShowMsg("系统数据库无法读取，不能登录，也不能进入[操作员管理]。\r\r●错误信息：\r\r" +
            unreadable_);
    return true;
}

int TfrmLogin::operatorCount() const { return int(qryOperators.size()); }

void TfrmLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmLogin::FormShow() {
    if (!fitted_) {
        fitted_ = true;
        FitFormToScreen(this);
    }
    CenterFormOnScreen(this);
    edtBH->setFocus();
}

void TfrmLogin::FormClose() { qryOperators.clear(); }

void TfrmLogin::done(int result) {
    // QDialog may be told to finish more than once; the closing work runs only the first time.
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

void TfrmLogin::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the window: only the exit button does.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

bool TfrmLogin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Moving the focus off the code box raises its FocusOut, so Enter also brings up the
            // operator's name through the branch below. The key is then swallowed, otherwise
            // QDialog could take it as a press of its default button.
            if (watched == edtBH) edtMM->setFocus();
            if (watched == edtMM) btnOK->setFocus();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == edtBH) {
        edtBHExit();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLogin::edtBHExit() {
    LookUpOperator();
    // For an unknown code foundName_ is empty, which wipes the name of the operator looked up
    // before.
    edtMC->setText(q(foundName_));
}

bool TfrmLogin::LookUpOperator() {
    // Emptied before the search, so that a miss leaves nothing of the previous operator for a
    // caller to use.
    foundCode_.clear();
    foundName_.clear();
    foundPasswordHash_.clear();
    foundRights_.clear();
    foundAdmin_ = false;
    enteredCode_ = lowTrim(edtBH->text());
    enteredName_ = gbk::trim(edtMC->text().toStdString());
    enteredPassword_ = lowTrim(edtMM->text());
    const OperatorRow* row = FindOperator(qryOperators, enteredCode_);
    if (!row) return false;
    foundCode_ = enteredCode_;
    // The code as stored, not as typed, is the key for writing the row back. It changes only on a
    // hit, so it may be used only after a successful lookup. The fields are copies, and outlive
    // the reload of qryOperators.
    storedCode_ = row->code;
    foundName_ = gbk::trim(row->name);
    foundPasswordHash_ = row->passwordHash;
    foundAdmin_ = row->isAdmin;
    foundRights_ = row->rights;
    return true;
}

bool TfrmLogin::CheckLoginInput() {
    if (refuseUnreadable()) return false;
    if (operatorCount() == 0) {
        ShowMsg("系统中没有操作员，请点击[操作员管理]增加。");
        return false;
    }
    if (gbk::trim(edtBH->text().toStdString()).empty()) {
        ShowMsg("请输入操作员代号。");
        return false;
    }
    // Looked up again although leaving the code box has done so already: the password was typed
    // after that, and enteredPassword_ is taken from the box only here.
    if (!LookUpOperator()) {
        ShowMsg("没有该操作员！");
        return false;
    }
    if (!VerifyOperatorPassword(foundPasswordHash_, enteredPassword_)) {
        ShowMsg("密码错误！");
        return false;
    }
    return true;
}

void TfrmLogin::btnOKClick() {
    if (!CheckLoginInput()) return;
    // All of this is set before the next window comes up, so that it finds the operator and the
    // input settings in place.
    OperatorName = foundName_;
    OperatorCode = storedCode_;
    OperatorPassword = enteredPassword_;
    OperatorIsAdmin = foundAdmin_;
    OperatorRights = foundRights_;
    ChineseImeIndex = 0;
    using namespace ini::runparams;
    // A missing or non-numeric setting gives 0.
    ChineseImeIndex = std::atoi(IniReadSetting(iniName_, {Section, ImeChn}).c_str());
    ForceIme = IniReadSetting(iniName_, {Section, ImeForce}) == "1";
    // next_ turns null by itself if the window it points to is destroyed; then this window just
    // closes and GaveWay stays false.
    if (next_) {
        gaveWay_ = true;
        vcl::giveWay(this, next_, [this] { close(); });
    } else {
        close();
    }
}

void TfrmLogin::btnPwdClick() {
    if (!CheckLoginInput()) return;
    const QString name = QString::fromStdString(gbk::trim(edtMC->text().toStdString()));
    TfrmLoginPwd dialog(this);
    // Placed against the right edge of this window: at x 100 with a frame 430 wide, it opens at
    // 530.
    dialog.move(x() + frameGeometry().width(), y());
    dialog.ForOperator(name);
    dialog.exec();
    if (!PasswordSaved) return;
    if (!ChangeOperator(storedCode_, {.password = NewPassword})) return;
    // The copy in memory still holds the old hash; without the reload the next check would go by
    // the old password.
    openOperators();
    ShowMsg(name.toStdString() + "的密码已修改！");
}

void TfrmLogin::btnUsersClick() {
    if (refuseUnreadable()) return;
    const int count = operatorCount();
    // With no operators there is nobody to check, and the first one has to be added somehow, so
    // the administration opens directly. With one, a correct password is enough and the role is
    // given below if it is lacking. With two or more, the operator must already be an
    // administrator.
    if (count > 0) {
        if (!CheckLoginInput()) return;
        if (count > 1 && !foundAdmin_) {
            ShowMsg(
                "对不起，您不是管理员身份，无法进入。\r\r注：是否管理员身份，可由具有管理员身份的操"
                "作员\r\r"
                "　　进入登录界面的【操作员管理】处查看。");
            return;
        }
        if (count == 1 && !foundAdmin_) {
            // If the role cannot be written, the administration stays shut.
            if (!ChangeOperator(storedCode_, {.isAdmin = true})) return;
        }
    }
    {
        TfrmLoginAdm adm(this);
        adm.exec();
    }
    // Read again however the administration ended, since each change there is written at once and
    // not on closing.
    openOperators();
    if (operatorCount() >= 1) {
        kit::paint(Panel4, kit::kPanelGrey);
        Panel4->clear();
        edtBH->setFocus();
    }
}

void TfrmLogin::btnCloseClick() { close(); }

void TfrmLogin::Panel3DblClick() {
    // Eight GBK bytes per column, padded with blanks.
    auto pad8 = [](const std::string& s) {
        // A longer text is cut and a shorter one filled: a code of two bytes gets six blanks, and
        // a name of two Chinese characters, four bytes in GBK, gets four.
        std::string t = VerLeftStr(s, 8);
        for (int n = gbk::byteLength(t); n < 8; ++n) t += ' ';
        return t;
    };
    std::string text = "\r系统中所有操作员如下：\r\r代号　　名称　　是否管理员身份\r";
    for (const OperatorRow& row : qryOperators)
        text += pad8(row.code) + pad8(row.name) + (row.isAdmin ? "　是" : "不是") + "\r";
    ShowMsg(text);
}
