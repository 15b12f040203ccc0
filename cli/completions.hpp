#pragma once

// Shell completions made from the command line's own table, so that a command or an option
// added there is completed without a second list to keep.

#include <CLI/App.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The completion script of `shell` (bash, zsh or fish) for every command of `lotto` and its
// options, or none for another shell.
std::optional<std::string> completions(const CLI::App& lotto, std::string_view shell);

}  // namespace cli
