// Switches of the shell state that only the shell's calls make.
#pragma once

namespace hdk::shell {

void showTaskBar(bool shown);
void showSipButton(bool shown);
void showStartIcon(bool shown);

}  // namespace hdk::shell
