// What the window checks compare (WindowSeen.h), on small samples: each kind of control a user
// reads a value from, changed by a step, is told as the user reads it, and the parts of another
// control and the notes to read are not; each kind of write to the installation's databases and
// cw.ini is told by table and row or by section and key, and a file rewritten with what it held is
// no write.
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "CheckSamples.h"
#include "platform/db/Database.h"
#include "platform/vcl/Application.h"
#include "testsupport/ui/WindowSeen.h"

namespace {

// A control added to the sample window with its component name.
template <class Control>
Control* add(QWidget& w, Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    w.layout()->addWidget(control);
    return control;
}

}  // namespace

// Each kind of control, changed by a step as the window is looked at, is told by its name with
// what it showed before and shows after, as a user reads it: a memo's text, a rich memo's, a spin
// box's, a check box ticked or partly ticked, the rows chosen in a list view (a row once, however
// many columns it has), an item of a check list partly ticked. What is only part of another control
// (a spin box's own field), a note to read (a read-only memo following the keyboard), a list's
// current item that it does not highlight and a push button, which shows no value, are not told.
TEST(WindowSeen, TellsEachKindOfControlChangedAsAUserReadsIt) {
    vcl::ensureApplication();
    using Make = std::function<std::function<void()>(QWidget & window)>;
    const struct {
        const char* what;
        Make make;  // lays the controls, and returns the step that changes them
        QStringList told;
    } cases[] = {
        {"a field",
         [](QWidget& w) {
             auto* e = add(w, new QLineEdit(QStringLiteral("5"), &w), "edtJE");
             return [e] { e->setText(QStringLiteral("5.00")); };
         },
         {QStringLiteral("edtJE: '5' → '5.00' during a step")}},
        {"a memo",
         [](QWidget& w) {
             auto* m = add(w, new QPlainTextEdit(QStringLiteral("甲"), &w), "Memo1");
             return [m] { m->setPlainText(QStringLiteral("乙")); };
         },
         {QStringLiteral("Memo1: '甲' → '乙' during a step")}},
        {"a rich memo",
         [](QWidget& w) {
             auto* m = add(w, new QTextEdit(QStringLiteral("甲"), &w), "Memo2");
             return [m] { m->setPlainText(QStringLiteral("乙")); };
         },
         {QStringLiteral("Memo2: '甲' → '乙' during a step")}},
        {"a note to read that follows the keyboard",
         [](QWidget& w) {
             auto* plain = add(w, new QPlainTextEdit(QStringLiteral("甲"), &w), "MemoHelp");
             plain->setReadOnly(true);
             auto* rich = add(w, new QTextEdit(QStringLiteral("甲"), &w), "MemoHint");
             rich->setReadOnly(true);
             return [plain, rich] {
                 plain->setPlainText(QStringLiteral("乙"));
                 rich->setPlainText(QStringLiteral("乙"));
             };
         },
         {}},
        {"a spin box, not its own field as well",
         [](QWidget& w) {
             auto* s = add(w, new QSpinBox(&w), "UpDownY");
             s->setRange(2000, 2100);
             s->setValue(2024);
             return [s] { s->setValue(2025); };
         },
         {QStringLiteral("UpDownY: '2024' → '2025' during a step")}},
        {"a check box partly ticked",
         [](QWidget& w) {
             auto* ticked = add(w, new QCheckBox(QStringLiteral("全部"), &w), "chkAll");
             auto* unticked = add(w, new QCheckBox(QStringLiteral("部分"), &w), "chkSome");
             ticked->setTristate(true);
             unticked->setTristate(true);
             ticked->setChecked(true);
             return [ticked, unticked] {
                 ticked->setCheckState(Qt::PartiallyChecked);
                 unticked->setCheckState(Qt::PartiallyChecked);
             };
         },
         {QStringLiteral("chkAll: chosen → partly ticked during a step"),
          QStringLiteral("chkSome: not chosen → partly ticked during a step")}},
        {"a row chosen in a list view of two columns",
         [](QWidget& w) {
             auto* tree = add(w, new QTreeWidget(&w), "tvKm");
             tree->setColumnCount(2);
             for (const char* code : {"1001", "1002"})
                 new QTreeWidgetItem(tree, {QString::fromLatin1(code), QStringLiteral("科目")});
             return [tree] { tree->setCurrentItem(tree->topLevelItem(1)); };
         },
         {QStringLiteral("tvKm: none chosen → rows 1 chosen during a step")}},
        {"a list whose item is made current, not highlighted, as it takes the keyboard",
         [](QWidget& w) {
             auto* list = add(w, new QListWidget(&w), "lstKm");
             list->addItems({QStringLiteral("库存现金"), QStringLiteral("银行存款")});
             return [list] { list->setCurrentRow(1, QItemSelectionModel::NoUpdate); };
         },
         {}},
        {"a row of buttons laid anew, a file chooser among them",
         [](QWidget& w) {
             auto* row = add(w, new QWidget(&w), "pnl_custom");
             auto* layout = new QVBoxLayout(row);
             for (const QString& text : {QStringLiteral("凭证模板"), QStringLiteral("...")})
                 layout->addWidget(new QPushButton(text, row));
             return [row, layout] {
                 qDeleteAll(row->findChildren<QPushButton*>());
                 for (const QString& text : {QStringLiteral("复制凭证"), QStringLiteral("...")})
                     layout->addWidget(new QPushButton(text, row));
             };
         },
         {}},
        {"an item of a check list partly ticked",
         [](QWidget& w) {
             auto* list = add(w, new QListWidget(&w), "chkLstKm");
             for (const QString& text : {QStringLiteral("库存现金"), QStringLiteral("银行存款")}) {
                 auto* item = new QListWidgetItem(text, list);
                 item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                 item->setCheckState(Qt::Unchecked);
             }
             return [list] { list->item(1)->setCheckState(Qt::PartiallyChecked); };
         },
         {QStringLiteral("chkLstKm: none chosen → none chosen, ticked 1 during a step")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setObjectName(QStringLiteral("frmSample"));
        new QVBoxLayout(&window);
        const std::function<void()> step = c.make(window);
        window.show();
        settle(20);
        const windowseen::WindowSeen seen = windowseen::noteWindow(&window);
        step();
        settle(5);
        QStringList told;
        for (const LayoutOffender& o : windowseen::changesSince(
                 seen, QStringLiteral("frmSample"), QStringLiteral(" during a step"), {}, {})) {
            EXPECT_EQ(o.window, QStringLiteral("frmSample"));
            told << o.control + QStringLiteral(": ") + o.fault;
        }
        EXPECT_EQ(told, c.told);
    }
}

namespace {

// The installation as read after a step: every file's time moved on first, as a step a user takes
// comes later than the reading before it (the reading knows a file unchanged by its size and time,
// and a step within the clock's tick would pass for none).
windowseen::FilesSeen readAfterAStep(const SampleInstallation& folder) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::recursive_directory_iterator(folder.root))
        if (entry.is_regular_file())
            fs::last_write_time(entry.path(),
                                fs::last_write_time(entry.path()) + std::chrono::seconds(2));
    return windowseen::readInstallation(folder.root);
}

}  // namespace

// Each write a step makes to the installation is told where it is and what it changed: a table's
// rows written, gone or changed (a table made or dropped too), a database made or removed, a key
// of cw.ini given another value, added, removed or added in another section beside one of its
// name, a line that is no key. A database rewritten with the rows it held, and cw.ini written
// again with its keys spaced and ordered otherwise, are no write.
TEST(WindowSeen, TellsEachWriteToTheInstallationByTableAndRowOrBySectionAndKey) {
    vcl::ensureApplication();
    using Step = std::function<void(const SampleInstallation& folder, const db::Database& d)>;
    const auto ini = [](const SampleInstallation& folder, const char* text) {
        std::ofstream(folder.ini) << text;
    };
    const char* const kIni = "[Params]\nFit2Screen=1\n[Walk]\nLeft=1\nRight=2\n";
    const struct {
        const char* what;
        Step step;
        QStringList told;  // "where: what changed"
    } cases[] = {
        {"nothing", [](const SampleInstallation&, const db::Database&) {}, {}},
        {"a row added and deleted again",
         [](const SampleInstallation&, const db::Database& d) {
             d.exec("insert into kjkm (id, dm) values (3, '1003')");
             d.exec("delete from kjkm where id = 3");
         },
         {}},
        {"a row added",
         [](const SampleInstallation&, const db::Database& d) {
             d.exec("insert into kjkm (id, dm) values (3, '1003')");
         },
         {QStringLiteral("sysdata/cwSample.mdb kjkm: 1 row(s) written, such as '3 | 1003'")}},
        {"a row deleted",
         [](const SampleInstallation&, const db::Database& d) {
             d.exec("delete from kjkm where id = 2");
         },
         {QStringLiteral(
             "sysdata/cwSample.mdb kjkm: 1 row(s) gone or changed, such as '2 | 1002'")}},
        {"a row changed",
         [](const SampleInstallation&, const db::Database& d) {
             d.exec("update kjkm set dm = '1009' where id = 1");
         },
         {QStringLiteral("sysdata/cwSample.mdb kjkm: 1 row(s) written, such as '1 | 1009'; 1 "
                         "row(s) gone or changed, such as '1 | 1001'")}},
        {"a table made with a row",
         [](const SampleInstallation&, const db::Database& d) {
             d.exec("create table pzmb (id integer primary key, mc text)");
             d.exec("insert into pzmb (id, mc) values (1, '提现')");
         },
         {QStringLiteral("sysdata/cwSample.mdb pzmb: 1 row(s) written, such as '1 | 提现'")}},
        {"a table dropped",
         [](const SampleInstallation&, const db::Database& d) { d.exec("drop table fzkm"); },
         {QStringLiteral("sysdata/cwSample.mdb fzkm: 1 row(s) gone or changed, such as '1 | 甲'")}},
        {"a database made",
         [](const SampleInstallation& folder, const db::Database&) {
             db::Database made(folder.root + "sysdata/cwNew.mdb");
             made.open(db::OpenMode::Create);
             made.exec("create table t (x)");
             db::Database::close(made.path());
         },
         {QStringLiteral("sysdata/cwNew.mdb: made")}},
        {"a database removed",
         [](const SampleInstallation&, const db::Database& d) {
             db::Database::close(d.path());
             std::filesystem::remove(d.path());
         },
         {QStringLiteral("sysdata/cwSample.mdb: removed")}},
        {"a key given another value",
         [ini](const SampleInstallation& f, const db::Database&) {
             ini(f, "[Params]\nFit2Screen=1\n[Walk]\nLeft=3\nRight=2\n");
         },
         {QStringLiteral("cw.ini [Walk] Left: '1' → '3'")}},
        {"a key added",
         [ini](const SampleInstallation& f, const db::Database&) {
             ini(f, "[Params]\nFit2Screen=1\n[Walk]\nLeft=1\nRight=2\nUp=4\n");
         },
         {QStringLiteral("cw.ini [Walk] Up: (none) → '4'")}},
        {"a key removed",
         [ini](const SampleInstallation& f, const db::Database&) {
             ini(f, "[Params]\nFit2Screen=1\n[Walk]\nLeft=1\n");
         },
         {QStringLiteral("cw.ini [Walk] Right: '2' → (none)")}},
        {"a key added in another section beside one of its name",
         [ini](const SampleInstallation& f, const db::Database&) {
             ini(f, "[Params]\nFit2Screen=1\nLeft=1\n[Walk]\nLeft=1\nRight=2\n");
         },
         {QStringLiteral("cw.ini [Params] Left: (none) → '1'")}},
        {"a line that is no key",
         [ini](const SampleInstallation& f, const db::Database&) {
             ini(f, "[Params]\nFit2Screen=1\n[Walk]\nLeft=1\nRight=2\n走过\n");
         },
         {QStringLiteral("cw.ini [Walk] 走过: (none) → ''")}},
        {"cw.ini written again, spaced and ordered otherwise",
         [ini](const SampleInstallation& f, const db::Database&) {
             ini(f, "[Params]\n  Fit2Screen = 1\n\n[Walk]\nRight= 2\nLeft =1\n");
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SampleInstallation folder;
        std::ofstream(folder.ini) << kIni;
        const db::Database d(folder.root + "sysdata/cwSample.mdb");
        d.open(db::OpenMode::Create);
        d.exec("create table kjkm (id integer primary key, dm text)");
        d.exec("insert into kjkm (id, dm) values (1, '1001'), (2, '1002')");
        d.exec("create table fzkm (id integer primary key, mc text)");
        d.exec("insert into fzkm (id, mc) values (1, '甲')");
        db::Database::close(d.path());
        const windowseen::FilesSeen before = readAfterAStep(folder);
        c.step(folder, d);
        db::Database::close(d.path());
        const windowseen::FilesSeen after = readAfterAStep(folder);
        QStringList told;
        for (const windowseen::Write& w : windowseen::writesBetween(before, after))
            told << w.what + QStringLiteral(": ") + w.change;
        EXPECT_EQ(told, c.told);
        if (c.told.isEmpty() && std::string(c.what) != "nothing") {
            // The file was written, with what it held before.
            const QString name = std::string(c.what).find("cw.ini") == std::string::npos
                                     ? QStringLiteral("sysdata/cwSample.mdb")
                                     : QStringLiteral("cw.ini");
            EXPECT_NE(*before.at(name).bytes, *after.at(name).bytes) << name.toStdString();
        }
    }
}
