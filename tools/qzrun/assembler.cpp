// qzrun's assembler: tokens, numbers and variables parsed line by line into code words.
#include "tools/qzrun/assembler.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <type_traits>
#include <utility>

#include "qz_vm.h"

#include "strings/float_chars.h"
#include "tools/qzrun/instruction_set.h"
#include "tools/qzrun/quoted_text.h"

namespace qz::qzrun {
namespace {

// Thrown inside the assembler only; Assemble turns it into an AssemblyError.
struct Failure {
  int line;
  std::string message;
};

// The quoted flag has to travel with the text, because "=" or "i3" in quotes is a string and not
// the sign or the variable. A quoted token may be empty. An unquoted one holds at least one
// character, which is why Line can look at text[0] and text.back() without a size check.
struct Token {
  std::string text;
  bool quoted = false;
};

struct Variable {
  char kind;  // 'i', 'f' or 'x'
  int32_t index;
};

// Splits a line at spaces and commas, drops a ';' comment and keeps a
// "quoted text" (with \" \\ \n \t escapes) as one token.
std::vector<Token> Tokenize(std::string_view line, int lineNo) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ';') break;
    if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
      ++i;
      continue;
    }
    Token token;
    if (c == '"') {
      token.quoted = true;
      // Starts after the opening quote and stops on the closing one, so a ';', comma or space in
      // between belongs to the text. An escape other than \n and \t yields the character after the
      // backslash, which covers \" and \\. A backslash that ends the line is kept as it is, and
      // the next turn then reports the missing quote.
      for (++i;; ++i) {
        if (i >= line.size()) throw Failure{lineNo, "text has no closing quote"};
        c = line[i];
        if (c == '"') break;
        if (c == '\\' && i + 1 < line.size()) {
          c = line[++i];
          c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
        token.text += c;
      }
      ++i;
    } else {
      // '=' does not end a word: "i3=5" is one token, so a data line needs spaces around its '='.
      // A quote does end one, so PRE"abc" gives two tokens.
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != ',' &&
             line[i] != ';' && line[i] != '"')
        token.text += line[i++];
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// A name cannot start with a digit, a sign, '.' or '$', so it can be confused neither with a
// number literal nor with a directive. Dots are allowed further on, as in loop.end.
bool IsName(std::string_view s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; });
}

template <typename T>
bool ParseNumber(std::string_view s, T& value) {
  const char* end = s.data() + s.size();
  std::from_chars_result result;
  if constexpr (std::is_same_v<T, float>) result = strings::FloatFromChars(s.data(), end, value);
  else result = std::from_chars(s.data(), end, value);
  // The whole text must be used up: "12x" parses as 12 but stops short of the end and is refused,
  // as is a number that does not fit T.
  return result.ec == std::errc() && result.ptr == end;
}

// A data value: decimal, or hexadecimal after 0x or $ (a sign may come
// first). Hexadecimal gives the 32-bit pattern, so 0xFFFFFFFF is -1.
template <typename T>
bool ParseValue(std::string_view s, T& value) {
  const bool negative = !s.empty() && s[0] == '-';
  std::string_view digits = s.substr(negative || (!s.empty() && s[0] == '+') ? 1 : 0);
  if (digits.starts_with("0x") || digits.starts_with("0X")) digits.remove_prefix(2);
  else if (digits.starts_with("$")) digits.remove_prefix(1);
  else return ParseNumber(s, value);
  uint32_t bits = 0;
  const char* end = digits.data() + digits.size();
  // Reading into 32 unsigned bits makes more than eight significant hex digits an error instead of
  // cutting them off.
  auto [ptr, ec] = std::from_chars(digits.data(), end, bits, 16);
  if (digits.empty() || digits[0] == '-' || digits[0] == '+' || ec != std::errc() || ptr != end) return false;
  // A float takes the hexadecimal number by its value, not as the bits of a float: 0x10 gives
  // 16.0.
  if constexpr (std::is_same_v<T, float>) {
    value = negative ? -static_cast<float>(bits) : static_cast<float>(bits);
  } else {
    // The lowest int32_t is the limit: -0x80000000 is accepted and -0x80000001 is not. The
    // negation is done unsigned, where wrapping is defined: -0x10 becomes 0xFFFFFFF0, which is
    // -16.
    if (negative && bits > 0x80000000u) return false;
    value = static_cast<T>(negative ? 0u - bits : bits);
  }
  return true;
}

// A variable operand: i, f or x and a number below kMaxVariables.
Variable ParseVariable(const Token& token, int lineNo) {
  std::string_view s = token.text;
  // 64 bits wide so that a number such as i3000000000 still parses and gets the "too large"
  // message below. The digit test on s[1] keeps out i-1, so a parsed index is not negative.
  int64_t index = -1;
  if (token.quoted || s.size() < 2 || (s[0] != 'i' && s[0] != 'f' && s[0] != 'x') ||
      !std::isdigit(static_cast<unsigned char>(s[1])) || !ParseNumber(s.substr(1), index))
    throw Failure{lineNo, "expected a variable like i3, f2 or x1 (or an .alias name), got " + Quoted(token.text)};
  if (index >= kMaxVariables)
    throw Failure{lineNo, "variable number " + std::to_string(index) + " is too large (the last is " +
                              std::to_string(kMaxVariables - 1) + ")"};
  return {s[0], static_cast<int32_t>(index)};
}

std::string Usage(const Instruction& in) {
  std::string usage(in.mnemonic);
  // A repeat count of 1 makes the walk visit a repeated operand once, and the "..." then stands
  // for the others. '#' is skipped because the assembler writes that count itself and the user
  // types nothing for it.
  ForEachOperand(
      in.signature, [] { return size_t{1}; },
      [&](char c, bool repeated) {
        if (c == '#') return;
        usage += c == 't'   ? " label"
                 : c == 'n' ? " count"
                 : c == 'l' ? " varlist"
                 : c == 'i' ? " ivar"
                 : c == 's' ? " xvar"
                            : " var";
        if (repeated) usage += "...";
      });
  return usage;
}

// A number written as an operand: a data value (decimal, 0x or $
// hexadecimal) or, with a '.' or an exponent, a float.
bool IsNumberLiteral(const Token& token) {
  // Only the first character decides. Something like -abc therefore counts as a number here, and
  // ParseLiteral reports it as a bad one rather than as a bad variable.
  if (token.quoted || token.text.empty()) return false;
  const char c = token.text[0];
  return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == '$';
}

// A literal operand: the assembler places its value in a variable of its own
// after the last one the program names (see Assembler::Finish).
struct Literal {
  size_t word;  // the index word to fill in
  char kind;    // 'i', 'f' or 'x'
  int32_t intValue;
  float floatValue;
  std::string text;
};

// Leaves word at 0, since only Operand knows where the index lands. An unquoted token must have
// passed IsNumberLiteral, which rules out an empty text before s[0] is read.
Literal ParseLiteral(const Token& token, int lineNo) {
  if (token.quoted) return {0, 'x', 0, 0, token.text};
  const std::string_view s = token.text;
  const std::string_view digits = s.substr(s[0] == '-' || s[0] == '+' ? 1 : 0);
  // Hexadecimal has to be recognised before the search for '.', 'e' or 'E', or the E in 0xFE would
  // turn it into a float. Without a prefix, 1e3 is the float 1000 and 1000 is an integer.
  const bool hex = digits.starts_with("0x") || digits.starts_with("0X") || digits.starts_with("$");
  Literal literal{0, 'i', 0, 0, {}};
  if (!hex && s.find_first_of(".eE") != std::string_view::npos) {
    literal.kind = 'f';
    if (ParseNumber(s, literal.floatValue)) return literal;
  } else if (ParseValue(s, literal.intValue)) {
    return literal;
  }
  throw Failure{lineNo, Quoted(token.text) + " is not a number (42, -7, 0xFF00FF, $FF00FF or 0.5)"};
}

// Works in one pass: Line is called for each source line in order, then Finish once. Code words
// are only appended, and whatever is not known yet (label and list offsets, the variables of
// literals) is written as 0 and noted by word position, for Finish to fill in. Any method may
// throw Failure halfway through its work, so the program is usable only after Finish returns.
class Assembler {
 public:
  explicit Assembler(Program& program) : program_(program) {}

  void Line(int lineNo, std::string_view text) {
    std::vector<Token> tokens = Tokenize(text, lineNo);
    if (tokens.empty()) return;
    // Directives are tested before the section, so they work inside data sections too. That is how
    // .code gets back out of one.
    if (!tokens[0].quoted && tokens[0].text[0] == '.') return Directive(lineNo, tokens);
    if (section_ != Section::Code) return Data(lineNo, tokens);
    if (tokens.size() > 1 && tokens[1].text == "=" && !tokens[1].quoted)
      throw Failure{lineNo, "a data line outside a data section (.int, .float or .text comes first)"};
    // A label may stand alone or in front of an instruction on the same line. Alone it writes no
    // words and so marks whatever instruction comes next, or the closing END.
    size_t first = 0;
    if (!tokens[0].quoted && tokens[0].text.back() == ':') {
      DefineLabel(lineNo, tokens[0].text.substr(0, tokens[0].text.size() - 1));
      first = 1;
    }
    if (first < tokens.size()) InstructionLine(lineNo, std::move(tokens), first);
  }

  // Ends the code with an END (so running off the last line stops cleanly),
  // lays out the var lists after it and fills in every label and list offset.
  void Finish() {
    // Has to wait until all lines are read, because only then are the store sizes final: if i4 is
    // the highest integer variable named, the first integer literal becomes i5.
    PlaceLiterals();
    line_ = 0;
    Word(HOST_END);
    Offsets listOffsets;
    // A list is its variable count followed by a tag and index pair for each, so two variables
    // take five words. Offsets are known only now, which lets code use a .varlist that is defined
    // further down.
    for (const VarListDef& list : varlists_) {
      line_ = list.line;
      listOffsets[list.name] = Here();
      Word(static_cast<int32_t>(list.vars.size()));
      for (const Variable& v : list.vars) Pair(v);
    }
    Resolve(labelUses_, labels_, "label");
    Resolve(listUses_, listOffsets, ".varlist");
  }

 private:
  // Data uses these values as indexes into kForm, so the two orders must stay the same.
  enum class Section { Code, Int, Float, Text };
  struct Use {
    size_t word;
    std::string name;
    int line;
  };
  struct VarListDef {
    std::string name;
    int line;
    std::vector<Variable> vars;
  };
  using Offsets = std::map<std::string, int32_t, std::less<>>;

  int32_t Here() const { return static_cast<int32_t>(program_.code.size()); }

  // Code words are appended only here, which keeps code and lines the same length. The run loop's
  // StackWatch finds the end of an instruction where the line number changes, so line_ must be set
  // before the first word of each instruction or list.
  void Word(int32_t value) {
    program_.code.push_back(value);
    program_.lines.push_back(line_);
  }

  // The index is written last. Operand relies on that when it takes the last word as the one a
  // literal must fill.
  void Pair(const Variable& v) {
    Word(v.kind == 'i' ? TAG_INT : v.kind == 'f' ? TAG_FLOAT : TAG_OTHER);
    Word(v.index);
  }

  // Every variable named anywhere gets a slot in its store.
  void Mention(const Variable& v) {
    // Stores only grow, so values set earlier stay. Naming i4 while two integers exist resizes the
    // store to five, and the new ones start at 0.
    auto grow = [&](auto& store) {
      if (store.size() <= static_cast<size_t>(v.index)) store.resize(static_cast<size_t>(v.index) + 1);
    };
    if (v.kind == 'i') grow(program_.ints);
    else if (v.kind == 'f') grow(program_.floats);
    else grow(program_.texts);
  }

  // Each literal gets its own variable, so an instruction that writes to one
  // changes no other use of the same value.
  void PlaceLiterals() {
    for (const Literal& literal : literals_) {
      auto place = [&](auto& store, auto value) {
        // Named variables and literals share the limit: a program that names i65535 has filled the
        // integer store and leaves no room for an integer literal.
        if (store.size() >= static_cast<size_t>(kMaxVariables))
          throw Failure{program_.lines[literal.word], "too many variables and literals"};
        // The size before push_back is the index the new value gets, so this must come first.
        program_.code[literal.word] = static_cast<int32_t>(store.size());
        store.push_back(value);
      };
      if (literal.kind == 'i') place(program_.ints, literal.intValue);
      else if (literal.kind == 'f') place(program_.floats, literal.floatValue);
      else place(program_.texts, literal.text);
    }
  }

  // A variable by its name: i3, f2, x1, or a name given by .alias.
  Variable Named(const Token& token, int lineNo) const {
    if (!token.quoted) {
      auto it = aliases_.find(token.text);
      if (it != aliases_.end()) return it->second;
    }
    return ParseVariable(token, lineNo);
  }

  // .alias name variable: the name stands for the variable from here on.
  void Alias(int lineNo, const std::vector<Token>& tokens) {
    if (tokens.size() != 3 || tokens[1].quoted || !IsName(tokens[1].text))
      throw Failure{lineNo, ".alias needs a name and a variable, like .alias score i3"};
    const std::string& name = tokens[1].text;
    // Aliases are looked up before variables, so a name like i3 or x1y is refused lest it hide a
    // real variable. A name such as index is fine, as its second character is no digit.
    if (name.size() > 1 && (name[0] == 'i' || name[0] == 'f' || name[0] == 'x') &&
        std::isdigit(static_cast<unsigned char>(name[1])))
      throw Failure{lineNo, "'" + name + "' looks like a variable; an alias needs another name"};
    // The target may itself be an earlier alias. The variable behind it is stored, so no chain has
    // to be followed later.
    Variable v = Named(tokens[2], lineNo);
    Mention(v);
    if (!aliases_.emplace(name, v).second) throw Failure{lineNo, "alias '" + name + "' is defined twice"};
  }

  void DefineLabel(int lineNo, const std::string& name) {
    if (!IsName(name)) throw Failure{lineNo, Quoted(name) + " is not a label name"};
    // Here() is taken before the instruction on the same line is written, so the label points at
    // its opcode word.
    if (!labels_.emplace(name, Here()).second) throw Failure{lineNo, "label " + Quoted(name) + " is defined twice"};
  }

  void Directive(int lineNo, const std::vector<Token>& tokens) {
    const std::string& name = tokens[0].text;
    if (name == ".varlist") return VarList(lineNo, tokens);
    if (name == ".alias") return Alias(lineNo, tokens);
    if (tokens.size() > 1) throw Failure{lineNo, name + " takes nothing after it"};
    if (name == ".code") section_ = Section::Code;
    else if (name == ".int") section_ = Section::Int;
    else if (name == ".float") section_ = Section::Float;
    else if (name == ".text") section_ = Section::Text;
    else throw Failure{lineNo, "unknown directive " + Quoted(name) + " (.code, .int, .float, .text, .varlist, .alias)"};
  }

  // .varlist name var...: a list for CLEAR_VARLIST, PUSH_VARLIST and POP_VARLIST.
  void VarList(int lineNo, const std::vector<Token>& tokens) {
    if (tokens.size() < 2 || !IsName(tokens[1].text) || tokens[1].quoted)
      throw Failure{lineNo, ".varlist needs a name and then its variables"};
    for (const VarListDef& list : varlists_)
      if (list.name == tokens[1].text) throw Failure{lineNo, ".varlist " + Quoted(list.name) + " is defined twice"};
    VarListDef list{tokens[1].text, lineNo, {}};
    for (size_t k = 2; k < tokens.size(); ++k) {
      list.vars.push_back(Named(tokens[k], lineNo));
      Mention(list.vars.back());
    }
    varlists_.push_back(std::move(list));
  }

  // A line of a data section: variable = value.
  void Data(int lineNo, const std::vector<Token>& tokens) {
    static constexpr const char* kForm[] = {"", "i3 = -42", "f2 = 0.5", "x1 = \"text\""};
    const char expected = section_ == Section::Int ? 'i' : section_ == Section::Float ? 'f' : 'x';
    const char* form = kForm[static_cast<int>(section_)];
    if (tokens.size() != 3 || tokens[1].text != "=" || tokens[1].quoted)
      throw Failure{lineNo, std::string("expected a line like ") + form};
    Variable v = Named(tokens[0], lineNo);
    if (v.kind != expected) throw Failure{lineNo, std::string("this section sets ") + expected + " variables"};
    // Keyed by the variable and not by the name used, so setting i3 and then an alias of i3 counts
    // as giving it a value twice.
    const auto [first, isNew] = valueLines_.emplace(std::pair(v.kind, v.index), lineNo);
    if (!isNew)
      throw Failure{lineNo,
                    tokens[0].text + " is given a value twice (first on line " + std::to_string(first->second) + ")"};
    // The slot must exist before the value is parsed, since ParseValue writes straight into the
    // store.
    Mention(v);
    const Token& value = tokens[2];
    size_t at = static_cast<size_t>(v.index);
    bool ok = false;
    if (v.kind == 'x') {
      ok = value.quoted;
      if (ok) program_.texts[at] = value.text;
    } else if (!value.quoted) {
      ok = v.kind == 'i' ? ParseValue(value.text, program_.ints[at]) : ParseValue(value.text, program_.floats[at]);
    }
    if (!ok) throw Failure{lineNo, Quoted(value.text) + " is not a value for " + tokens[0].text + " (" + form + ")"};
  }

  void InstructionLine(int lineNo, std::vector<Token> tokens, size_t first) {
    const Instruction* in = FindInstruction(tokens[first].text);
    if (!in || tokens[first].quoted) throw Failure{lineNo, "unknown instruction " + Quoted(tokens[first].text)};
    // JUMP_NOT_NEGATIVE never reads b, so it may be left out: a takes its place.
    if (in->opcode == OP_JUMP_NOT_NEGATIVE && tokens.size() - first == 3)
      tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(first) + 2, tokens[first + 1]);
    // Each letter of a signature is one operand. '*' marks one that repeats, and '#' is a word for
    // the number of repeats, which takes no token.
    std::string_view sig = in->signature;
    const size_t given = tokens.size() - first - 1;
    const size_t fixed =
        static_cast<size_t>(std::count_if(sig.begin(), sig.end(), [](char c) { return c != '#' && c != '*'; }));
    const bool variadic = sig.find('*') != std::string_view::npos;
    // The repeated operand is counted in fixed but may be absent, hence the + 1. With two letters,
    // one of them repeated, four operands give 4 + 1 - 2 = 3 repeats and one operand gives 0. This
    // test also keeps the subtraction below from wrapping.
    if (variadic ? given + 1 < fixed : given != fixed) throw Failure{lineNo, "expected " + Usage(*in)};
    const size_t repeats = variadic ? given + 1 - fixed : 0;

    line_ = lineNo;
    Word(in->opcode);
    size_t next = first + 1;
    std::vector<Variable> moved;
    ForEachOperand(
        sig, [&] { return repeats; },
        [&](char c, bool) {
          if (c == '#') Word(static_cast<int32_t>(repeats));
          else Operand(lineNo, c, tokens[next++], moved);
        });
    // The library reads an x MOVE destination as a float variable and hands an
    // x source back to the host, so only x-to-x moves (done by qzrun) make sense.
    if (moved.size() == 2 && (moved[0].kind == 'x') != (moved[1].kind == 'x'))
      throw Failure{lineNo, "MOVE copies an x variable only into another x variable"};
  }

  // Writes one operand by its signature letter: t, l, n and i take a single word, the others a tag
  // and an index. The MOVE operands (m) are also collected in moved, as their kinds can be judged
  // only as a pair.
  void Operand(int lineNo, char c, const Token& token, std::vector<Variable>& moved) {
    switch (c) {
      case 't':
      case 'l':
        if (token.quoted || !IsName(token.text))
          throw Failure{lineNo, "expected a " + std::string(c == 't' ? "label" : ".varlist name") + ", got " +
                                    Quoted(token.text)};
        (c == 't' ? labelUses_ : listUses_).push_back({program_.code.size(), token.text, lineNo});
        // Placeholder for Resolve. Its position was noted just before, while code.size() was still
        // the index of this word.
        Word(0);
        return;
      case 'n': {
        int32_t n = -1;
        if (token.quoted || !ParseNumber(token.text, n) || n < 0)
          throw Failure{lineNo, "expected a count (0 or more), got " + Quoted(token.text)};
        Word(n);
        return;
      }
      default: break;
    }
    // A literal passes through the same kind checks as a variable, so 0.5 is refused where only i
    // variables go. Its index 0 is a placeholder, and Mention is skipped so that a literal does
    // not bring variable 0 into being.
    const bool literal = token.quoted || IsNumberLiteral(token);
    Literal value{};
    Variable v{};
    if (literal) {
      value = ParseLiteral(token, lineNo);
      v = {value.kind, 0};
    } else {
      v = Named(token, lineNo);
      Mention(v);
    }
    if (c == 'i' && v.kind != 'i') throw Failure{lineNo, token.text + ": this instruction takes i variables only"};
    if (c == 'v' && v.kind == 'x')
      throw Failure{lineNo, token.text + ": an x variable cannot be used here (only i and f)"};
    if (c == 's' && v.kind != 'x')
      throw Failure{lineNo, token.text + ": a string (an x variable or \"text\") goes here"};
    if (c == 'm') moved.push_back(v);
    // The kind is fixed here, so the instruction holds the bare index with no tag.
    if (c == 'i') Word(v.index);
    else Pair(v);
    if (literal) {
      value.word = program_.code.size() - 1;
      literals_.push_back(std::move(value));
    }
  }

  // Runs after all code is written, so a jump forward resolves like a jump back. A missing name is
  // reported at the line that uses it.
  void Resolve(const std::vector<Use>& uses, const Offsets& offsets, const char* what) {
    for (const Use& use : uses) {
      auto it = offsets.find(use.name);
      if (it == offsets.end()) throw Failure{use.line, std::string(what) + " " + Quoted(use.name) + " is not defined"};
      program_.code[use.word] = it->second;
    }
  }

  Program& program_;
  Section section_ = Section::Code;
  int line_ = 0;  // source line of the words being written
  Offsets labels_;
  std::vector<Use> labelUses_, listUses_;
  std::vector<VarListDef> varlists_;
  std::vector<Literal> literals_;
  std::map<std::string, Variable, std::less<>> aliases_;
  std::map<std::pair<char, int32_t>, int> valueLines_;  // variable -> line of its initial value
};

}  // namespace

bool Assemble(std::string_view source, Program& program, AssemblyError& error) {
  // The program is emptied here and again on failure, so the caller sees either a complete program
  // or an empty one. An empty source succeeds and gives just the closing END.
  program = Program{};
  Assembler assembler(program);
  try {
    int lineNo = 0;
    while (!source.empty()) {
      size_t end = source.find('\n');
      std::string_view line = source.substr(0, end);
      // Without a newline left, the rest is the last line and the source becomes empty, which ends
      // the loop. A newline at the very end adds no extra line.
      source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
      // Takes the '\r' off lines that end in "\r\n".
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      assembler.Line(++lineNo, line);
    }
    assembler.Finish();
  } catch (const Failure& failure) {
    error = {failure.line, failure.message};
    program = Program{};
    return false;
  }
  return true;
}

}  // namespace qz::qzrun
