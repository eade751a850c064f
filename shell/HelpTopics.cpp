/*
 * Builds a map from key to topic out of the embedded help files, once, on the first lookup, and
 * keeps it until the program ends. Both public lookups go through that map. A file's name gives
 * the key and its text gives the topic; a file whose name gives no key is left out.
 */
#include "shell/HelpTopics.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace helptext {

HelpTopicText ParseTopicFile(int key, const std::string& text) {
    HelpTopicText topic;
    topic.key = key;
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only a carriage return directly before a line feed is dropped; a lone one stays in its
        // line.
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

std::optional<int> TopicKeyOf(std::string_view fileName) {
    constexpr std::string_view suffix = ".txt";
    if (fileName.size() <= suffix.size() || !fileName.ends_with(suffix)) return std::nullopt;
    const std::string_view stem = fileName.substr(0, fileName.size() - suffix.size());
    int key = 0;
    const auto [end, ec] = std::from_chars(stem.data(), stem.data() + stem.size(), key);
    // The number must fill the whole stem: "12a.txt" stops at the a, and a value too large for int
    // sets ec.
    if (ec != std::errc() || end != stem.data() + stem.size()) return std::nullopt;
    return key;
}

}  // namespace helptext

namespace {

const std::map<int, HelpTopicText>& topics() {
    static const std::map<int, HelpTopicText> all = [] {
        std::map<int, HelpTopicText> m;
        for (const auto& file : helptext::TopicFiles())
            if (const auto key = helptext::TopicKeyOf(file.name))
                m[*key] = helptext::ParseTopicFile(*key, file.text);
        return m;
    }();
    return all;
}

}  // namespace

// The pointer leads into the static map, so callers may keep it but do not own it.
const HelpTopicText* FindHelpTopic(int key) {
    auto it = topics().find(key);
    return it == topics().end() ? nullptr : &it->second;
}

std::vector<int> HelpTopicKeys() {
    std::vector<int> keys;
    for (const auto& [key, topic] : topics()) keys.push_back(key);
    return keys;
}
