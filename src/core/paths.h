#pragma once

#include <string>
#include <string_view>

namespace vantaro::core {

// Joins a folder and a name with one separator between them.
std::string JoinPath(std::string_view folder, std::string_view name);

// The path of `name` in the folder that holds `path`, written as `path` writes its folder (its
// own separators kept).
std::string SiblingPath(std::string_view path, std::string_view name);

// A path as one argument of the tool: a relative path gets "./" in front, so that a name that
// begins with "-" is never read as an option nor one like "http:x" as a protocol.
std::string ToolPathArgument(std::string_view path);

// The path made absolute against the current folder (unchanged when it already is).
std::string AbsolutePath(std::string_view path);

}  // namespace vantaro::core
