// A command's options as one table: each option's names, the value it takes, whether it may be
// given more than once, and its help. The parser and the help text both read the table, so
// `--name=value`, `--name value` and the help hold for every option alike.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

enum class OptionRepeat { kOnce, kRepeatable };

template <typename Target>
struct OptionSpec {
  const char* section;     // the help's heading from this option on; nullptr: as before
  const char* short_name;  // "-o", or nullptr
  const char* long_name;   // "--output", or nullptr
  const char* value_name;  // the value as the help shows it ("OUT.obj"); nullptr: a flag
  OptionRepeat repeat;
  const char* help;  // its lines, broken with '\n'
  // Reads the value ("" for a flag) into target; returns the usage error, or "" when it is good.
  std::string (*apply)(Target& target, const std::string& value);
};

// Reads args from index first on into target: each option of table (a long one as --name=value
// or --name value, a short one as -o value), and every other word, or a lone "-", through
// operand. Returns the first usage error, or "" when the line is good.
template <typename Target, size_t kCount>
std::string ParseOptions(const std::vector<std::string>& args, size_t first,
                         const OptionSpec<Target> (&table)[kCount], Target& target,
                         std::string (*operand)(Target& target, const std::string& word)) {
  bool given[kCount] = {};
  for (size_t i = first; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word.size() < 2 || word[0] != '-') {
      const std::string error = operand(target, word);
      if (!error.empty()) return error;
      continue;
    }
    const size_t equals = word.compare(0, 2, "--") == 0 ? word.find('=') : std::string::npos;
    const std::string name = word.substr(0, equals);
    size_t index = 0;
    while (index < kCount && !(table[index].long_name && name == table[index].long_name) &&
           !(table[index].short_name && name == table[index].short_name)) {
      ++index;
    }
    if (index == kCount) return "unknown option '" + name + "'";
    const OptionSpec<Target>& option = table[index];
    std::string value;
    if (option.value_name == nullptr) {
      if (equals != std::string::npos) return "option '" + name + "' takes no value";
    } else if (equals != std::string::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return "option '" + name + "' needs a value";
    }
    if (option.repeat == OptionRepeat::kOnce && given[index]) return name + " given twice";
    given[index] = true;
    const std::string error = option.apply(target, value);
    if (!error.empty()) return error;
  }
  return std::string();
}

// The help's lines for table: under each section's heading, the names and the value at two
// spaces, the help from column on.
template <typename Target, size_t kCount>
std::string OptionsHelp(const OptionSpec<Target> (&table)[kCount], size_t column) {
  std::string text;
  for (const OptionSpec<Target>& option : table) {
    if (option.section != nullptr) text += std::string(text.empty() ? "" : "\n") + option.section;
    std::string names = "  ";
    if (option.short_name) names += option.short_name;
    if (option.short_name && option.long_name) names += ", ";
    if (option.long_name) names += option.long_name;
    if (option.value_name) names += std::string(" ") + option.value_name;
    names.resize(names.size() + 2 > column ? names.size() + 2 : column, ' ');
    text += names;
    for (const char* at = option.help; *at != '\0'; ++at) {
      text += *at;
      if (*at == '\n') text += std::string(column, ' ');
    }
    text += '\n';
  }
  return text;
}
