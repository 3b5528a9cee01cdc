// Win32 resource subset: finding and reading the executable's own resources,
// which the build embeds from resources/rolvo.rc.
//
// Implements: FindResourceA, LoadResource, LockResource and SizeofResource
//             for numeric names and types (MAKEINTRESOURCEA, RT_BITMAP).
// Leaves out: other modules, names and types given as strings, languages,
//             FreeResource and the enumeration calls.
// Differs:    the executable is the only module, so the module handle is not
//             looked at; a program built without the rolvo_resources library
//             has no resources at all and answers ERROR_RESOURCE_TYPE_NOT_FOUND.
#pragma once

#include <cstdint>

#include "platform/win32.h"

typedef HINSTANCE HMODULE;
typedef const struct EmbeddedResource* HRSRC;
typedef void* HGLOBAL;

// Numeric names and types travel in the pointer (MAKEINTRESOURCEA, win32.h).
#define RT_BITMAP MAKEINTRESOURCEA(2)

// ERROR_RESOURCE_NAME_NOT_FOUND is with the other codes in win32.h.
inline constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;

HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
