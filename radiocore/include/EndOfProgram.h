// The library's end-of-program message: the platform's quit message to the
// thread that started the library, unless the library is closing. Any thread.
#pragma once

void postQuitToMainThread();
