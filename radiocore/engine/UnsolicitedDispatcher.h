// Turns an unsolicited result code into its event, command or action; reads
// the rest of the code's line from the stream.
//
// Seam: no unsolicited handling exists yet, so every code is treated as
// "RING" is: its line is skipped and the stream's latch and result cleared.
#pragma once

class AtStream;

void dispatchUnsolicited(AtStream& stream, int keywordIndex);
