// The installer tried as a new user tries it, with a home folder of its own and the build's
// own payload: install into ~/Korvel财务, start the installed program (headless) and read
// what it logs, see the installer refuse while it runs, then end it, give the installation
// an account set with vouchers and an older program, upgrade, and start it again: the set
// is found and its lines and totals are as they were.
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <chrono>
#include <thread>

#include "../../tests/SetupFixture.h"
#include "core/MyToXls.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "setup/SetupFiles.h"
#include "setup/ui/Unit1.h"
#include "testsupport/RecordingSink.h"

namespace {

// Runs a fresh window through one installation or upgrade of Folder.
void runSetup(int choice, const std::string& folder) {
    TForm1 form;
    form.show();
    vcl::control<TRadioGroup>(&form, QStringLiteral("rdoGrp1"))->button(choice)->click();
    if (choice == 0) {
        auto* edit = vcl::control<QLineEdit>(&form, QStringLiteral("Edit1"));
        edit->clear();
        edit->insert(QString::fromStdString(folder));
    } else {
        SetFolderBrowser([folder](const std::string&) { return folder; });
        QTest::mouseClick(vcl::control<QPushButton>(&form, QStringLiteral("sTxtSelectDir")),
                          Qt::LeftButton);
    }
    QTest::mouseClick(vcl::control<QPushButton>(&form, QStringLiteral("sTxtStart")),
                      Qt::LeftButton);
    SetFolderBrowser({});
}

// The installed program, started headless on a screen of 1024 x 768.
class Program {
public:
    Program(const std::string& root, const std::string& screenConfig) {
        process_.setProgram(QString::fromStdString(root + "Zanfeld"));
        process_.setWorkingDirectory(QString::fromStdString(root));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   QStringLiteral("offscreen:configfile=") + QString::fromStdString(screenConfig));
        process_.setProcessEnvironment(env);
        process_.start();
        process_.waitForStarted(10000);
    }
    ~Program() { end(); }
    void end() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(10000);
    }
    bool running() {
        process_.waitForFinished(0);  // takes in an end that happened meanwhile
        return process_.state() == QProcess::Running;
    }

private:
    QProcess process_;
};

// Waits for the log line of the program's start, the Nth of the file; "" after a minute.
std::string awaitStartLine(const std::string& log, int nth) {
    for (int i = 0; i < 600; ++i) {
        const std::string text = readFile(log);
        size_t at = 0;
        for (int n = 0; n < nth; ++n) {
            at = text.find("Zanfeld 3.94.6 running in", n == 0 ? 0 : at + 1);
            if (at == std::string::npos) break;
        }
        if (at != std::string::npos) return text.substr(at, text.find('\n', at) - at);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

std::vector<std::string> voucherLines(const std::string& path) {
    std::vector<std::string> rows;
    {
        db::Database d(path);
        auto rs = d.query(
            "select year, month, pzh, XhinPzh, zy, kjdm, jfJE, dfJE from pzGL "
            "order by year, month, pzh, XhinPzh");
        for (rs->First(); !rs->Eof(); rs->Next()) {
            std::string row;
            for (const char* c : {"year", "month", "pzh", "XhinPzh", "zy", "kjdm", "jfJE", "dfJE"})
                row += (*rs)[c].asString() + "|";
            rows.push_back(row);
        }
        rows.push_back("total debit " + d.scalar("select sum(jfJE) from pzGL").asString() +
                       ", credit " + d.scalar("select sum(dfJE) from pzGL").asString());
    }
    db::Database::closeAll();
    return rows;
}

TEST(NewUserTrial, InstallRunUpgradeAndRunAgain) {
    vcl::ensureApplication();
    SetupHome home;
    RecordingSink sink;
    ScopedMessageSink scope(sink);
    const std::string build = KORVEL_BUILD_DIR;
    TForm1::Payload() = [build] {
        return std::unique_ptr<PayloadSource>(new FolderPayload(build));
    };
    // The machine as it is: the mark the program holds in its folder is what refuses, not
    // other programs of this machine named Zanfeld.
    TForm1::Probes() = [] { return MachineStartProbes(); };
    home.tmp.write("screen.json",
                   "{\"screens\": [{\"name\": \"S\", \"x\": 0, \"y\": 0, \"width\": 1024, "
                   "\"height\": 768, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n");
    const std::string screen = home.tmp.file("screen.json");
    const std::string root = home.home() + "Korvel财务/";
    const std::string log = root + "其他/Zanfeld.log";

    runSetup(0, "~/Korvel财务");
    ASSERT_EQ(sink.lastText(), InstallSuccessMessage(root));
    EXPECT_EQ(modeOf(root + "Zanfeld"), 0755u);
    EXPECT_TRUE(exists(home.desktop() + "/Korvel财务.desktop"));
    {
        Program program(root, screen);
        EXPECT_EQ(awaitStartLine(log, 1), "Zanfeld 3.94.6 running in " + root +
                                              " with 0 account sets and 20 report templates");
        ASSERT_TRUE(program.running());
        EXPECT_TRUE(FindProc("Zanfeld"));
        sink.shown.clear();
        runSetup(1, root);
        EXPECT_EQ(sink.lastText(), ProgramRunningMessage);
        sink.shown.clear();
        runSetup(0, root);
        EXPECT_EQ(sink.lastText(), ProgramRunningMessage) << "nor installed over";
    }

    // An account set with two vouchers, and the program made an older version.
    const std::string set = root + "sysdata/cw1.mdb";
    std::filesystem::copy_file(root + "sysdata/cwWrk.mdb", set);
    {
        db::Database(root + "sysdata/cwSys.mdb")
            .exec(
                "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, "
                "dwmc) values ('试用账套', 'cw1.mdb', '51', 2024, 1, 2024, 3, '试用单位')");
        db::Database d(set);
        const char* insert =
            "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, jfJE, dfJE) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?)";
        d.exec(insert, {2024, 1, 5, 1, 1, std::string("收到货款"), std::string("1001"), 1000.5, 0});
        d.exec(insert, {2024, 1, 5, 1, 2, std::string("收到货款"), std::string("5001"), 0, 1000.5});
        d.exec(insert, {2024, 2, 9, 1, 1, std::string("付办公费"), std::string("5602"), 230.25, 0});
        d.exec(insert, {2024, 2, 9, 1, 2, std::string("付办公费"), std::string("1002"), 0, 230.25});
    }
    db::Database::closeAll();
    const std::vector<std::string> before = voucherLines(set);
    ASSERT_EQ(before.size(), 5u);
    EXPECT_EQ(before.back(), "total debit 1230.75, credit 1230.75");
    std::string program = readFile(root + "Zanfeld");
    const std::string marker = "KORVEL-PROGRAM-VERSION:3.94.6";
    const size_t at = program.find(marker);
    ASSERT_NE(at, std::string::npos);
    program.replace(at, marker.size(), "KORVEL-PROGRAM-VERSION:3.93.6");
    writeFile(root + "Zanfeld", program);
    uint16_t v[4];
    ReadFileVersion(root + "Zanfeld", v[0], v[1], v[2], v[3]);
    EXPECT_EQ(v[1], 93);

    sink.shown.clear();
    runSetup(1, root);
    ASSERT_EQ(sink.lastText(), UpgradeSuccessMessage(root));
    ReadFileVersion(root + "Zanfeld", v[0], v[1], v[2], v[3]);
    EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{3, 94, 6}));
    EXPECT_EQ(modeOf(root + "Zanfeld"), 0755u);
    {
        Program again(root, screen);
        EXPECT_EQ(awaitStartLine(log, 2), "Zanfeld 3.94.6 running in " + root +
                                              " with 1 account sets and 20 report templates");
    }
    EXPECT_EQ(voucherLines(set), before);

    TForm1::Payload() = [] { return std::unique_ptr<PayloadSource>(new ResourcePayload); };
    TForm1::Probes() = [] { return MachineStartProbes(); };
}

}  // namespace
