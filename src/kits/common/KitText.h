#pragma once

#include <string>
#include <string_view>

namespace engine {
class Object;
}

namespace kits {

/// The stand-ins' own words in the device's language: the English text, or its Russian on a Russian device.
std::string KitText(std::string_view english);

/// Sets the text of the label at `path` below `root`, if there is one.
void SetLabel(engine::Object& root, std::string_view path, const std::string& text);

}  // namespace kits
