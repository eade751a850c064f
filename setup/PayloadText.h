#pragma once
// The payload table's text (setup/Payload.tsv), compiled into the setup library so the
// installer reads no file to know what it carries.
#include <string>
#include <vector>

struct PayloadTextFile {
    const char* name;
    const char* text;
};

namespace payloadtext {
const std::vector<PayloadTextFile>& TableFiles();
}  // namespace payloadtext

inline std::string PayloadTableText() {
    const auto& files = payloadtext::TableFiles();
    return files.empty() ? std::string() : std::string(files.front().text);
}
