#include "CbFolderImpl.h"

CbFolderImpl* CbFolderImpl::get() { return nullptr; }

bool CbFolderImpl::addPage(int, int, int, int, int, const WCHAR*) { return false; }
