// A program resource in the window's words, for the tooltips of the viewer and the gallery:
// "アイコン #3、言語 1033".
#pragma once

#include <QString>

#include "engine/resources/resource_map.h"

namespace viewer {

// The resource's type (its Japanese name for the kinds of picture, else its number or name), its
// ID ("#3") or quoted name, and its language.
QString resourceWords(const engine::ResourceRef& resource);

}  // namespace viewer
