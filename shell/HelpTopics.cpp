#include "shell/HelpTopics.h"

#include <algorithm>
#include <map>

namespace helptext {

HelpTopicText ParseTopicFile(int key, const std::string& text) {
    HelpTopicText topic;
    topic.key = key;
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) lines.push_back(current);
    if (lines.empty()) return topic;
    topic.caption = lines.front();
    topic.lines.assign(lines.begin() + 1, lines.end());
    return topic;
}

}  // namespace helptext

namespace {

const std::map<int, HelpTopicText>& topics() {
    static const std::map<int, HelpTopicText> all = [] {
        std::map<int, HelpTopicText> m;
        for (const auto& [key, text] : helptext::TopicFiles())
            m[key] = helptext::ParseTopicFile(key, text);
        return m;
    }();
    return all;
}

}  // namespace

const HelpTopicText* FindHelpTopic(int key) {
    auto it = topics().find(key);
    return it == topics().end() ? nullptr : &it->second;
}

std::vector<int> HelpTopicKeys() {
    std::vector<int> keys;
    for (const auto& [key, topic] : topics()) keys.push_back(key);
    return keys;
}
