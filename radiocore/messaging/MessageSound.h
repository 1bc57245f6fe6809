// The sound that announces an arrived message, when the main preferences ask
// for it (message alert mode 1). Played to its end before the call returns.
#pragma once

void playMessageSound();
