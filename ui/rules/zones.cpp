#include "ui/rules/zones.h"

namespace duplora::rules {

namespace {

const ZoneInfo* FindZone(Zone zone) {
    for (const ZoneInfo& info : kZones) {
        if (info.zone == zone) {
            return &info;
        }
    }
    return nullptr;
}

} // namespace

Zone ZoneAt(int x, int y) {
    for (const ZoneInfo& info : kZones) {
        if (info.Contains(x, y)) {
            return info.zone;
        }
    }
    return Zone::None;
}

Zone ButtonZoneAt(int x, int y) {
    for (const ZoneInfo& info : kZones) {
        if (info.zone != Zone::DragStrip && info.Contains(x, y)) {
            return info.zone;
        }
    }
    return Zone::None;
}

TCursor ZoneCursor(Zone zone) {
    const ZoneInfo* info = FindZone(zone);
    return info ? info->cursor : crDefault;
}

std::string_view ZoneHint(Zone zone) {
    const ZoneInfo* info = FindZone(zone);
    return info ? info->hint : std::string_view{};
}

int DragStep(int start, int current) {
    // The pointer is measured from the moving window, so each step brings it
    // 15 pixels nearer the remembered point; a step needs more than 15 of
    // distance, so the window never steps back and forth.
    const long long distance = static_cast<long long>(start) - current;
    if (distance > kDragStep) {
        return -kDragStep;
    }
    if (distance < -kDragStep) {
        return kDragStep;
    }
    return 0;
}

DragMove DragStepFor(int startX, int startY, int x, int y) {
    return {DragStep(startX, x), DragStep(startY, y)};
}

} // namespace duplora::rules
