// Win32 resource subset: finding and reading the executable's own resources,
// which the build embeds from resources/rolvo.rc.
//
// Implements: FindResourceA, LoadResource, LockResource, SizeofResource and
//             EnumResourceNamesA for numeric names and types
//             (MAKEINTRESOURCEA, RT_BITMAP, RT_FONT).
// Leaves out: other modules, names and types given as strings, languages,
//             FreeResource and the other enumeration calls.
// Differs:    the executable is the only module, so the module handle is not
//             looked at; a program built without the rolvo_resources library
//             has no resources at all and answers ERROR_RESOURCE_TYPE_NOT_FOUND;
//             an RT_FONT resource holds one of the layer's raster fonts
//             (platform/raster_font.h), not a Windows .FNT file.
#pragma once

#include <cstdint>

#include "platform/win32.h"

typedef HINSTANCE HMODULE;
typedef const struct EmbeddedResource* HRSRC;
typedef void* HGLOBAL;
typedef intptr_t LONG_PTR;

// Numeric names and types travel in the pointer (MAKEINTRESOURCEA, win32.h).
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_FONT MAKEINTRESOURCEA(8)

// ERROR_RESOURCE_NAME_NOT_FOUND is with the other codes in win32.h.
inline constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr DWORD ERROR_RESOURCE_ENUM_USER_STOP = 15106;

// Called for each resource of the type, in the order of the script; FALSE
// stops the enumeration.
typedef BOOL (*ENUMRESNAMEPROCA)(HMODULE hModule, LPCSTR lpType, LPSTR lpName, LONG_PTR lParam);

HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
// FALSE when there is no resource of the type (ERROR_RESOURCE_TYPE_NOT_FOUND)
// or the callback stopped it (ERROR_RESOURCE_ENUM_USER_STOP).
BOOL EnumResourceNamesA(HMODULE hModule, LPCSTR lpType, ENUMRESNAMEPROCA lpEnumFunc, LONG_PTR lParam);
