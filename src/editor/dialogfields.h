#pragma once

#include <string>

class MessageSink;

// The framework's message for an integer field that does not read as one.
inline constexpr const char* kIntegerMessage = "Please enter an integer.";

// Reads an integer field as a dialog does: optional spaces, an optional sign, decimal digits,
// optional spaces, nothing else, within the int range.
bool ParseIntegerField(const std::string& text, int& value);

// Texts are stored between double quotes without any escape: a text holding one is refused
// with a message that names the field. True when the text can be stored.
bool CheckStorableField(const std::string& text, const char* fieldName, MessageSink& messages);

// Sizes the document can store: larger ones are refused with a message naming the field.
bool CheckSizeField(int value, const char* fieldName, MessageSink& messages);

// Reads the width and height fields of a size dialog: both must be integers (the height is looked
// at first), then sizes the document can store. On a refusal the message has been shown,
// failedControl names the field to select and the result is false.
bool ReadSizeFields(const std::string& widthText, const std::string& heightText, int widthControl,
                    int heightControl, int& width, int& height, int& failedControl,
                    MessageSink& messages);
