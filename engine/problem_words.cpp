// The words of every problem code, in one place: a problem carries its code and facts up to the
// edge that shows it, and only there is it put into words.

#include <cstdlib>
#include <string>

#include "engine/echo.hpp"
#include "engine/files.hpp"
#include "engine/problem.hpp"

namespace engine {

namespace {

int number_of(const std::string& fact) { return std::atoi(fact.c_str()); }

std::string mebibytes(const std::string& bytes) {
  return std::to_string(std::strtoull(bytes.c_str(), nullptr, 10) >> 20) + " MiB";
}

std::string words(const Problem& p) {
  switch (p.code) {
    case Code::Said:
    case Code::ComponentRule:
      return p.fact("text");
    case Code::FileMissing:
      return "cannot be read: no such file";
    case Code::FileIsFolder:
      return "is a directory";
    case Code::FileNotRegular:
      return "is not a regular file";
    case Code::FileTooLarge:
      return "is larger than " + mebibytes(p.fact("cap"));
    case Code::FileUnreadable:
      return "cannot be read: " + system_error(number_of(p.fact("errno")));
    case Code::FolderMissing:
      return "the folder " + path_in_quotes(p.fact("folder")) + " does not exist";
    case Code::FolderIsFile:
      return path_in_quotes(p.fact("folder")) + " is not a folder";
    case Code::FolderRefuses:
      return "no file can be made in the folder " + path_in_quotes(p.fact("folder"));
    case Code::FileUnwritable:
      return system_error(number_of(p.fact("errno")));
    case Code::InvalidJson:
      return "invalid JSON: " + p.fact("reason");
    case Code::DuplicateKey:
      return "duplicate key " + in_quotes(p.fact("key")) +
             "; each key may appear once in an object";
    case Code::TooDeep:
      return "objects and lists are nested more than " + p.fact("depth") +
             " levels deep; expected at most " + p.fact("depth");
    case Code::UnknownKey:
      return "unknown key; expected " + p.fact("expected");
    case Code::Missing:
      return "missing; expected " + p.fact("expected");
    case Code::WrongType:
      return "expected " + p.fact("expected") + ", found " + p.fact("found");
    case Code::OutOfRange:
      return "expected " + p.fact("expected") + " from " + p.fact("low") + " to " + p.fact("high") +
             ", found " + p.fact("found");
    case Code::UnknownType:
      return "unknown component type " + in_quotes(p.fact("type")) + "; expected " +
             p.fact("expected");
    case Code::UnknownField:
      return "\"" + p.fact("type") + "\" has no authored field " + in_quotes(p.fact("field"));
    case Code::UnknownOperation:
      return "\"" + p.fact("type") + "\" has no public operation " +
             in_quotes(p.fact("operation")) + "; expected " + p.fact("expected");
    case Code::NoSuchObject:
      return "no object named " + in_quotes(p.fact("object")) + " on this screen; expected " +
             p.fact("expected");
    case Code::NoLabel:
      return "object " + in_quotes(p.fact("object")) + " carries no label; expected " +
             p.fact("expected");
    case Code::DuplicateName:
      return "duplicate object name " + in_quotes(p.fact("object")) + " (first at " +
             p.fact("first") + ")";
    case Code::TooManyProblems:
      return std::to_string(p.count) + " more problem" + (p.count == 1 ? "" : "s") +
             " past the first " + p.fact("listed") + ", not listed";
  }
  return p.fact("text");
}

}  // namespace

std::string Problem::text() const {
  const std::string& then = fact("then");
  return then.empty() ? words(*this) : words(*this) + "; " + then;
}

}  // namespace engine
