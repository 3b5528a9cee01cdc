// The executable's resources as the build embeds them from resources/rolvo.rc:
// tools/embed_resources writes the table into the rolvo_resources library. A
// program linked without that library has no table, and so no resources.
#pragma once

#include <cstddef>

struct EmbeddedResource {
    unsigned type;  // numeric resource type, as in RT_BITMAP
    unsigned id;
    const unsigned char* data;  // a bitmap starts at its info header, as in a Windows executable
    size_t size;
};

struct EmbeddedResourceTable {
    const EmbeddedResource* entries;
    size_t count;
};

extern const EmbeddedResourceTable g_embeddedResources;
