#pragma once

// Text read from input goes into messages only through these, so that nothing in a file, a
// script or an argument can act on the terminal that shows the message (retitle it, clear it,
// hide the rest of a line), and so that a ten-megabyte name makes one short line, not ten
// megabytes of them.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Characters of input a message shows of one value; the rest is cut and marked with "…".
inline constexpr std::size_t kEchoCharacters = 80;

// `text` as a message shows it: control characters (C0, DEL and C1), NUL and bytes that are not
// UTF-8 written as escapes (\x1b, \0, \xff, \u009b), a backslash as \\, and at most
// kEchoCharacters characters of it, then "…".
std::string echo(std::string_view text);

// echo(text) in double quotes: how a message names a name, a key, a text or a script word.
std::string in_quotes(std::string_view text);

// A file's path as a message shows it: escaped as echo() escapes, and past kEchoCharacters
// characters its start and its end with "…" between them, since a path's end names the file.
std::string echo_path(std::string_view path);

// echo_path(path) in double quotes.
std::string path_in_quotes(std::string_view path);

// A whole message line made safe to print: control characters and bytes that are not UTF-8 are
// escaped as echo() does, everything else is left as it is (a message's own backslashes too), and
// nothing is cut. A line built only from echo()ed values passes unchanged.
std::string printable(std::string_view line);

}  // namespace engine
