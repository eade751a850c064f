#pragma once
// The chart of accounts of a shipped accounting system (data/templates), with its pinyin
// and wubi initials, booked into an account-set database, so that tests of the pickers
// and the chart work on the chart the program ships (zdbh 51 is 小企业会计准则).
#include <cstdlib>
#include <string>
#include <vector>

#include "core/MyStrUtils.h"
#include "core/TemplateData.h"
#include "platform/db/Database.h"

inline std::string TemplatesFolder() {
    const char* source = std::getenv("KORVEL_SOURCE_DIR");
    return std::string(source ? source : ".") + "/data/templates";
}

// Books every account of the system's chart; returns how many (0 with Error set when the
// chart file cannot be read).
inline int BookTemplateChart(const db::Database& d, int zdbh, std::string& error) {
    std::vector<tpl::TemplateAccount> chart;
    if (!tpl::ReadChartFile(TemplatesFolder() + "/" + tpl::ChartFileName(zdbh), zdbh, chart, error))
        return 0;
    db::Transaction t(d);
    for (const tpl::TemplateAccount& a : chart)
        d.exec(
            "insert into kjkmGL (dm, mc, py, wb, jc, mj, lb, fx, sx, hb) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {a.dm, a.mc, PinyinInitials(a.mc), WubiInitials(a.mc), a.jc, a.mj ? 1 : 0, a.lb, a.fx,
             a.sx, a.hb ? 1 : 0});
    t.commit();
    return int(chart.size());
}
