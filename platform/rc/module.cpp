/*
 * Collects compiled resources and hands them out in directory order. add() compares a newcomer
 * with those already held, so type, name and language together stay unique. sorted() orders
 * pointers and leaves the storage in insertion order. Those pointers lead into resources_, so a
 * later add() may invalidate them.
 */
#include "module.h"

#include <algorithm>
#include <tuple>

namespace rc {

bool operator<(const ResourceId& a, const ResourceId& b) {
    // When the kinds differ, the string goes first: "ZOO" sorts before ordinal 1.
    if (a.is_string() != b.is_string()) return a.is_string();
    return a.is_string() ? a.string < b.string : a.ordinal < b.ordinal;
}

namespace {

std::string type_name(const ResourceId& t) {
    if (t.is_string()) return t.str();
    switch (t.ordinal) {
    case type::cursor: return "cursor";
    case type::bitmap: return "bitmap";
    case type::icon: return "icon image";
    case type::menu: return "menu";
    case type::dialog: return "dialog";
    case type::string: return "string block";
    case type::rcdata: return "RCDATA";
    case type::group_cursor: return "cursor";
    case type::group_icon: return "icon";
    }
    return "type " + t.str();
}

} // namespace

void Module::add(Resource r) {
    for (const Resource& e : resources_) {
        if (e.type == r.type && e.name == r.name && e.language == r.language)
            fail(r.where, type_name(r.type) + " " + r.name.str() + " is already defined at " +
                              e.where.str());
    }
    resources_.push_back(std::move(r));
}

std::vector<const Resource*> Module::sorted() const {
    std::vector<const Resource*> out;
    for (const Resource& r : resources_)
        out.push_back(&r);
    std::stable_sort(out.begin(), out.end(), [](const Resource* a, const Resource* b) {
        // Only operator< is used, tried both ways: if neither side is less, the keys are equal and
        // the next one decides.
        if (a->type < b->type) return true;
        if (b->type < a->type) return false;
        if (a->name < b->name) return true;
        if (b->name < a->name) return false;
        return a->language < b->language;
    });
    return out;
}

} // namespace rc
