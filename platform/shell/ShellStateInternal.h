// Switches of the shell state that only the shell's calls make.
#pragma once

namespace hdk::shell {

// Turned off by `by`, each stays off while that window is on the screen.
void showTaskBar(bool shown, HWND by = nullptr);
void showSipButton(bool shown, HWND by = nullptr);
void showStartIcon(bool shown, HWND by = nullptr);

}  // namespace hdk::shell
