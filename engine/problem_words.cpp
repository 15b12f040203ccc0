// The words of every problem code, in one place: a problem carries its code and facts up to the
// edge that shows it, and only there is it put into words.

#include <cstdlib>
#include <string>

#include "engine/echo.hpp"
#include "engine/files.hpp"
#include "engine/problem.hpp"
#include "fair/proof.hpp"

namespace engine {

namespace {

// A fact that is absent comes back from Problem::fact as an empty text, and atoi turns that, like
// any text that does not start with a number, into 0 without reporting it. The facts read through
// here must fit an int.
int number_of(const std::string& fact) { return std::atoi(fact.c_str()); }

// The shift drops any part of a mebibyte, so a cap reads exactly only when it is a whole number of
// them: 16777216 (kTextFileCap) gives "16 MiB", while 1572864 would give "1 MiB".
std::string mebibytes(const std::string& bytes) {
  return std::to_string(std::strtoull(bytes.c_str(), nullptr, 10) >> 20) + " MiB";
}

// What keeps an address from starting a check link (fair::LinkBaseCheck's faults, by number).
std::string link_base_fault(const Problem& p) {
  // The fault travels as a decimal text and is matched here against the enumerators' values, so
  // whoever fills the fact must write the enumerator's number, not its name.
  switch (number_of(p.fact("fault"))) {
    case fair::LinkBaseCheck::TooLong:
      // For this fault "at" holds the length of the address; in the cases below that use it, it is
      // the position of a character.
      return "an address of " + p.fact("at") + " characters is too long; at most " +
             std::to_string(fair::kMaxLinkBase);
    case fair::LinkBaseCheck::NotPlain:
      return "character " + p.fact("at") +
             " is a space, a control or not ASCII; expected a plain URL";
    case fair::LinkBaseCheck::NoScheme:
      return "expected an http:// or https:// address";
    case fair::LinkBaseCheck::NoHost:
      return "expected a host after the scheme";
    case fair::LinkBaseCheck::NotInUrl: {
      const std::string& value = p.fact("value");
      const auto at = static_cast<std::size_t>(number_of(p.fact("at")));
      const std::string c = at >= 1 && at <= value.size() ? value.substr(at - 1, 1) : "?";
      return "character " + p.fact("at") + " (" + c +
             ") does not belong in a URL; expected a plain URL";
    }
    case fair::LinkBaseCheck::HasUser:
      return "expected no user name or password (@) before the host";
    case fair::LinkBaseCheck::HasVerify:
      return "expected no \"verify=\" in the address: the link adds ?verify= itself";
    // Any number not matched above lands here as well, so a new kind of fault needs its own case
    // or it will be described as a query or fragment.
    default:
      return "expected no query or fragment (? or #): the link adds ?verify= itself";
  }
}

// Each case relies on the fact names that the maker of the problem used; a misspelt or forgotten
// fact leaves a gap in the sentence, not an error. The switch has no default, which lets a
// compiler that checks enum switches point out a code without words.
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
      // The errno was stored as text when the call failed, so later calls that change the global
      // errno cannot alter the message.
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
    case Code::TooManyValues:
      return "more than " + p.fact("limit") + " values; expected at most " + p.fact("limit") +
             " in one file";
    case Code::UnknownKey:
      return "unknown key; expected " + p.fact("expected");
    case Code::Missing:
      // The key is named only when the place is the object that lacks it. With "key" as size and
      // "expected" as a number, the text says that size is missing and a number was expected;
      // without "key", the place has to tell which one it is.
      return "missing" + (p.fact("key").empty() ? "" : " " + in_quotes(p.fact("key"))) +
             "; expected " + p.fact("expected");
    case Code::WrongType:
    case Code::NotAllowed:
    case Code::TooLong:
      // TooLong shares this wording, so its "limit" and "length" facts are not shown: the bound
      // reaches the reader only if "expected" spells it out.
      return "expected " + p.fact("expected") +
             (p.fact("found").empty() ? "" : ", found " + p.fact("found"));
    case Code::OutOfRange:
      // Testing "low" alone is enough because the two bounds come together or not at all. With
      // "low" 0, "high" 400 and "found" 500 the end reads "from 0 to 400, found 500".
      return "expected " + p.fact("expected") +
             (p.fact("low").empty() ? "" : " from " + p.fact("low") + " to " + p.fact("high")) +
             ", found " + p.fact("found");
    case Code::UnknownType:
      return "unknown component type " + in_quotes(p.fact("type")) + "; expected " +
             p.fact("expected");
    case Code::UnknownField:
      return "\"" + p.fact("type") + "\" has no authored field " + in_quotes(p.fact("field")) +
             "; expected " + p.fact("expected");
    case Code::UnknownOperation:
      return "\"" + p.fact("type") + "\" has no public operation " +
             in_quotes(p.fact("operation")) + "; expected " + p.fact("expected");
    case Code::NoSuchObject:
      return "no object named " + in_quotes(p.fact("object")) + " on this screen" +
             (p.fact("expected").empty() ? "" : "; expected " + p.fact("expected"));
    case Code::NoLabel:
      return "object " + in_quotes(p.fact("object")) + " carries no label; expected " +
             p.fact("expected");
    case Code::NoComponent:
      return "object " + in_quotes(p.fact("object")) + " carries no " + p.fact("type") +
             " component for the button to call";
    case Code::DuplicateName:
      return "duplicate object name " + in_quotes(p.fact("object")) +
             "; names must be unique within a screen";
    case Code::NestedTooDeep:
      return "objects are nested more than " + p.fact("depth") + " deep";
    case Code::PairWithoutBall:
      return "only a ball shows a paired label; expected \"ball\" too";
    case Code::NoPairLabel:
      return "no object named " + in_quotes(p.fact("object")) + " with a label on this screen";
    case Code::PairIsBall:
      return "label " + in_quotes(p.fact("object")) + " is a ball itself; expected a plain label";
    case Code::PairTaken:
      return "label " + in_quotes(p.fact("object")) + " is already paired with another ball";
    case Code::BallAndBar:
      return "a label is a ball or a bar, not both";
    case Code::TooManyObjects:
      return "the screen has " + p.fact("count") + " objects; expected at most " + p.fact("limit");
    case Code::TextAreaTooLarge:
      // By this measure a label of 10 characters at text height 40 counts as 400 wide by 40 high,
      // 16000 of the limit, unless its rect is narrower.
      return "the labels' text may cover " + p.fact("area") +
             " square canvas pixels (each label's text as wide as one character per text "
             "height, or its rect, by its height); expected at most " +
             p.fact("limit") +
             ", so that a window up to 8K holds all of a screen's text at once: fewer, "
             "shorter or smaller labels";
    case Code::NoSuchScreen:
      // Printed whole by the engine's error line, which escapes what must be.
      return "no screen named \"" + p.fact("screen") + "\" in the build list";
    case Code::NoBuildIndex:
      return "no screen at build index " + p.fact("index") + " (the build list has " +
             p.fact("screens") + ")";
    case Code::NoHomeScreen:
      return "expected at least the home screen at index 0";
    case Code::ScreenNameTaken:
      return "the screen name " + in_quotes(p.fact("screen")) + " is taken: " + p.fact("screen") +
             ".json in the screens folder is the " + p.fact("by") + "; expected another name";
    case Code::ListedTwice:
      return "screen " + in_quotes(p.fact("screen")) + " is listed twice";
    case Code::NotListed:
      return "is not in the build list " + p.fact("list") + "; every screen must be listed there";
    case Code::FolderUnlisted:
      return "cannot be listed (" + p.fact("error") +
             "); expected a folder whose files can be listed, to find screens that the build "
             "list leaves out";
    case Code::OpensUnlisted:
      return p.fact("type") + " opens the screen \"" + p.fact("screen") +
             "\", which the build list " + p.fact("list") +
             " lacks; that load is refused and the screen stays";
    case Code::NotAGame:
      return "\"" + p.fact("screen") + "\" is not a game";
    case Code::DrawUnfinished:
      return "the draw of \"" + p.fact("screen") + "\" did not finish";
    case Code::NoHome:
      return "neither XDG_DATA_HOME nor HOME is set, and the account has no home";
    case Code::DataHomeUnfit: {
      // The place is the variable's name and must match exactly; any other place is worded as the
      // home folder. The flag also sets the pair of commas around the path.
      const bool xdg = p.place == "XDG_DATA_HOME";
      return (xdg ? "the folder XDG_DATA_HOME lies in, " : "the home folder ") +
             path_in_quotes(p.fact("folder")) + (xdg ? "," : "") +
             (p.fact("found") == "nothing" ? " does not exist" : " is not a folder");
    }
    case Code::BadLinkBase:
      return p.place + " " + in_quotes(p.fact("value")) + ": " + link_base_fault(p);
    case Code::TooManyProblems:
      // The number comes from Problem::count, not from a fact: with 250 problems found,
      // FileProblems::close sets it to 150, and with 101 to 1, which drops the plural.
      return std::to_string(p.count) + " more problem" + (p.count == 1 ? "" : "s") +
             " past the first " + p.fact("listed") + ", not listed";
  }
  // Every enumerator returns above, so only a value outside the enum gets here.
  return p.fact("text");
}

}  // namespace

std::string Problem::text() const {
  // "then" works with any code, since it is joined on after the code's own words are made.
  const std::string& then = fact("then");
  return then.empty() ? words(*this) : words(*this) + "; " + then;
}

}  // namespace engine
