#pragma once

#include "persist/xmlreader.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A quick reader for the journal's own record text: elements whose attributes are written as
// name=word, name=number or name="text", nested, with nothing but white space between them. For
// such text it builds the very nodes CXmlReader builds (tags, names and values as written, in
// order), without the general reader's ring, token by token scanning and copies: values stay in
// the scanner's copy of the text. Anything else (comments, text, processing instructions, white
// space around '=', an element left open, a token the general reader refuses) makes Scan return
// false, and the caller reads that text with CXmlReader instead.
//
// Tags and attribute names are stored once for the scanner's whole life, so a name is the same
// string in every text it scans and one CReadCache serves them all.
class CRecordScanner {
  public:
    CRecordScanner() = default;
    CRecordScanner(const CRecordScanner&) = delete;
    CRecordScanner& operator=(const CRecordScanner&) = delete;

    // Reads text (length bytes), a run of whole sibling elements. False, with no elements, when
    // the text holds anything beyond the simple form. The nodes live until the next Scan.
    bool Scan(const char* text, size_t length);
    // The top-level elements of the last successful scan, in the order of the text.
    const std::vector<CXmlNode*>& Elements() const { return elements; }
    // Between runs of texts (when no node or name of it is in use any more): lets go of storage
    // an unusually large text made and of names beyond what the journal forms use, so a
    // scanner kept for reuse stays small.
    void Trim();

  private:
    // A tag or attribute name. As a tag it also keeps the names its last element had, by
    // position: siblings of one kind repeat them, so most names are found without a lookup.
    struct Name {
        std::string text;
        uint64_t head = 0; // the first eight bytes, zero-padded, for a quick comparison
        std::vector<const Name*> namesAt;
    };
    Name* Intern(std::string_view text);
    const Name* NameAt(Name* tag, size_t position, std::string_view text);
    bool Fail();

    std::string copy; // the text being scanned; values end where their terminators stood
    std::vector<CXmlNode> nodes;
    // The names and the values of the nodes' attributes, a run per node.
    std::unique_ptr<const char*[]> attributeNames;
    std::unique_ptr<const char*[]> attributeValues;
    size_t attributeCapacity = 0;
    std::vector<CXmlNode*> elements;
    std::deque<Name> interned; // never moves: nodes and callers keep pointers to the texts
    std::unordered_map<std::string_view, Name*> byText;
};
