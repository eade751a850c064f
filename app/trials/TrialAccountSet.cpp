// For the keyboard trials run by hand (scripts/keyboard-trials): gives a copy of the installed
// program's folder one account set, as a new user creates it from 创建新账套 (甲账套, the
// small-enterprise system, started in January 2024), so that a trial can open its windows.
//
//   trial_account_set FOLDER
#include <QtCore/QCoreApplication>
#include <cstdio>
#include <string>

#include "accountsets/AccountSetCreation.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"

namespace {

// Says every message on the standard error: nothing here asks a question.
class SaidSink : public MessageSink {
public:
    MsgAnswer show(const std::string&, const std::string& text, MsgButtons) override {
        std::fprintf(stderr, "%s\n", text.c_str());
        return MsgAnswer::Ok;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: trial_account_set FOLDER\n");
        return 2;
    }
    std::string root = argv[1];
    if (root.empty() || root.back() != '/') root += '/';
    SetProgramFilePath(root + "Zanfeld");
    ExeDir = DataRootDir = root;
    SysDataDir = root + "sysdata/";
    ReportDir = root + "报表/";
    QuickReportDir = root + "快捷报表/";
    OtherDir = root + "其他/";
    OperatorName = "管理员";
    OperatorCode = "1";
    OperatorIsAdmin = true;
    SaidSink said;
    const ScopedMessageSink scope(said);
    NewAccountSet set;
    set.name = "甲账套";
    set.beginYear = 2024;
    set.beginMonth = 1;
    set.unitName = "某某科技有限公司";
    set.kjgs = "433333";
    set.zdbh = 51;
    set.systemEntry = "51    小企业会计准则(小规模、一般)";
    const int64_t id = CreateAccountSet(set);
    db::Database::closeAll();
    if (id <= 0) return 1;
    std::printf("%lld\n", static_cast<long long>(id));
    return 0;
}
