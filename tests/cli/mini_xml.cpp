/*
 * Parses a string into a tree of elements by recursive descent, in one pass and without
 * backtracking. ParseXml hands the text to a Reader, whose methods share one position and one
 * error message: they consume what they recognise and move the position on. Element calls itself
 * for children and returns null as soon as something is wrong, so a failure passes up to Document,
 * which hands out either a whole tree or an error. The class lookups work on the finished tree.
 */
#include "mini_xml.h"

#include <cctype>
#include <sstream>

namespace {

bool NameStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':';
}
bool NameChar(char c) {
  return NameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}

  std::unique_ptr<XmlElement> Document(std::string& error) {
    SkipProlog();
    // A failed prolog does not stop here. The position then still stands at the '<' of the
    // unclosed declaration or comment, so Element fails as well, and the first error is the one
    // reported.
    auto root = Element();
    if (root) {
      SkipMisc();
      if (at_ != text_.size()) Fail("content after the root element");
    }
    if (!error_.empty()) {
      error = error_;
      return nullptr;
    }
    return root;
  }

 private:
  void Fail(const std::string& message) {
    // The first failure is the cause; those recorded while the calls unwind would only hide it.
    if (!error_.empty()) return;
    std::ostringstream out;
    out << message << " at offset " << at_;
    error_ = out.str();
  }
  // At the end of the text compare sees an empty rest, so a non-empty prefix gives false and
  // callers need no end check of their own. The position must not exceed the text's size, or
  // compare throws.
  bool Starts(const char* prefix) const {
    return text_.compare(at_, std::string(prefix).size(), prefix) == 0;
  }
  void SkipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  void SkipMisc() {
    for (;;) {
      SkipSpace();
      if (Starts("<!--")) {
        size_t end = text_.find("-->", at_);
        if (end == std::string::npos) return Fail("unclosed comment");
        at_ = end + 3;
      } else {
        return;
      }
    }
  }
  void SkipProlog() {
    if (Starts("<?xml")) {
      size_t end = text_.find("?>", at_);
      if (end == std::string::npos) return Fail("unclosed declaration");
      at_ = end + 2;
    }
    SkipMisc();
  }
  std::string Name() {
    size_t start = at_;
    if (at_ >= text_.size() || !NameStart(text_[at_])) {
      Fail("expected a name");
      return std::string();
    }
    while (at_ < text_.size() && NameChar(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }
  // Appends to out, so an element's text gathers over several calls. Numeric references are not
  // converted: "&#65;" adds a '?'. The '<' test matters for attribute values, since text is cut at
  // the next '<' before it gets here.
  bool Decode(const std::string& raw, std::string& out) {
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '<') {
        Fail("bare '<'");
        return false;
      }
      if (raw[i] != '&') {
        out += raw[i];
        continue;
      }
      size_t semi = raw.find(';', i);
      if (semi == std::string::npos) {
        Fail("bare '&'");
        return false;
      }
      std::string entity = raw.substr(i + 1, semi - i - 1);
      if (entity == "amp")
        out += '&';
      else if (entity == "lt")
        out += '<';
      else if (entity == "gt")
        out += '>';
      else if (entity == "quot")
        out += '"';
      else if (entity == "apos")
        out += '\'';
      else if (!entity.empty() && entity[0] == '#')
        out += '?';
      else {
        Fail("unknown entity &" + entity + ";");
        return false;
      }
      i = semi;
    }
    return true;
  }
  std::unique_ptr<XmlElement> Element() {
    if (!Starts("<")) {
      Fail("expected an element");
      return nullptr;
    }
    ++at_;
    auto element = std::make_unique<XmlElement>();
    element->name = Name();
    if (!error_.empty()) return nullptr;
    for (;;) {
      // Remembering the position shows whether any space was skipped: in a='1'b='2' none is, and
      // the second attribute is refused. The two tag endings are tried first because they need no
      // space.
      size_t before = at_;
      SkipSpace();
      if (Starts("/>")) {
        at_ += 2;
        return element;
      }
      if (Starts(">")) {
        ++at_;
        break;
      }
      if (at_ == before) {
        Fail("expected space before an attribute");
        return nullptr;
      }
      std::string name = Name();
      if (!error_.empty()) return nullptr;
      SkipSpace();
      if (!Starts("=")) {
        Fail("attribute without '='");
        return nullptr;
      }
      ++at_;
      SkipSpace();
      if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) {
        Fail("unquoted attribute value");
        return nullptr;
      }
      char quote = text_[at_++];
      size_t end = text_.find(quote, at_);
      if (end == std::string::npos) {
        Fail("unclosed attribute value");
        return nullptr;
      }
      std::string value;
      if (!Decode(text_.substr(at_, end - at_), value)) return nullptr;
      if (!element->attributes.emplace(name, value).second) {
        Fail("repeated attribute " + name);
        return nullptr;
      }
      at_ = end + 1;
    }
    for (;;) {
      size_t next = text_.find('<', at_);
      if (next == std::string::npos) {
        Fail("unclosed element " + element->name);
        return nullptr;
      }
      // Text on either side of a child or a comment joins up: "x", a child and "y" leave "xy",
      // with no trace of where the child stood.
      if (!Decode(text_.substr(at_, next - at_), element->text)) return nullptr;
      at_ = next;
      if (Starts("</")) {
        at_ += 2;
        std::string name = Name();
        SkipSpace();
        if (name != element->name || !Starts(">")) {
          Fail("</" + name + "> closes <" + element->name + ">");
          return nullptr;
        }
        ++at_;
        return element;
      }
      if (Starts("<!--")) {
        size_t end = text_.find("-->", at_);
        if (end == std::string::npos) {
          Fail("unclosed comment");
          return nullptr;
        }
        at_ = end + 3;
        continue;
      }
      auto child = Element();
      if (!child) return nullptr;
      element->children.push_back(std::move(child));
    }
  }

  // A reference, not a copy: the string must outlive the Reader, as ParseXml's argument does.
  const std::string& text_;
  size_t at_ = 0;
  std::string error_;
};

}  // namespace

bool XmlElement::HasClass(const std::string& word) const {
  auto found = attributes.find("class");
  if (found == attributes.end()) return false;
  std::istringstream words(found->second);
  std::string each;
  // Splitting on white space makes this a match of whole words: in "cut edge", "cut" is found and
  // "cu" is not.
  while (words >> each) {
    if (each == word) return true;
  }
  return false;
}

// The pointers lead into this element's tree and are valid only as long as it lives.
std::vector<const XmlElement*> XmlElement::WithClass(const std::string& word) const {
  std::vector<const XmlElement*> out;
  Collect([&](const XmlElement& e) { return e.HasClass(word); }, out);
  return out;
}

std::unique_ptr<XmlElement> ParseXml(const std::string& text, std::string& error) {
  Reader reader(text);
  return reader.Document(error);
}
