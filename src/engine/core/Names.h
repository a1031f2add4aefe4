#pragma once

#include <span>
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

/// The name of a class as content writes it: without "engine::" or "game::", and with dots between the rest.
std::string ClassName(const std::type_info& type);

/// "unknown <kind> 'name'; did you mean 'nearest'?"
std::string UnknownName(std::string_view kind, std::string_view name, std::span<const std::string> valid);

}  // namespace engine
