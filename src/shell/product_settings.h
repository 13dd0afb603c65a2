#pragma once

namespace vantaro::shell {

// Texts that each distribution of the program fills in for itself.
inline constexpr const char* kContactLine = "定制功能请联系：（在此填写联系方式）";
inline constexpr const char* kContactLink = "https://example.com/contact";
// The address box's first text on the download tab: shows the form an address takes.
inline constexpr const char* kAddressPlaceholder = "https://example.com/video/index.m3u8";

}  // namespace vantaro::shell
