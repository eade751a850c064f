#pragma once
// The program's built-in help texts, one topic per key. Each topic is a file under
// data/help/ compiled into the program (data/help/README.md gives the format): a caption
// line, empty for a topic without caption, then the topic's lines as they are shown,
// blanks and empty lines kept. Nothing is read from disk at run time.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HelpTopicText {
    int key = 0;
    std::string caption;             // empty: the window's caption stays empty
    std::vector<std::string> lines;  // in order, empty lines included
};

// The topic of a key; nullptr for a key that has none.
const HelpTopicText* FindHelpTopic(int key);
// Every key that has a topic, ascending.
std::vector<int> HelpTopicKeys();

namespace helptext {
// An embedded topic file: its name ("411.txt", named after its key) and whole text.
struct HelpTopicFile {
    const char* name;
    const char* text;
};
// The embedded files (generated at build time from data/help).
const std::vector<HelpTopicFile>& TopicFiles();
// The key a file is named after ("411.txt" → 411, "-1.txt" → -1); nullopt for any
// other name.
std::optional<int> TopicKeyOf(std::string_view fileName);
// Splits one file's text into its topic: the first line is the caption, the rest the
// lines; a final line break ends the last line and adds none; "\r\n" reads as "\n".
HelpTopicText ParseTopicFile(int key, const std::string& text);
}  // namespace helptext
