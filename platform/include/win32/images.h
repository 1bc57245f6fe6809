// Images of a module's resources: bitmaps and icons at a size, and drawing
// icons through their masks. An icon resource holds several pictures of one
// icon; the one nearest the size asked for is taken and scaled to it.
#pragma once

#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"

#define RT_GROUP_ICON MAKEINTRESOURCEW(14)

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

#define LR_DEFAULTCOLOR 0x0000u
#define LR_LOADFROMFILE 0x0010u  // refused: images come from resources
#define LR_DEFAULTSIZE 0x0040u   // width or height 0: the system's icon size rather than the picture's

#define DI_MASK 0x0001u
#define DI_IMAGE 0x0002u
#define DI_NORMAL 0x0003u
#define DI_DEFAULTSIZE 0x0008u

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;   // monochrome: white where the icon is transparent
  HBITMAP hbmColor;
};
using PICONINFO = ICONINFO*;

// IMAGE_BITMAP: as LoadBitmapW (the size is not changed). IMAGE_ICON: the icon at width x height; 0 takes the
// picture's own size (the system's with LR_DEFAULTSIZE). Null when missing
// (the resource calls' errors) or unreadable (ERROR_INVALID_DATA).
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);
#define LoadImage LoadImageW
// The icon at the system's icon size (SM_CXICON x SM_CYICON).
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
#define LoadIcon LoadIconW
BOOL DestroyIcon(HICON icon);
// Copies of the icon's pictures, for the caller to delete.
BOOL GetIconInfo(HICON icon, PICONINFO info);

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
// Width or height 0: the icon's own (the system's with DI_DEFAULTSIZE). The
// step and the flicker-free brush are not used.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFreeBrush,
                UINT flags);
