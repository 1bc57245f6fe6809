// The class library in one include, as its users write it.
#pragma once

#include "afx/CCmdTarget.h"
#include "afx/CDialog.h"
#include "afx/CMenu.h"
#include "afx/CObject.h"
#include "afx/CString.h"
#include "afx/CTime.h"
#include "afx/CWinApp.h"
#include "afx/CWnd.h"
#include "afx/Collections.h"
#include "afx/CommonControls.h"
#include "afx/Controls.h"
#include "afx/DataExchange.h"
#include "afx/Gdi.h"
#include "afx/Geometry.h"
#include "afx/MessageMap.h"
#include "afx/ModuleState.h"
