#pragma once

// Opens exported metafiles in a real reader, emf2svg-conv, and compares the texts it shows with
// the texts the page draws.

#include "exporttesthelpers.h"

#include "model/page.h"
#include "model/windows1252.h"
#include "render/pagerenderer.h"
#include "render/recordingdrawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The texts a page draws, in drawing order, as UTF-8.
class DrawnTexts : public CRecordingDrawer {
  public:
    explicit DrawnTexts(const CPage& page) { RenderPage(page, *this); }

    void Text(double, double, const std::string& text, int, int, int) override {
        std::string utf8;
        for (char byte : text) {
            char16_t c = Windows1252ToUnicode(static_cast<unsigned char>(byte));
            if (c < 0x80) {
                utf8 += static_cast<char>(c);
            } else if (c < 0x800) {
                utf8 += static_cast<char>(0xC0 | (c >> 6));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                utf8 += static_cast<char>(0xE0 | (c >> 12));
                utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        texts.push_back(utf8);
    }

    std::vector<std::string> texts;
};

// The contents of an SVG's text elements, CDATA sections and entities resolved.
inline std::vector<std::string> SvgTexts(const std::string& svg) {
    std::vector<std::string> texts;
    for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at)) {
        size_t open = svg.find('>', at);
        size_t close = svg.find("</text>", open);
        if (open == std::string::npos || close == std::string::npos) {
            break;
        }
        std::string inner = svg.substr(open + 1, close - open - 1);
        std::string text;
        for (size_t i = 0; i < inner.size();) {
            if (inner.compare(i, 9, "<![CDATA[") == 0) {
                size_t end = inner.find("]]>", i);
                text += inner.substr(i + 9, end - i - 9);
                i = end == std::string::npos ? inner.size() : end + 3;
            } else if (inner[i] == '<') { // a nested element's tag
                size_t end = inner.find('>', i);
                i = end == std::string::npos ? inner.size() : end + 1;
            } else if (inner[i] == '&') {
                static const std::pair<const char*, char> entities[] = {{"&amp;", '&'},
                                                                        {"&lt;", '<'},
                                                                        {"&gt;", '>'},
                                                                        {"&quot;", '"'},
                                                                        {"&apos;", '\''}};
                bool known = false;
                for (const auto& [name, c] : entities) {
                    if (inner.compare(i, std::char_traits<char>::length(name), name) == 0) {
                        text += c;
                        i += std::char_traits<char>::length(name);
                        known = true;
                        break;
                    }
                }
                if (!known) {
                    text += inner[i++];
                }
            } else {
                text += inner[i++];
            }
        }
        texts.push_back(text);
        at = close;
    }
    return texts;
}

// Converts the metafile with emf2svg-conv and expects exactly the page's non-empty texts in
// the picture, each as it was written: none lost, none garbled and nothing drawn for an empty one.
// Returns the picture.
inline std::string ExpectEmf2SvgShowsTheTexts(const std::string& emf, const CPage& page) {
    TempFolder folder;
    std::string svgPath = folder / "page.svg";
    CommandResult converted = RunCommand("emf2svg-conv -i '" + emf + "' -o '" + svgPath + "'");
    EXPECT_EQ(converted.status, 0) << emf << "\n" << converted.output;
    std::string svg = ReadWholeFile(svgPath);
    std::vector<std::string> shown = SvgTexts(svg);
    std::vector<std::string> drawn = DrawnTexts(page).texts;
    drawn.erase(std::remove(drawn.begin(), drawn.end(), std::string()), drawn.end());
    std::sort(shown.begin(), shown.end());
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(shown, drawn) << emf;
    return svg;
}
