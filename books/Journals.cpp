/*
 * Supplies the journal window with its account list, holder list, ledger rows and column choices.
 * Each list is opened as a query and then turned into entries that pair a display text with a key;
 * the chosen account code and holder id go into QueryJournal, and FillJournal writes the resulting
 * records into the grid. The readers return early on a closed record set and otherwise rewind it
 * when done, so the same query can be read again from its first record.
 */
#include "books/Journals.h"

#include <algorithm>

#include "books/BooksQuery.h"
#include "books/LedgerLines.h"
#include "core/MyVer.h"
#include "platform/text/Gbk.h"

const char* const JournalSubjectFilter = "((sx =1) or (sx =2))";
const char* const JournalQueryName = "zbmf15";
const char* const kJournalHeadings[13] = {"行号",   "年",   "月",       "日",       "凭证号",
                                          "附件数", "摘要", "对方单位", "票据类型", "票据号码",
                                          "借方",   "贷方", "余额"};
const int kJournalWidths[13] = {28, 40, 30, 30, 40, 40, 200, 150, 60, 60, 110, 110, 110};
const char* const kJournalForeignHeadings[6] = {"借方外币", "借方汇率", "贷方外币",
                                                "贷方汇率", "余额外币", "余额汇率"};
const char* const kNoJournalMessage =
    "本账套没有日记账！\r\r注意：日记账需要设置才会有！设置步骤：\r\r"
    "1)在[会计科目设置]中对[现金或银行存款]设置[户头]、或[日记账]属性；\r"
    "2)在[辅助科目设置]中增加具体的[户头]名称，如：某某银行某支行、、、";

bool OpenJournalSubjects(DbQuery& query, const std::string& dbName) {
    return OpenBooksQuery(
        query, dbName,
        std::string("select * from kjkmEndALL where ") + JournalSubjectFilter + " order by dm");
}

std::vector<ListEntry> JournalSubjectEntries(db::RecordSet& subjects, int codeWidth) {
    std::vector<ListEntry> entries;
    if (!subjects.Active()) return entries;
    for (subjects.First(); !subjects.Eof(); subjects.Next()) {
        const std::string code = subjects.AsString("dm");
        const std::string name = subjects.AsString("mc");
        // Appending codeWidth blanks before the cut makes short codes line up: 1001 with a width
        // of 8 becomes the code and four blanks. A longer code is cut in the display text only,
        // while the entry's key keeps it whole. The max stops a negative width from turning into a
        // huge size_t.
        const std::string padded = code + std::string(size_t(std::max(codeWidth, 0)), ' ');
        entries.push_back({VerLeftStr(padded, codeWidth) + name, code, gbk::trim(name)});
    }
    subjects.First();
    return entries;
}

bool OpenJournalHolders(DbQuery& query, const std::string& dbName) {
    return OpenBooksQuery(query, dbName,
                          "select py, wb, mc,id,sx from fzkmGL where  ((bh = 1) or (bh = 2))  "
                          "order by py");
}

std::vector<ListEntry> JournalHolderEntries(db::RecordSet& holders) {
    std::vector<ListEntry> entries;
    if (!holders.Active()) return entries;
    for (holders.First(); !holders.Eof(); holders.Next()) {
        const std::string id = holders.AsString("id");
        const std::string name = holders.AsString("mc");
        entries.push_back({name + std::string(30, ' ') + id, id, gbk::trim(name)});
    }
    holders.First();
    return entries;
}

bool QueryJournal(DbQuery& query, const std::string& dbName, const std::string& code, int year,
                  int firstMonth, int lastMonth, int64_t holderId) {
    // The request starts from the journal defaults for this account and year; the month range and
    // the holder then narrow it before the ledger is opened.
    LedgerRequest r = LedgerFor(LedgerSource::Journal, code, year);
    r.months = std::make_pair(firstMonth, lastMonth);
    r.auxId = holderId;
    return OpenLedger(query, dbName, r);
}

void FillJournal(IStringGrid& grid, db::RecordSet& journal) {
    ClearLedgerGrid(grid);
    if (!journal.Active()) return;
    // At least two rows, so an empty journal still leaves one blank row under the headings.
    grid.setRowCount(std::max(2, journal.RecordCount() + 1));
    // Sized for whichever is larger, the grid or the 19 journal columns, so the jcol indexes below
    // stay in bounds even for a narrower grid. Each row is cut to the grid's width just before it
    // is handed over and enlarged again afterwards.
    std::vector<std::string> cells(size_t(std::max(grid.colCount(), kJournalCols)));
    int row = 0;
    for (journal.First(); !journal.Eof(); journal.Next()) {
        ++row;
        std::fill(cells.begin(), cells.end(), std::string());
        const int flag = int(journal.FieldByName("flag").AsInteger());
        cells[jcol::LineNo] = std::to_string(row);
        cells[jcol::Year] = journal.AsString("year");
        cells[jcol::Month] = journal.AsString("month");
        if (flag == 3) {
            cells[jcol::Day] = journal.AsString("day");
            cells[jcol::Pzh] = journal.AsString("pzh");
            cells[jcol::Fjs] = journal.AsString("fjs");
        }
        cells[jcol::Summary] = journal.AsString("zy");
        cells[jcol::Counterparty] = journal.AsString("fzkmmc2");
        cells[jcol::BillType] = journal.AsString("qtxx1");
        cells[jcol::BillNo] = journal.AsString("qtxx2");
        // The amount decides for the whole group: with a debit of 0 its foreign amount and rate
        // stay blank too, whatever they hold.
        if (journal.FieldByName("jfje").AsFloat() != 0) {
            cells[jcol::Debit] = PlainNumber(journal.FieldByName("jfje").AsFloat(), 2);
            cells[jcol::DebitForeign] = PlainNumber(journal.FieldByName("jfsl").AsFloat(), 2);
            cells[jcol::DebitRate] = PlainNumber(journal.FieldByName("jfdj").AsFloat(), 4);
        }
        if (journal.FieldByName("dfje").AsFloat() != 0) {
            cells[jcol::Credit] = PlainNumber(journal.FieldByName("dfje").AsFloat(), 2);
            cells[jcol::CreditForeign] = PlainNumber(journal.FieldByName("dfsl").AsFloat(), 2);
            cells[jcol::CreditRate] = PlainNumber(journal.FieldByName("dfdj").AsFloat(), 4);
        }
        // No test for 0 here, unlike debit and credit, so a settled balance appears as a figure
        // and not as a blank.
        if (flag < 8) {
            cells[jcol::Balance] = PlainNumber(journal.FieldByName("yeje").AsFloat(), 2);
            cells[jcol::BalanceForeign] = PlainNumber(journal.FieldByName("yesl").AsFloat(), 2);
            cells[jcol::BalanceRate] = PlainNumber(journal.FieldByName("yedj").AsFloat(), 4);
        }
        cells.resize(size_t(grid.colCount()));
        grid.setRowCells(row, cells);
        cells.resize(size_t(std::max(grid.colCount(), kJournalCols)));
    }
    journal.First();
}

JournalColumns JournalColumnsFor(int subjectAttr, int holderAttr, bool showForeign) {
    JournalColumns c;
    c.counterparty = subjectAttr == 2;
    c.foreignHeadings = holderAttr == 1;
    // Needs both the holder's attribute and the ticked box, whereas foreignHeadings depends on the
    // holder alone and stays true while the columns are switched off.
    c.foreign = holderAttr == 1 && showForeign;
    return c;
}
