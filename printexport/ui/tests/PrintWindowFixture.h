#pragma once
// An installation folder for the print windows: cw.ini (the default one, no [PrintPZ]),
// sysdata/ with cwSys.mdb and account sets with a small chart; the program's printer is
// "PDF 文件" alone, writing into the folder pdf/ at 600 dpi, on A4 portrait; the print
// windows are registered. Messages are recorded. PDF files are read back with Qt Pdf, each
// page's text with its blanks collapsed, and where texts stand on a page.
#include <gtest/gtest.h>

#include <QtCore/QRectF>
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfSelection>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/print/Printer.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "printexport/ui/MyPrintSet2.h"
#include "printexport/ui/MyPzPreview.h"
#include "printexport/ui/PrintExportWindows.h"
#include "printexport/voucherprint/VoucherPrint.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/InstallFolder.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/UserInput.h"

// A button that opens a window (a preview's 确定, 打印预览) clicked with the real pointer, each
// step awaited rather than timed: its window on show, the active one and drawn; the pointer come
// over the button as the program sees it; the press and the release read and the button's click
// heard; then the window the click opens (Opened gives it, or none yet) on show and drawn. A
// loaded machine takes its time at any of them. A failure says which did not come, and what the
// program had under the pointer or said instead.
inline testing::AssertionResult RealClickOpening(QAbstractButton* button,
                                                 const std::function<QWidget*()>& opened,
                                                 const RecordingSink& said) {
    constexpr int kWaitMs = 20000;
    if (!button) return testing::AssertionFailure() << "no button to click";
    QWidget* window = button->window();
    if (testing::AssertionResult up = showActive(*window); !up) return up;
    if (!QTest::qWaitForWindowExposed(window, kWaitMs))
        return testing::AssertionFailure() << WindowName(window) << " is not drawn on the screen";
    const QPoint centre = button->rect().center();
    if (testing::AssertionResult moved = RealMoves(button, {centre}); !moved) return moved;
    if (!QTest::qWaitFor([button] { return button->underMouse(); }, kWaitMs)) {
        const QWidget* under = QApplication::widgetAt(button->mapToGlobal(centre));
        return testing::AssertionFailure()
               << "the pointer went to " << ControlName(button) << ", but the program has "
               << (under ? ControlName(under) : std::string("nothing")) << " under it";
    }
    int clicks = 0;
    const QMetaObject::Connection heard =
        QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    testing::AssertionResult clicked = RealClick(button, centre);
    if (clicked && !QTest::qWaitFor([&clicks] { return clicks > 0; }, kWaitMs))
        clicked = testing::AssertionFailure()
                  << ControlName(button) << " got the press and the release but no click";
    QObject::disconnect(heard);
    if (!clicked) return clicked;
    const auto up = [&opened] {
        QWidget* w = opened();
        return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
    };
    if (!QTest::qWaitFor(up, kWaitMs))
        return testing::AssertionFailure()
               << ControlName(button) << " was clicked, but no window came up"
               << (said.shown.empty() ? std::string() : "; the program said " + said.lastText());
    return testing::AssertionSuccess();
}

class PrintWindowTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string root, pdfDir;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;

    void SetUp() override {
        root = dir.dir();
        std::string error;
        ASSERT_TRUE(InstallTestFolder(root, {}, error)) << error;
        pdfDir = root + "pdf";
        OperatorName = "张三";
        OperatorRights.clear();
        OperatorIsAdmin = false;
        scope = std::make_unique<ScopedMessageSink>(rec);
        prn::overrideSystemPrinters({});
        prn::selectPrinter(QString::fromUtf8(prn::PdfPrinterName));
        prn::setResolution(600);
        prn::setPaperCode(prn::PaperA4);
        prn::setOrientationCode(prn::OrientPortrait);
        prn::setPdfFolder(QString::fromStdString(pdfDir));
        RegisterPrintExportWindows();
    }
    void TearDown() override {
        delete frmPrintSet2;
        CloseVoucherPrintData();
        prn::clearSystemPrintersOverride();
        scope.reset();
        OperatorName.clear();
        LeaveTestFolder();
    }

    db::Database sys() const { return db::Database(SysDataDir + "cwSys.mdb"); }

    struct Set {
        std::string mc;
        int zdLX = 0;
        int jzMonth = 3;
        std::string fax{"default"};
    };
    std::string dbName;
    db::Database addSet(const Set& s) {
        sys().exec(
            "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, "
            "pause, IsSelect, fax, zdLX, bbMode) values (?, 'tmp.mdb', '4222', 2024, 1, 2024, ?, "
            "'某某有限公司', 0, 0, ?, ?, 82)",
            {s.mc, s.jzMonth, s.fax.empty() ? db::Value() : db::Value(s.fax), s.zdLX});
        const int64_t id = sys().lastInsertId();
        dbName = "cw" + std::to_string(id) + ".mdb";
        sys().exec("update ztGL set dbname = ? where id = ?", {dbName, id});
        std::filesystem::copy_file(SysDataDir + "cwWrk.mdb", SysDataDir + dbName);
        db::Database d(SysDataDir + dbName);
        for (const auto& [dm, mc, fx] :
             {std::tuple{"1001", "库存现金", 0}, std::tuple{"1002", "银行存款", 0},
              std::tuple{"6001", "主营业务收入", 1}})
            d.exec(
                "insert into kjkmGL (dm, mc, py, jc, mj, lb, fx, sx, hb) values (?, ?, ?, 1, "
                "1, 0, ?, 0, 0)",
                {dm, mc, std::string("py") + dm, fx});
        return d;
    }
    // A March voucher of N lines, debit 1001 and credit 6001 alternately, 10 each.
    static void voucher(const db::Database& d, int pzh, int n) {
        for (int i = 1; i <= n; ++i)
            d.exec(
                "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, jfJE, dfJE, "
                "zdRen) values (2024, 3, 8, ?, ?, 1, ?, ?, ?, ?, '张三')",
                {pzh, i, "第" + std::to_string(i) + "行", i % 2 ? "1001" : "6001",
                 i % 2 ? 10.0 : 0.0, i % 2 ? 0.0 : 10.0});
    }
    VoucherPrintRequest request(const std::string& from, const std::string& to,
                                int zdLX = 0) const {
        return {.zdLX = zdLX,
                .dbName = dbName,
                .unitName = "某某有限公司",
                .setName = "甲账套",
                .year = "2024",
                .month = "3",
                .firstNumber = from,
                .lastNumber = to};
    }
    // The settings window as an opener makes it, shown (not modally: the tests drive it).
    TfrmPrintSet2* open(const VoucherPrintRequest& r) {
        auto* w = dynamic_cast<TfrmPrintSet2*>(vcl::createWindow(QStringLiteral("TfrmPrintSet2")));
        EXPECT_NE(w, nullptr);
        w->SetPrintRequest(r);
        w->show();
        return w;
    }
    void reshow(TfrmPrintSet2* w) {
        w->hide();
        w->show();
    }

    struct Pdf {
        int pages = 0;
        std::vector<std::string> text;  // per page, blanks collapsed
    };
    static Pdf readPdf(const std::string& path) {
        Pdf out;
        QPdfDocument doc;
        if (doc.load(QString::fromStdString(path)) != QPdfDocument::Error::None) return out;
        out.pages = doc.pageCount();
        for (int i = 0; i < out.pages; ++i)
            out.text.push_back(doc.getAllText(i).text().simplified().toStdString());
        return out;
    }
    // Where each of Needles first stands on page Page of a PDF file, as a part of the page
    // (0 to 1 across and down); an empty rectangle for a text not found.
    static std::vector<QRectF> placesOf(const std::string& path, int page,
                                        const std::vector<std::string>& needles) {
        std::vector<QRectF> out;
        QPdfDocument doc;
        if (doc.load(QString::fromStdString(path)) != QPdfDocument::Error::None ||
            page >= doc.pageCount())
            return std::vector<QRectF>(needles.size());
        const QString all = doc.getAllText(page).text();
        const QSizeF size = doc.pagePointSize(page);
        for (const std::string& needle : needles) {
            const QString n = QString::fromStdString(needle);
            const int at = all.indexOf(n);
            if (at < 0) {
                out.emplace_back();
                continue;
            }
            const QRectF r = doc.getSelectionAtIndex(page, at, int(n.size())).boundingRectangle();
            out.emplace_back(r.x() / size.width(), r.y() / size.height(), r.width() / size.width(),
                             r.height() / size.height());
        }
        return out;
    }
    // Prints with Print at 1200 dpi, then, as after choosing another printer, at 600 dpi;
    // each run's File (of Pages pages) is moved aside. Each of Needles must stand at the
    // same place of the first page both times. The places of both runs.
    std::vector<std::vector<QRectF>> printAtTwoResolutions(
        const std::function<void()>& print, const std::string& file, int pages,
        const std::vector<std::string>& needles) {
        std::vector<std::vector<QRectF>> runs;
        for (const int dpi : {1200, 600}) {
            prn::setResolution(dpi);
            print();
            EXPECT_EQ(readPdf(file).pages, pages) << dpi;
            runs.push_back(placesOf(file, 0, needles));
            std::filesystem::rename(file, pdfDir + "/" + std::to_string(dpi) + ".pdf");
        }
        for (size_t i = 0; i < needles.size(); ++i) {
            SCOPED_TRACE(needles[i]);
            EXPECT_FALSE(runs[0][i].isEmpty());
            EXPECT_FALSE(runs[1][i].isEmpty());
            EXPECT_NEAR(runs[0][i].x(), runs[1][i].x(), 0.004);
            EXPECT_NEAR(runs[0][i].y(), runs[1][i].y(), 0.004);
        }
        return runs;
    }
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    std::vector<std::string> pdfFiles() const {
        std::vector<std::string> out;
        if (!std::filesystem::exists(pdfDir)) return out;
        for (const auto& e : std::filesystem::directory_iterator(pdfDir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> printPzKeys() const {
        std::ifstream in(root + "cw.ini");
        std::vector<std::string> keys;
        std::string line;
        bool inside = false;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '[') {
                inside = line == "[PrintPZ]";
                continue;
            }
            if (inside && line.find('=') != std::string::npos)
                keys.push_back(line.substr(0, line.find('=')));
        }
        return keys;
    }
};

// Shows a window and makes it the active one, as a click on it would.
