#include "shell/PickerQueries.h"

#include "core/MyPeriods.h"
#include "platform/base/Log.h"

std::string AccountPickerSql(const std::string& where) {
    return "SELECT * FROM kjkmEndALL_sx " + where;
}

std::string AuxPickerOfAccountSql() { return "SELECT * FROM fzkmGL_sx_1bh1kj"; }

std::string AuxPickerAllSql() { return "SELECT * FROM fzkmGL_sx_all"; }

std::string AuxPickerOfAttributeSql(int attr) {
    // The category condition is a text of the program's own, never typed.
    return "select * from fzkmGL where " + CategoryFilterSql(attr) + " order by bh,py";
}

std::string FinancialAccountPickerSql() { return "SELECT * FROM kjkmGL where (lb<6)"; }

std::string AuxPickerUnitsSql() { return "select py,wb,mc,id,sx from fzkmGL where bh = 7"; }

bool OpenAccountPickerQuery(DbQuery& query, const std::string& dbName, const std::string& where) {
    return OpenDbQuery(query, dbName, AccountPickerSql(where));
}

bool OpenPickerQuery(DbQuery& query, const std::string& dbName, const std::string& sql,
                     const std::string& param1, const std::string& param2) {
    return OpenDbQuery(query, dbName, sql, false, param1, param2);
}

bool DeleteOneSummary(const std::string& dbName, const std::string& name) {
    if (ExecDbCommand(dbName, "DELETE FROM zyGL WHERE id = (SELECT min(id) FROM zyGL WHERE mc = ?)",
                      DbCommandKind::Text, name))
        return true;
    // The picker tells the operator nothing (the row stays in the list when it is read
    // again); the reason goes to the log.
    LogPassedOver(lcDb(), "summary not deleted: " + LastDbCommandError());
    return false;
}
