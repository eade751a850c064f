#pragma once
// Registers the analysis windows by class name, for the main window's group 输出：增强.
void RegisterAnalysisWindows();
