/*
 * Turns the desktop's keyboard settings and input-method variables into a table of at most ten
 * layouts and remembers which one was last chosen. Collection fills the handles, names and
 * input-method flags in step, so one position describes the same layout in each. The Activate
 * functions change only the remembered handle; IsImeActive publishes that handle and looks up its
 * flag. SetImeMode does not use the table: it gives one widget its typing hint.
 */
#include "core/ui/MyIme.h"

#include <QtWidgets/QWidget>
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/text/Gbk.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/StringGrid.h"

std::array<KeyboardLayoutHandle, 10> KeyboardLayouts{};
std::vector<std::string> KeyboardLayoutNames;
KeyboardLayoutHandle CurrentKeyboardLayout = 0;

namespace {

std::vector<bool> layoutIsIme;  // per collected position
KeyboardLayoutHandle active = 0;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The keyboard settings' XKBLAYOUT="us,de".
std::vector<std::string> xkbLayouts() {
    std::vector<std::string> out;
    std::ifstream in("/etc/default/keyboard");
    std::string line;
    while (std::getline(in, line)) {
        const auto t = gbk::trim(line);
        if (t.rfind("XKBLAYOUT=", 0) != 0) continue;
        std::string v = t.substr(10);
        v.erase(std::remove(v.begin(), v.end(), '"'), v.end());
        size_t start = 0;
        // After a trailing comma start equals the length; substr then gives an empty item, which
        // is dropped. "us,,de" gives "us" and "de".
        while (start <= v.size()) {
            const size_t comma = v.find(',', start);
            const std::string item = gbk::trim(
                v.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (!item.empty()) out.push_back(item);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return out;
}

// Whether a layout is the plain US keyboard, whose description is the default one.
bool plainKeyboard(const std::string& code) { return code == "us" || code.empty(); }

struct Collector {
    Collector() { CollectKeyboardLayouts(); }
};
// Collects during static initialisation. It must stay below the table, the names, layoutIsIme and
// active: objects in one file are initialised in order of definition, and an earlier run would
// fill vectors not yet constructed.
const Collector collectAtStart;

}  // namespace

std::vector<KeyboardLayoutInfo> DesktopKeyboardLayouts() {
    std::vector<KeyboardLayoutInfo> found;
    for (const std::string& code : xkbLayouts())
        found.push_back({plainKeyboard(code) ? std::string() : code, false});
    if (found.empty()) found.push_back({std::string(), false});
    // The first variable that is not empty decides. XMODIFIERS is the last resort and counts only
    // from "@im=" on: "@im=abc" gives "abc".
    std::string im = env("QT_IM_MODULE");
    if (im.empty()) im = env("GTK_IM_MODULE");
    if (im.empty()) {
        const std::string xm = env("XMODIFIERS");
        const auto at = xm.find("@im=");
        if (at != std::string::npos) im = xm.substr(at + 4);
    }
    im = gbk::trim(im);
    if (!im.empty() && im != "none" && im != "xim" && im != "simple" && im != "compose")
        found.push_back({im + " 输入法", true});
    return found;
}

void CollectKeyboardLayouts() { CollectKeyboardLayoutsFrom(DesktopKeyboardLayouts()); }

void CollectKeyboardLayoutsFrom(const std::vector<KeyboardLayoutInfo>& found) {
    KeyboardLayouts.fill(0);
    KeyboardLayoutNames.clear();
    layoutIsIme.clear();
    // Entries past the tenth are dropped, so no name or flag lacks a handle slot.
    const size_t count = std::min<size_t>(found.size(), KeyboardLayouts.size());
    for (size_t i = 0; i < count; ++i) {
        // Handles are position + 1, which keeps 0 free for "none".
        KeyboardLayouts[i] = KeyboardLayoutHandle(i + 1);
        // A description is at most 29 bytes; without one, the plain keyboard's name.
        std::string d = gbk::byteSlice(found[i].description, 0, 29);
        KeyboardLayoutNames.push_back(d.empty() ? "英语(美国)" : d);
        layoutIsIme.push_back(found[i].inputMethod);
    }
    // With an empty list the first slot still holds 0, so no layout is active.
    active = KeyboardLayouts[0];
}

bool IsImeActive(int) {
    CurrentKeyboardLayout = active;
    // Handle 3 reads flag 2; the range check keeps 0 from indexing before the first flag.
    if (active <= 0 || size_t(active) > layoutIsIme.size()) return false;
    return layoutIsIme[size_t(active - 1)];
}

void ActivateFirstLayout() {
    if (KeyboardLayouts[0] != 0) active = KeyboardLayouts[0];
}

void ActivateLayoutNo(int n) {
    if (n < 0) return;
    if (n > 9) n = 9;
    if (KeyboardLayouts[size_t(n)] != 0) active = KeyboardLayouts[size_t(n)];
}

KeyboardLayoutHandle ActiveKeyboardLayout() { return active; }

void SetImeMode(QWidget* control, ImeMode mode) {
    if (!control) return;
    // A grid's typing goes into its cell editor.
    if (auto* grid = dynamic_cast<vcl::TStringGrid*>(control)) {
        // DontCare leaves the editor as it was; Close and Disable both switch its input method
        // off.
        if (mode != ImeMode::DontCare) grid->setEditorInputMethod(mode == ImeMode::Open);
        return;
    }
    switch (mode) {
        case ImeMode::Open:
            vcl::setChineseAllowed(control);
            break;
        case ImeMode::Close:
        case ImeMode::Disable:
            vcl::setLatinOnly(control);
            break;
        case ImeMode::DontCare:
            break;
    }
}
