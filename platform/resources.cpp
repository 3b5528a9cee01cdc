#include "platform/resources.h"

#include "platform/resource_table.h"

// Weak, so that programs without the rolvo_resources library still link; for
// them the table's address is null and they have no resources.
extern const EmbeddedResourceTable g_embeddedResources __attribute__((weak));

namespace {

bool IsNumeric(LPCSTR name) {
    return reinterpret_cast<uintptr_t>(name) >> 16 == 0;
}

unsigned NumericValue(LPCSTR name) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(name));
}

}  // namespace

HRSRC FindResourceA(HMODULE, LPCSTR lpName, LPCSTR lpType) {
    bool typeFound = false;
    if (&g_embeddedResources != nullptr && IsNumeric(lpType)) {
        for (size_t i = 0; i < g_embeddedResources.count; ++i) {
            const EmbeddedResource& resource = g_embeddedResources.entries[i];
            if (resource.type != NumericValue(lpType)) {
                continue;
            }
            typeFound = true;
            if (IsNumeric(lpName) && resource.id == NumericValue(lpName)) {
                return &resource;
            }
        }
    }
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

// Resources sit in read-only memory, as in a Windows image: callers read them.
HGLOBAL LoadResource(HMODULE, HRSRC hResInfo) {
    return hResInfo ? const_cast<unsigned char*>(hResInfo->data) : nullptr;
}

LPVOID LockResource(HGLOBAL hResData) {
    return hResData;
}

DWORD SizeofResource(HMODULE, HRSRC hResInfo) {
    return hResInfo ? static_cast<DWORD>(hResInfo->size) : 0;
}

BOOL EnumResourceNamesA(HMODULE hModule, LPCSTR lpType, ENUMRESNAMEPROCA lpEnumFunc, LONG_PTR lParam) {
    bool typeFound = false;
    if (&g_embeddedResources != nullptr && IsNumeric(lpType) && lpEnumFunc) {
        for (size_t i = 0; i < g_embeddedResources.count; ++i) {
            const EmbeddedResource& resource = g_embeddedResources.entries[i];
            if (resource.type != NumericValue(lpType)) {
                continue;
            }
            typeFound = true;
            if (!lpEnumFunc(hModule, lpType, MAKEINTRESOURCEA(resource.id), lParam)) {
                SetLastError(ERROR_RESOURCE_ENUM_USER_STOP);
                return FALSE;
            }
        }
    }
    if (!typeFound) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}
