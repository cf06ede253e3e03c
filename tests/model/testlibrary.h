#pragma once

#include "persist/componentlibrary.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A small library built in memory for the model and format tests:
//   R         free size, free pins
//   Resistor  fixed 60 x 20, fixed pins (0,10) (60,10)
//   Tri       fixed 10 x 10, fixed pins (0,0) (10,0) (5,10)
//   Wide      fixed 30 x 20, free pins
//   Note      free, NoTitle
inline void AddTestType(CComponentLibrary& library, const std::string& name, int width, int height,
                        bool fixedSize, std::vector<std::pair<int, int>> pins,
                        bool noTitle = false) {
    auto type = std::make_unique<CComponentType>();
    type->name = name;
    type->width = width;
    type->height = height;
    type->fixedSize = fixedSize ? 1 : 0;
    type->fixedConnection = pins.empty() ? 0 : 1;
    type->NoTitle = noTitle ? 1 : 0;
    for (auto [x, y] : pins) {
        type->connectionPoints.push_back({x, y});
    }
    library.typeIndex[name] = type.get();
    library.types.push_back(std::move(type));
}

inline std::unique_ptr<CComponentLibrary> MakeTestLibrary() {
    auto library = std::make_unique<CComponentLibrary>();
    AddTestType(*library, "R", 0, 0, false, {});
    AddTestType(*library, "Resistor", 60, 20, true, {{0, 10}, {60, 10}});
    AddTestType(*library, "Tri", 10, 10, true, {{0, 0}, {10, 0}, {5, 10}});
    AddTestType(*library, "Wide", 30, 20, true, {});
    AddTestType(*library, "Note", 0, 0, false, {}, true);
    return library;
}
