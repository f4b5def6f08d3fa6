// Word wrap for a text editor that has none. The editor is shown the text with a line break in place of some
// spaces, so that the two are equally long and the cursor means the same in both.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tessalune::client {

/// `fits` tells whether a line is narrow enough.
std::string soft_wrapped(std::string text, const std::function<bool(std::string_view)>& fits);

/// Does to `text` what the editor did to its wrapped form, `shown`, to get `edited`.
void carry_over_edit(std::string& text, std::string_view shown, std::string_view edited);

}  // namespace tessalune::client
