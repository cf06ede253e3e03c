/*
 * Reads and checks the text fields of the size and property dialogs. ParseIntegerField turns a
 * text into an int and shows nothing, while CheckStorableField and CheckSizeField each show one
 * message through the sink when they refuse. ReadSizeFields chains them in a fixed order: it
 * parses the height, then the width, and only then checks either size. It reports the failing
 * control so that the caller can select it.
 */
#include "editor/dialogfields.h"

#include "model/enums.h"
#include "model/messages.h"
#include "persist/documentformat.h"

#include <cctype>
#include <climits>

bool ParseIntegerField(const std::string& text, int& value) {
    size_t i = 0;
    size_t n = text.size();
    auto isSpace = [&text](size_t at) {
        return std::isspace(static_cast<unsigned char>(text[at])) != 0;
    };
    while (i < n && isSpace(i)) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    size_t firstDigit = i;
    long long number = 0;
    // The digits are summed in a long long. The loop stops once the magnitude passes INT_MAX + 1,
    // the largest one a negative int can take, so the sum cannot overflow however many digits
    // follow.
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        number = number * 10 + (text[i] - '0');
        // "-2147483648" reaches exactly INT_MAX + 1 and is accepted after negation. "2147483648"
        // also gets through this test but is refused by the range check further down.
        if (number > static_cast<long long>(INT_MAX) + 1) {
            return false;
        }
        ++i;
    }
    // An empty text, spaces alone and a sign with no digit are all refused here.
    if (i == firstDigit) {
        return false;
    }
    while (i < n && isSpace(i)) {
        ++i;
    }
    // Anything left after the trailing spaces refuses the field, such as a second sign, a letter
    // or a digit after a space.
    if (i != n) {
        return false;
    }
    number = negative ? -number : number;
    if (number < INT_MIN || number > INT_MAX) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

bool CheckStorableField(const std::string& text, const char* fieldName, MessageSink& messages) {
    if (IsStorableText(text)) {
        return true;
    }
    // The length is tested first, so a text that is both too long and holds a quote reports only
    // its length. Any other refusal by IsStorableText gets the double-quote message.
    if (text.size() > kMaxTextLength) {
        messages.ShowMessage(FormatText("The %s is %zu bytes long: documents store texts of at "
                                        "most %d bytes.",
                                        fieldName, text.size(), static_cast<int>(kMaxTextLength)));
        return false;
    }
    messages.ShowMessage(FormatText("The %s cannot contain a double quote (\"): documents store "
                                    "texts between double quotes.",
                                    fieldName));
    return false;
}

bool CheckSizeField(int value, const char* fieldName, MessageSink& messages) {
    // Only the upper bound is tested, so a negative value passes here.
    if (value <= kMaxCoordinate) {
        return true;
    }
    messages.ShowMessage(FormatText("The %s cannot be larger than %d.", fieldName, kMaxCoordinate));
    return false;
}

bool ReadSizeFields(const std::string& widthText, const std::string& heightText, int widthControl,
                    int heightControl, int& width, int& height, int& failedControl,
                    MessageSink& messages) {
    // Both texts are parsed before either size is checked, so an unreadable width is reported
    // before a height that is too large.
    if (!ParseIntegerField(heightText, height)) {
        messages.ShowMessage(kIntegerMessage);
        failedControl = heightControl;
        return false;
    }
    if (!ParseIntegerField(widthText, width)) {
        messages.ShowMessage(kIntegerMessage);
        failedControl = widthControl;
        return false;
    }
    if (!CheckSizeField(height, "height", messages)) {
        failedControl = heightControl;
        return false;
    }
    if (!CheckSizeField(width, "width", messages)) {
        failedControl = widthControl;
        return false;
    }
    return true;
}
