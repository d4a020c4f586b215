// Clip regions of DCs and the region objects (HRGN) the program may make.
// A DC's clip region is kept in surface pixels; the calls take and give
// device units, pixels from the DC's origin, as the platform does.
#pragma once

#include "gdi/device_context.h"
#include "gdi/objects.h"
#include "gdi/region.h"

namespace layer::gdi {

struct RegionObject final : Object {
    explicit RegionObject(Region region) : Object(OBJ_REGION), region(std::move(region)) {}
    Region region; // device units; changed only by the thread that made it
};

// Combines the DC's clip region with `region` (surface pixels) by `mode`,
// a missing clip region counting as everything, and hands the result to
// the painter. The answer is GetClipBox's kind of the new clip, or ERROR.
int combine_clip(DeviceContext& dc, const Region& region, int mode);

} // namespace layer::gdi
