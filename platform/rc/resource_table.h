// The table of a module's compiled resources: what dawnrig_rc writes into
// the generated source of dawnrig_add_resources() and the layer reads. Plain
// C data, so the generated file needs nothing but this header.
#pragma once

#include <stdint.h>

#define DAWNRIG_RESOURCE_TABLE_VERSION 1

// A resource type or name: a string (upper case, as the resource compiler
// stores names) or, when `string` is null, a 16-bit ordinal.
struct DawnrigResourceId {
    const char* string;
    uint16_t ordinal;
};

struct DawnrigResource {
    DawnrigResourceId type;
    DawnrigResourceId name;
    uint16_t language;
    uint32_t size;
    const unsigned char* data; // aligned to 8 bytes
};

struct DawnrigResourceTable {
    uint32_t version; // DAWNRIG_RESOURCE_TABLE_VERSION
    uint32_t count;
    const DawnrigResource* entries;
};

// Defined by the generated source; the layer refers to it weakly, so a
// program linked without resources has none.
extern "C" const DawnrigResourceTable* dawnrig_resource_table(void);
