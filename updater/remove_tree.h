#pragma once

#include <filesystem>
#include <system_error>

namespace updater {

// Removes path and everything below it without ever following a link: a
// symbolic link, a junction or any other reparse point inside the tree is
// removed itself, and whatever it points to is left alone. Goes on past
// entries it cannot remove and returns the first error.
std::error_code remove_tree(const std::filesystem::path& path);

}  // namespace updater
