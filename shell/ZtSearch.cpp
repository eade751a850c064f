/*
 * Narrows a list to the entries containing the typed text and returns their positions, which count
 * from 0 and fit only the list passed in, in the order it had then.
 */
#include "shell/ZtSearch.h"

#include "platform/text/Gbk.h"

bool ZtSearchShowsAll(std::string_view typed) { return gbk::trimView(typed).empty(); }

std::vector<int> ZtSearchMatches(const std::vector<std::string>& entries, std::string_view typed) {
    std::vector<int> out;
    const std::string needle = gbk::asciiLower(gbk::trimView(typed));
    for (size_t i = 0; i < entries.size(); ++i)
        if (needle.empty() || gbk::asciiLower(entries[i]).find(needle) != std::string::npos)
            out.push_back(int(i));
    return out;
}

std::vector<std::string> ZtSearchHintLines() {
    return {"1) 录入账套名称的一部分", "2) 回车,双击,ESC,↑↓即返回", "3) 清空即显示全部账套"};
}
