// The compiled resources of one module, in the platform's binary formats.
#pragma once

#include "bytes.h"
#include "diagnostics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

// A type or name: an ordinal, or a string in upper case.
struct ResourceId {
    std::string string;
    uint16_t ordinal = 0;

    static ResourceId number(uint16_t n) { return ResourceId{{}, n}; }
    bool is_string() const { return !string.empty(); }
    std::string str() const { return is_string() ? "\"" + string + "\"" : std::to_string(ordinal); }
    bool operator==(const ResourceId&) const = default;
};

// Ordering of the platform's resource directories: strings before ordinals.
bool operator<(const ResourceId& a, const ResourceId& b);

struct Resource {
    ResourceId type;
    ResourceId name;
    uint16_t language = 0;
    Bytes data;
    Location where;
};

namespace type {
constexpr uint16_t cursor = 1;
constexpr uint16_t bitmap = 2;
constexpr uint16_t icon = 3;
constexpr uint16_t menu = 4;
constexpr uint16_t dialog = 5;
constexpr uint16_t string = 6;
constexpr uint16_t rcdata = 10;
constexpr uint16_t message_table = 11;
constexpr uint16_t group_cursor = 12;
constexpr uint16_t group_icon = 14;
constexpr uint16_t html = 23;
} // namespace type

class Module {
  public:
    // Fails when the same type, name and language are already there.
    void add(Resource r);
    // Ordinals for the images split out of icon and cursor files.
    uint16_t next_image_id() { return next_image_id_++; }
    // Sorted by type, name and language.
    std::vector<const Resource*> sorted() const;

  private:
    std::vector<Resource> resources_;
    uint16_t next_image_id_ = 1;
};

} // namespace rc
