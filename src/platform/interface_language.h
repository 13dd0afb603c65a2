#pragma once

namespace vantaro::platform {

// True when the user's interface language is Chinese. The program's own texts are Chinese; any
// other language gets the English catalogue.
bool ChineseInterface();

}  // namespace vantaro::platform
