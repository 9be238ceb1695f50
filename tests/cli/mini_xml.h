// A strict little XML reader for checking the pictures: elements, attributes, text. It rejects
// what a conforming parser rejects in the subset we write (unbalanced or crossed tags, unquoted
// or repeated attributes, bare '&' or '<', unknown entities, a second root).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<std::unique_ptr<XmlElement>> children;
  std::string text;  // character data directly inside, entities decoded

  bool HasClass(const std::string& word) const;
  // Every element below this one (not itself), depth first, for which keep is true.
  template <typename Keep>
  void Collect(Keep keep, std::vector<const XmlElement*>& out) const {
    for (const auto& child : children) {
      if (keep(*child)) out.push_back(child.get());
      child->Collect(keep, out);
    }
  }
  std::vector<const XmlElement*> WithClass(const std::string& word) const;
};

// Null, with error set, when text is not a well-formed document.
std::unique_ptr<XmlElement> ParseXml(const std::string& text, std::string& error);
