/*
 * Exercises CXmlReader from the outside: each case feeds text through a string stream or a custom
 * stream, then compares the result flag, a compact dump of the tree from DumpXmlTree, and every
 * message recorded during the parse. Parameterised cases pin down which inputs parse and the one
 * message each bad input gives, including the line number. Other tests probe size limits, refills
 * of the reader's ring buffer under varied read sizes, read failure and reuse of one reader. They
 * also cover element handlers that keep, drop or stop at a given depth, and the attribute lookup
 * and conversion helpers on a parsed node.
 */
#include "model/messages.h"
#include "persist/streams.h"
#include "persist/xmlreader.h"
#include "xmltreedump.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// One parse's result: the 1/0 flag from Parse, the dumped tree, and the messages raised meanwhile.
struct Outcome {
    int parsed;
    std::string tree;
    std::vector<std::string> messages;
};

// The recorder is created before Parse and read after it, so the returned messages are the ones
// reported while this parse ran.
Outcome ParseWith(CXmlReader& reader, CInputStream& stream) {
    MessageRecorder recorder;
    int parsed = reader.Parse(stream);
    return {parsed, DumpXmlTree(reader.GetRoot()), recorder.Messages()};
}

// A new reader per call, so no state carries over from an earlier parse.
Outcome ParseText(const std::string& text) {
    CXmlReader reader;
    CStringInputStream stream(text);
    return ParseWith(reader, stream);
}

// Delivers at most a few bytes per read, as a pipe might.
class TrickleStream : public CInputStream {
  public:
    // step caps every read, whatever count the reader asks for.
    TrickleStream(const std::string& bytes, int step) : text(bytes), chunk(step) {}
    int Read(char* buffer, int count) override {
        // n is the smallest of count, step and the bytes left. With 10 bytes, a step of 4 and a
        // count of 8, the reads return 4, 4, 2 and then 0 at the end.
        int n = static_cast<int>(std::min<size_t>(std::min(count, chunk), text.size() - pos));
        text.copy(buffer, static_cast<size_t>(n), pos);
        pos += static_cast<size_t>(n);
        return n;
    }

  private:
    std::string text;
    int chunk;
    size_t pos = 0;
};

class FailingStream : public CInputStream {
  public:
    int Read(char*, int) override { return -1; }
};

// tree is only checked when message is null.
struct ParseCase {
    const char* input;
    const char* tree;    // expected tree when the parse succeeds
    const char* message; // expected message when it fails, else null
};

class XmlParseCases : public ::testing::TestWithParam<ParseCase> {};

// Success means flag 1, the expected tree and no message. Failure means flag 0 and exactly one
// message. The ASSERT stops the test before messages[0] is read if the count differs.
TEST_P(XmlParseCases, GivesTreeOrTheOneMessage) {
    const ParseCase& c = GetParam();
    Outcome outcome = ParseText(c.input);
    if (c.message == nullptr) {
        EXPECT_EQ(outcome.parsed, 1) << c.input;
        EXPECT_EQ(outcome.tree, c.tree) << c.input;
        EXPECT_TRUE(outcome.messages.empty()) << c.input;
    } else {
        EXPECT_EQ(outcome.parsed, 0) << c.input;
        ASSERT_EQ(outcome.messages.size(), 1u) << c.input;
        EXPECT_EQ(outcome.messages[0], c.message) << c.input;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reader, XmlParseCases,
    ::testing::Values(
        ParseCase{"", "", nullptr}, ParseCase{"<?xml version=\"1.0\"?>\n", "", nullptr},
        ParseCase{"<!-- only a comment -->\n", "", nullptr},
        ParseCase{"<a x=\"1\"/>\n", "a(x=1)", nullptr},
        ParseCase{"<a x=\"1\" />\n", "a(x=1)", nullptr},
        ParseCase{"<a n=5 v=-2.5 w=center>\n", "a(n=5,v=-2.5,w=center)", nullptr},
        ParseCase{"<a><b/></c>\n", "a[b]", nullptr}, ParseCase{"<a><b>\n", "a[b]", nullptr},
        ParseCase{"<a>hello<!-- note --><b/></a>\n", "a[b]", nullptr},
        ParseCase{"<!--->\n<a/>\n", "a", nullptr}, ParseCase{"<!-->x-->\n", "", nullptr},
        ParseCase{"<a>1 > 0</a>\n", "a", nullptr},
        ParseCase{"<a x=\"a > b & c\"/>\n", "a(x=a > b & c)", nullptr},
        ParseCase{"<a ID=\"1\" id=\"2\"/>\n", "a(ID=1,id=2)", nullptr},
        ParseCase{"<?xml version=\"1.0\"?>\n<a><?xml v=\"1\"?><b/></a>\n", "a[b]", nullptr},
        ParseCase{"<?pi a=\"1\"?>\n", "?pi(a=1)", nullptr},
        ParseCase{"<a/>\n<b/>\n", "a b", nullptr}, ParseCase{"</x>\n<a/>\n", "", nullptr},
        ParseCase{"<a x='1'/>\n", nullptr, "Error not a valid xml line 1"},
        ParseCase{"<a x=\"1\" y>\n", nullptr, "Error property with no value line 1"},
        ParseCase{"<a x=>\n", nullptr, "Error property with no value line 1"},
        ParseCase{"<a x \"1\">\n", nullptr,
                  "Error wait INDETIFIER=\"VALUE\" and got something else line 1"},
        ParseCase{"<a =\"1\">\n", nullptr,
                  "Error wait INDETIFIER=\"VALUE\" and got something else line 1"},
        ParseCase{"</a >\n", nullptr, "Error </tag expected > found something else line 1"},
        ParseCase{"<!DOCTYPE x>\n", nullptr, "Error Comment should start with <-- line 1"},
        ParseCase{"<a/ >\n", nullptr,
                  "Error Slash / character should be followed by > as /> line 1"},
        ParseCase{"<?a ? >\n", nullptr,
                  "Error Slash ? character should be followed by > as ?> line 1"},
        ParseCase{"<!-- one\ntwo -->\n<a x='1'/>\n", nullptr, "Error not a valid xml line 3"},
        ParseCase{"<a>\n<b>\n<c x=\"1\n2\" &/>\n", nullptr, "Error not a valid xml line 4"},
        // Where the input ends inside or right after a token.
        ParseCase{"<a/>", nullptr, "Error XML not terminated line 1"},
        ParseCase{"<", nullptr, "Error XML not terminated line 1"},
        ParseCase{"<a", nullptr, "Error tag too long line 1"},
        ParseCase{"<a x=\"1", nullptr, "Error String too long line 1"},
        ParseCase{"<a x=\"1\"", nullptr, "Error XML not terminated line 1"},
        ParseCase{"<a>text", nullptr, "Error Text too long line 1"},
        ParseCase{"<!-- open", nullptr, "Error Comment line too long line 1"},
        ParseCase{"<a></a>", nullptr, "Error XML not terminated line 1"}));

// 100 attributes parse and a 101st fails. Likewise 1000 nested open elements parse and a 1001st
// fails.
TEST(XmlReader, AttributeCountAndNestingAreBounded) {
    std::string hundred = "<a";
    for (int i = 0; i < 100; ++i) {
        hundred += " a" + std::to_string(i) + "=" + std::to_string(i);
    }
    EXPECT_EQ(ParseText(hundred + "/>\n").parsed, 1);
    Outcome tooMany = ParseText(hundred + " b=1/>\n");
    ASSERT_EQ(tooMany.messages.size(), 1u);
    EXPECT_EQ(tooMany.messages[0], "Error too many attributes line 1");

    // The elements are left open, which the reader accepts, as the "<a><b>" case shows.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += "<e>";
        }
        return text + "\n";
    };
    EXPECT_EQ(ParseText(nested(1000)).parsed, 1);
    Outcome tooDeep = ParseText(nested(1001));
    EXPECT_EQ(tooDeep.parsed, 0);
    ASSERT_EQ(tooDeep.messages.size(), 1u);
    EXPECT_EQ(tooDeep.messages[0], "Error nesting too deep line 1");
}

// A value of exactly maxTokenLength bytes parses and one byte more fails. Text content counts as a
// token too, so 40000 bytes of text fail the same way.
TEST(XmlReader, TokensAreLimitedTo32767Bytes) {
    std::string longest(CXmlReader::maxTokenLength, 'v');
    Outcome fits = ParseText("<a x=\"" + longest + "\"/>\n");
    EXPECT_EQ(fits.parsed, 1);
    Outcome tooLong = ParseText("<a x=\"" + longest + "v\"/>\n");
    ASSERT_EQ(tooLong.messages.size(), 1u);
    EXPECT_EQ(tooLong.messages[0], "Error Token too long line 1");
    Outcome longText = ParseText("<a>" + std::string(40000, 't') + "</a>\n");
    ASSERT_EQ(longText.messages.size(), 1u);
    EXPECT_EQ(longText.messages[0], "Error Token too long line 1");
}

// A document larger than the ring, with long values that fall across the points where the
// ring is topped up: it parses the same whatever sizes the stream delivers.
TEST(XmlReader, LargeInputParsesWhateverTheReadSizes) {
    // Each value is 700 to 712 bytes, chosen by i % 13, so values land at many different offsets
    // relative to each refill point.
    const int items = 900;
    std::string text = "<doc>\r\n";
    for (int i = 0; i < items; ++i) {
        text +=
            "<item n=" + std::to_string(i) + " v=\"" + std::string(700 + i % 13, 'x') + "\"/>\r\n";
    }
    text += "</doc>\r\n";
    // At more than two ring sizes the ring must be refilled at least twice during the parse.
    ASSERT_GT(text.size(), 2u * CXmlReader::ringSize);

    Outcome whole = ParseText(text);
    ASSERT_EQ(whole.parsed, 1);
    // find equal to rfind means n=899 occurs once: no element is read twice across a refill.
    EXPECT_EQ(whole.tree.find("n=899"), whole.tree.rfind("n=899"));
    EXPECT_NE(whole.tree.find("item(n=899"), std::string::npos);
    // Step 1 forces a refill for every byte, 7 splits tokens unevenly, and 511 and 4096 split them
    // at larger strides. The tree must match the one-read parse each time.
    for (int step : {1, 7, 511, 4096}) {
        CXmlReader reader;
        TrickleStream trickle(text, step);
        Outcome outcome = ParseWith(reader, trickle);
        EXPECT_EQ(outcome.parsed, 1) << step;
        EXPECT_EQ(outcome.tree, whole.tree) << step;
    }

    // The line count carries across refills.
    std::string broken = text.substr(0, text.size() - 8) + "<bad '/>\r\n";
    Outcome outcome = ParseText(broken);
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages[0], "Error not a valid xml line " + std::to_string(items + 2));
}

TEST(XmlReader, ReadErrorIsReported) {
    CXmlReader reader;
    FailingStream failing;
    Outcome outcome = ParseWith(reader, failing);
    EXPECT_EQ(outcome.parsed, 0);
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages[0], "Error IO file read error line 1");
}

// The failed parse leaves GetLine at 2, where the single-quoted value sits. The next Parse on the
// same reader yields only the new tree, and Clear leaves no root.
TEST(XmlReader, EachParseStartsAfresh) {
    CXmlReader reader;
    CStringInputStream bad("<a>\n<b x='1'/>\n");
    EXPECT_EQ(ParseWith(reader, bad).parsed, 0);
    EXPECT_EQ(reader.GetLine(), 2);
    CStringInputStream good("<c/>\n");
    Outcome outcome = ParseWith(reader, good);
    EXPECT_EQ(outcome.parsed, 1);
    EXPECT_EQ(outcome.tree, "c");
    reader.Clear();
    EXPECT_EQ(reader.GetRoot(), nullptr);
}

// Elements handed over as they complete: each arrives whole, in order, and leaves the tree; the
// memory they used is reused, which must not disturb the later ones.
TEST(XmlReader, HandsOverCompletedElementsAndDropsThem) {
    // 400 pages with children, then a tail element, all at depth 1 under doc.
    std::string text = "<doc v=\"1\">\r\n";
    for (int i = 0; i < 400; ++i) {
        text += "<page n=" + std::to_string(i) + "><item a=\"" + std::string(i % 50, 'x') +
                "\"/><item b=" + std::to_string(i) + "/></page>\r\n";
    }
    text += "<tail/>\r\n</doc>\r\n";
    CXmlReader reader;
    std::vector<std::string> seen;
    // A depth-1 handler is given each child of doc once it is complete. DROP_ELEMENT removes it
    // from the tree, so its memory can be reused by later pages.
    reader.SetElementHandler(1, [&](CXmlNode* element) {
        seen.push_back(DumpXmlTree(element));
        return CXmlReader::DROP_ELEMENT;
    });
    CStringInputStream stream(text);
    MessageRecorder recorder;
    ASSERT_EQ(reader.Parse(stream), 1);
    // 401 is the 400 pages plus tail, in document order.
    ASSERT_EQ(seen.size(), 401u);
    for (int i = 0; i < 400; ++i) {
        ASSERT_EQ(seen[i], "page(n=" + std::to_string(i) + ")[item(a=" + std::string(i % 50, 'x') +
                               ") item(b=" + std::to_string(i) + ")]");
    }
    EXPECT_EQ(seen[400], "tail");
    // Every child was dropped, so doc keeps only its attribute.
    EXPECT_EQ(DumpXmlTree(reader.GetRoot()), "doc(v=1)");

    // A handler that refuses ends the parse; the reader adds no message of its own.
    int calls = 0;
    // The third call returns STOP_PARSING, so Parse returns 0 after exactly three handler calls.
    reader.SetElementHandler(1, [&](CXmlNode*) {
        return ++calls < 3 ? CXmlReader::DROP_ELEMENT : CXmlReader::STOP_PARSING;
    });
    CStringInputStream again(text);
    EXPECT_EQ(reader.Parse(again), 0);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(recorder.Messages().empty());
}

// A reader that uses only the root still reads what follows it, but keeps none of it and hands
// none of it to its handlers: text after the root costs no memory, whatever its shape.
TEST(XmlReader, AfterTheRootNothingIsKeptOrHandedOver) {
    // The root doc is followed by 20000 top-level junk elements, each holding pages at depths that
    // match the handlers.
    std::string text = "<doc><page n=1/></doc>\r\n";
    for (int i = 0; i < 20000; ++i) {
        text += "<junk n=" + std::to_string(i) + "><page n=2><item/></page></junk><page n=3/>";
    }
    text += "\r\n";
    CXmlReader reader;
    // Only the first root element and its contents are kept and handed over. Later top-level
    // elements are still parsed for errors.
    reader.KeepRootOnly();
    std::vector<std::string> seen;
    // The depth-0 handler receives the root itself, and a child reaches its handler before its
    // parent does.
    for (int depth : {0, 1, 2}) {
        reader.SetElementHandler(depth, [&seen](CXmlNode* element) {
            seen.push_back(DumpXmlTree(element));
            return CXmlReader::KEEP_ELEMENT;
        });
    }
    MessageRecorder recorder;
    CStringInputStream stream(text);
    ASSERT_EQ(reader.Parse(stream), 1);
    EXPECT_EQ(DumpXmlTree(reader.GetRoot()), "doc[page(n=1)]");
    // Nothing after doc reached a handler, although the junk contains pages at depths 1 and 2.
    EXPECT_EQ(seen, (std::vector<std::string>{"page(n=1)", "doc[page(n=1)]"}));

    // What follows is still read: a fault there fails the parse as before.
    CStringInputStream broken(text + "<page a=>\r\n");
    EXPECT_EQ(reader.Parse(broken), 0);
    EXPECT_EQ(recorder.Messages().size(), 1u);

    // Without the setting every top-level element stays.
    CXmlReader whole;
    CStringInputStream again("<a/><b><c/></b>\r\n");
    ASSERT_EQ(whole.Parse(again), 1);
    EXPECT_EQ(DumpXmlTree(whole.GetRoot()), "a b[c]");
}

// Handlers at two depths: the inner one sees the open elements around it and chooses which
// elements stay; the outer one then finds only those. Names shared by dropped siblings must
// stay right however many are dropped, also once so many names were seen that they no longer
// outlive the elements that brought them.
TEST(XmlReader, HandlersAtTwoDepthsKeepOrDropAndSeeTheirAncestors) {
    // List a mixes items with one other element. List b holds 40000 items, each with a distinct
    // long attribute name.
    std::string text =
        "<doc v=\"0\">\r\n<list k=\"a\"><item v=1/><item v=2/><other w=3/></list>\r\n"
        "<list k=\"b\">\r\n";
    constexpr int distinct = 40000; // names of about 30 bytes: more than the reader keeps
    for (int i = 0; i < distinct; ++i) {
        text += "<item v=" + std::to_string(i) + " name_long_enough_to_count_" + std::to_string(i) +
                "=\"x\"/>\r\n";
    }
    text += "</list>\r\n</doc>\r\n";
    CXmlReader reader;
    std::vector<std::string> inner;
    std::vector<std::string> outer;
    // The depth-2 handler reads k from the open list through OpenElement(1) and checks that
    // OpenElement(0) is doc. It drops items and keeps anything else in its list.
    reader.SetElementHandler(2, [&](CXmlNode* element) {
        inner.push_back(std::string(GetString(reader.OpenElement(1), "k", "?")) + ":" +
                        DumpXmlTree(element));
        EXPECT_EQ(reader.OpenElement(0)->tag, std::string("doc"));
        return std::string(element->tag) == "item" ? CXmlReader::DROP_ELEMENT
                                                   : CXmlReader::KEEP_ELEMENT;
    });
    // The depth-1 handler sees each list with only the children that survived, then drops it.
    reader.SetElementHandler(1, [&](CXmlNode* element) {
        outer.push_back(DumpXmlTree(element));
        return CXmlReader::DROP_ELEMENT;
    });
    CStringInputStream stream(text);
    ASSERT_EQ(reader.Parse(stream), 1);
    // 3 is the two items and the other element of list a.
    ASSERT_EQ(inner.size(), 3u + distinct);
    EXPECT_EQ(inner[0], "a:item(v=1)");
    EXPECT_EQ(inner[1], "a:item(v=2)");
    EXPECT_EQ(inner[2], "a:other(w=3)");
    for (int i = 0; i < distinct; ++i) {
        ASSERT_EQ(inner[3 + i], "b:item(v=" + std::to_string(i) + ",name_long_enough_to_count_" +
                                    std::to_string(i) + "=x)");
    }
    // List b lost all its items, so it dumps without children.
    EXPECT_EQ(outer, (std::vector<std::string>{"list(k=a)[other(w=3)]", "list(k=b)"}));
    EXPECT_EQ(DumpXmlTree(reader.GetRoot()), "doc(v=0)");
}

// The fixture parses one node with assorted attribute values, including mixed-case names, and
// children whose tags differ in case.
class XmlLookups : public ::testing::Test {
  protected:
    void SetUp() override {
        CStringInputStream stream(
            "<node id=\"7\" ID=\"8\" blank=\"\" word=\"12abc\" neg=\" -5\" huge=\"99999999999\" "
            "t=\"true\" f=false cap=\"True\" d=\"2.5e1\" pair=\" ( 10 , 20 )\" "
            "tail=\"(10,20)xyz\" one=\"(10)\" three=\"(10,20,30)\" bare=\"10,20\" "
            "gap=\"(10,,20)\" box=\"(-1,2,+3,4)\">\n"
            "<Page/><page n=1/><page n=2/></node>\n");
        ASSERT_EQ(reader.Parse(stream), 1);
        node = reader.GetRoot();
        ASSERT_NE(node, nullptr);
    }
    CXmlReader reader;
    CXmlNode* node = nullptr;
};

// Lookup ignores case and returns the first match, so "ID" finds id="7" ahead of ID="8". An empty
// value is "", not null. GetString falls back to its default only when the attribute is missing.
TEST_F(XmlLookups, AttributesIgnoreCaseAndTakeTheFirst) {
    EXPECT_STREQ(GetAttribute(node, "ID"), "7");
    EXPECT_STREQ(GetAttribute(node, "Blank"), "");
    EXPECT_EQ(GetAttribute(node, "missing"), nullptr);
    EXPECT_STREQ(GetString(node, "missing", "dflt"), "dflt");
    EXPECT_STREQ(GetString(node, "word", "dflt"), "12abc");
}

// FindChild matches case-sensitively and returns the first match, so "page" finds n=1.
TEST_F(XmlLookups, FindChildMatchesTheTagExactly) {
    CXmlNode* page = FindChild(node, "page");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetInt(page, "n", 0), 1);
    EXPECT_STREQ(FindChild(node, "Page")->tag, "Page");
    EXPECT_EQ(FindChild(node, "PAGE"), nullptr);
}

// GetInt reads a leading number ("12abc" gives 12, " -5" gives -5) and gives 0 for text without
// digits. It clamps overflow to INT_MAX and returns the default only when the attribute is
// missing. GetBool knows only lowercase "true" and "false", and anything else yields the default.
TEST_F(XmlLookups, Conversions) {
    EXPECT_EQ(GetInt(node, "word", 99), 12);
    EXPECT_EQ(GetInt(node, "neg", 99), -5);
    EXPECT_EQ(GetInt(node, "blank", 99), 0);
    EXPECT_EQ(GetInt(node, "t", 99), 0);
    EXPECT_EQ(GetInt(node, "missing", 99), 99);
    EXPECT_EQ(GetInt(node, "huge", 0), INT_MAX);
    EXPECT_DOUBLE_EQ(GetDouble(node, "d", 0), 25.0);
    EXPECT_DOUBLE_EQ(GetDouble(node, "missing", 1.5), 1.5);
    EXPECT_EQ(GetBool(node, "t", 7), 1);
    EXPECT_EQ(GetBool(node, "f", 7), 0);
    EXPECT_EQ(GetBool(node, "cap", 7), 7);
    EXPECT_EQ(GetBool(node, "missing", 7), 7);
}

// A tuple needs parentheses and exactly count integers. Inner spaces, a leading '+' and text after
// ')' are accepted. A missing or empty field, or the wrong count, returns 0.
TEST_F(XmlLookups, IntTuples) {
    struct TupleCase {
        const char* name;
        int count;
        int ok;
    };
    for (TupleCase c :
         {TupleCase{"pair", 2, 1}, TupleCase{"tail", 2, 1}, TupleCase{"pair", 4, 0},
          TupleCase{"one", 2, 0}, TupleCase{"three", 2, 0}, TupleCase{"bare", 2, 0},
          TupleCase{"gap", 2, 0}, TupleCase{"missing", 2, 0}, TupleCase{"box", 4, 1}}) {
        // Zeroed so that a failed parse cannot leave garbage for the checks that follow.
        int values[4] = {0, 0, 0, 0};
        EXPECT_EQ(GetIntTuple(node, c.name, values, c.count), c.ok) << c.name << c.count;
        if (c.ok && c.count == 2) {
            EXPECT_EQ(values[0], 10);
            EXPECT_EQ(values[1], 20);
        }
    }
    // A leading '-' and a leading '+' both parse, so "(-1,2,+3,4)" gives -1, 2, 3, 4.
    int box[4];
    GetIntTuple(node, "box", box, 4);
    EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{-1, 2, 3, 4}));
}

} // namespace
