// The library's end-of-program message: the platform's quit message to the
// thread that started the library, unless the library is closing.
//
// Seam: the library's entry points do not exist yet, so no thread is known
// and nothing is posted. The library entry points replace it.
#pragma once

void postQuitToMainThread();
