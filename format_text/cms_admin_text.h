// The reason a CMS checker gives its admins.
#pragma once

#include <string>
#include <string_view>

namespace format_text {

// The line "ADMIN_MESSAGE: MESSAGE" (without its line end) as CMS takes it:
// every byte of the message outside printable ASCII written as \xNN, since
// CMS refuses a message with some other characters. Backslash and double
// quote are kept as they are.
std::string cmsAdminMessage(std::string_view message);

}  // namespace format_text
