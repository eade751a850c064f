#pragma once
// Keyboard layouts and input methods. The list holds what the desktop reports (its
// keyboard layouts and the running input-method framework), or one entry for the
// plain keyboard; the run parameters offer these names for the Chinese input choice.
// Choosing a layout records the wish and does nothing more: fields get their
// input-method behaviour from per-widget hints (Latin-only for code, number and year
// fields; Chinese allowed in text fields).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QWidget;

using KeyboardLayoutHandle = std::intptr_t;  // 0: none

// Positions 0..9; positions beyond the collected count hold 0.
extern std::array<KeyboardLayoutHandle, 10> KeyboardLayouts;
extern std::vector<std::string> KeyboardLayoutNames;
// The active layout as found by the last IsImeActive.
extern KeyboardLayoutHandle CurrentKeyboardLayout;

struct KeyboardLayoutInfo {
    std::string description;  // empty for the plain keyboard
    bool inputMethod = false;
};

// Collects the desktop's layouts (at start-up; done once).
void CollectKeyboardLayouts();
// Collects from a given list (the desktop's, or a test's).
void CollectKeyboardLayoutsFrom(const std::vector<KeyboardLayoutInfo>& found);
// What the desktop reports: the XKB layouts of the keyboard settings and the
// input-method framework named by the environment.
std::vector<KeyboardLayoutInfo> DesktopKeyboardLayouts();

// Records the active layout in CurrentKeyboardLayout; true when it is an input method.
bool IsImeActive(int mode);
void ActivateFirstLayout();
// N above 9 is taken as 9; a position that holds no layout (or a negative N) changes
// nothing.
void ActivateLayoutNo(int n);
// The layout the windows last asked for.
KeyboardLayoutHandle ActiveKeyboardLayout();

// The input-method mode of one control: open allows composing Chinese, closed and
// disabled keep it to plain keys.
enum class ImeMode { DontCare, Close, Open, Disable };
void SetImeMode(QWidget* control, ImeMode mode);
