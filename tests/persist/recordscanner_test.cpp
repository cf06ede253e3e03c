#include "model/messages.h"
#include "persist/recordscanner.h"
#include "persist/streams.h"
#include "persist/xmlreader.h"
#include "xmltreedump.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// What the scanner reads, or "refused".
std::string Scanned(CRecordScanner& scanner, const std::string& text) {
    if (!scanner.Scan(text.data(), text.size())) {
        EXPECT_TRUE(scanner.Elements().empty());
        return "refused";
    }
    const std::vector<CXmlNode*>& elements = scanner.Elements();
    return elements.empty() ? "" : DumpXmlTree(elements.front());
}

// What the general reader makes of the same text read as a stretch between records.
std::string General(const std::string& text) {
    MessageRecorder quiet;
    CXmlReader reader;
    reader.SetBaseDepth(1);
    CStringInputStream in(text);
    if (!reader.Parse(in)) {
        return "failed";
    }
    return DumpXmlTree(reader.GetRoot());
}

TEST(RecordScanner, ReadsTheJournalFormsAsTheGeneralReaderDoes) {
    const std::string longText(CXmlReader::maxTokenLength, 'x');
    const char* const accepted[] = {
        "<log id=5 before=0 selected=1>\r\n<Component id=31428 type=\"Resistor\" "
        "pos=\"(2160,560,2220,580)\" orientation=0 innerText=\"\" outerText=\"R1\" "
        "title_align=center NoTitle=false />\r\n</log>\r\n"
        "<log id=6>\r\n<ConnectionPoint id=125710 co_id=31427  pos=\"(60,10)\" innerText=\"\" "
        "outerText=\"\"/>\r\n</log>\r\n",
        // Texts hold whatever the model lets them: markup characters, '=', line breaks.
        "<log id=4><Vertice id=-7 pos=\"(-1,+2)\" t=\"a<b>c/>=&amp;\r\nd\"/></log>\n",
        "<a/> <b x=1.5/>\t<c>\n<d/><e>\n</e></c> ", "", " \r\n\t",
        "<a x=\"\"b=y_z:w-1/>\n", // no white space needed after a quoted value
    };
    CRecordScanner scanner;
    for (const char* text : accepted) {
        std::string scanned = Scanned(scanner, text);
        EXPECT_NE(scanned, "refused") << text;
        EXPECT_EQ(scanned, General(text)) << text;
    }
    std::string longest = "<a t=\"" + longText + "\" n=" + longText + "/>\n";
    EXPECT_EQ(Scanned(scanner, longest), General(longest));
}

TEST(RecordScanner, RefusesWhatItDoesNotKnowAndKeepsNothing) {
    const std::string tooLong(CXmlReader::maxTokenLength + 1, 'x');
    std::string hundredAndOne = "<a";
    for (int i = 0; i <= CXmlReader::maxAttributes; ++i) {
        hundredAndOne += " a" + std::to_string(i) + "=1";
    }
    hundredAndOne += "/>\n";
    const std::string refused[] = {
        "<!-- note --><a/>\n",     // a comment
        "text<a/>\n",              // text between elements
        "<?xml version=1?><a/>\n", // a processing instruction
        "<a x = 1/>\n",            // white space around '='
        "<a x='1'/>\n",            // single quotes
        "<a x=1y/>\n",             // a number running into a word
        "<a x=.5/>\n",             // a number the general reader does not start with '.'
        "<a x/>\n",                // a name without a value
        "<a x=\"1/>\n",            // a value not closed
        "<a>\n",                   // an element left open
        "</a>\n",                  // an end tag with nothing open
        "<a></a >\n",              // white space in an end tag
        "<a/",                     // cut short
        "<a/>",                    // the general reader needs a byte after the last token
        "<1a/>\n",                 // a tag that does not start as a name
        "<a x=\"" + tooLong + "\"/>\n",
        "<a x=" + tooLong + "/>\n",
        "<" + tooLong + "/>\n",
        hundredAndOne,
    };
    CRecordScanner scanner;
    for (const std::string& text : refused) {
        EXPECT_EQ(Scanned(scanner, text), "refused") << text;
    }
    // After a refusal the scanner reads the next text as well as a fresh one.
    EXPECT_EQ(Scanned(scanner, "<log id=2><V id=1/></log>\n"), "log(id=2)[V(id=1)]");
}

// Names are one string for the scanner's whole life, whichever text they came from: the element
// readers' attribute matchers rely on it.
TEST(RecordScanner, KeepsOneStringPerNameAcrossTexts) {
    CRecordScanner scanner;
    ASSERT_TRUE(scanner.Scan("<a id=1 pos=2/>\n", 16));
    const CXmlNode* first = scanner.Elements().front();
    const char* tag = first->tag;
    const char* id = first->attrNames[0];
    const char* pos = first->attrNames[1];
    std::string other = "<b pos=1/><a pos=3 id=4/><a id=5 pos=6/>\n";
    ASSERT_TRUE(scanner.Scan(other.data(), other.size()));
    const std::vector<CXmlNode*>& elements = scanner.Elements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0]->attrNames[0], pos);
    EXPECT_EQ(elements[1]->tag, tag);
    EXPECT_EQ(elements[1]->attrNames[0], pos);
    EXPECT_EQ(elements[1]->attrNames[1], id);
    EXPECT_EQ(elements[2]->attrNames[0], id);
    EXPECT_EQ(elements[2]->attrNames[1], pos);
}

// Random texts: elements built from names, numbers, words and quoted texts holding markup
// characters, some of them then broken by a piece of markup put in at random. Whatever the
// scanner accepts, the general reader reads to the very same tree.
TEST(RecordScanner, AcceptsOnlyWhatTheGeneralReaderReadsAlike) {
    const char* const pieces[] = {"<",    "</",  ">", "/>", "/",  "=", "\"", " ",  "\r\n",
                                  "log",  "id",  "a", "1",  "-2", "+", ".",  "x1", "'",
                                  "<!--", "-->", "?", "\t", "&",  "e", ":",  "_b"};
    const char* const names[] = {"id", "before", "pos", "co_id", "NoTitle", "a-b", "x:y", "_"};
    const char* const values[] = {"5",     "-12",  "+3",        "1.5",          "center",
                                  "false", "\"\"", "\"(1,2)\"", "\"a<b>=c/>\"", "\"x\r\ny\"",
                                  "w_1-2"};
    const char* const spaces[] = {" ", "  ", "\t", "\r\n"};
    std::mt19937 random(7);
    auto pick = [&random](const auto& table) { return table[random() % std::size(table)]; };
    std::function<std::string(int)> element = [&](int depth) {
        std::string tag = depth == 0 ? "log" : pick(names);
        std::string text = std::string("<") + tag;
        int attributes = static_cast<int>(random() % 4);
        for (int i = 0; i < attributes; ++i) {
            text += std::string(pick(spaces)) + pick(names) + "=" + pick(values);
        }
        if (depth < 2 && random() % 2 == 0) {
            text += ">" + std::string(pick(spaces));
            int children = static_cast<int>(random() % 3);
            for (int i = 0; i < children; ++i) {
                text += element(depth + 1) + pick(spaces);
            }
            return text + "</" + tag + ">";
        }
        return text + (random() % 2 == 0 ? " />" : "/>");
    };
    CRecordScanner scanner;
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        int count = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < count; ++i) {
            text += element(0) + pick(spaces);
        }
        if (random() % 3 == 0) {
            text.insert(random() % (text.size() + 1), pick(pieces));
        }
        std::string scanned = Scanned(scanner, text);
        if (scanned != "refused") {
            ++accepted;
            ASSERT_EQ(scanned, General(text)) << "[" << text << "]";
        }
    }
    // Most texts are whole, so the comparison covers much more than refusals.
    EXPECT_GT(accepted, 10000);
}

} // namespace
