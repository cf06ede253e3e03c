/*
 * Turns each drawing call into one line of text in calls, in the order the calls are made: the
 * operation's name, then its arguments separated by single spaces. Numbers go through Number, and
 * texts and type names stand between single quotes. BeginPath and EndPath also set inPath besides
 * logging. Log joins the lines so a test can compare a whole drawing at once.
 */
#include "render/recordingdrawer.h"

#include "model/messages.h"
#include "persist/componentlibrary.h"

namespace {

std::string Number(double value) {
    // %.10g keeps at most ten significant digits and drops trailing zeros, so 25.0 becomes "25"
    // and 1.0/3 becomes "0.3333333333".
    return FormatText("%.10g", value);
}

std::string Points(const double* coordinates, int count) {
    std::string text;
    // count counts points, so 2 * count coordinates are read: count 2 with {0, 25, 10, 25} gives "
    // 0 25 10 25", each number led by its own space so the result joins straight onto the name.
    for (int i = 0; i < 2 * count; ++i) {
        text += ' ';
        text += Number(coordinates[i]);
    }
    return text;
}

} // namespace

void CRecordingDrawer::Record(const std::string& name, std::initializer_list<double> values) {
    std::string line = name;
    for (double value : values) {
        line += ' ';
        line += Number(value);
    }
    calls.push_back(std::move(line));
}

void CRecordingDrawer::FrameRect(double left, double top, double right, double bottom) {
    Record("FrameRect", {left, top, right, bottom});
}

void CRecordingDrawer::LineTo(double x, double y) {
    Record("LineTo", {x, y});
}

void CRecordingDrawer::PolylineTo(const double* coordinates, int count) {
    calls.push_back("PolylineTo" + Points(coordinates, count));
}

void CRecordingDrawer::PolyBezierTo(const double* coordinates, int count) {
    calls.push_back("PolyBezierTo" + Points(coordinates, count));
}

void CRecordingDrawer::MoveTo(double x, double y) {
    Record("MoveTo", {x, y});
}

void CRecordingDrawer::Text(double x, double y, const std::string& text, int direction, int hAlign,
                            int vAlign) {
    // The text goes between single quotes byte for byte; direction and the two alignments follow
    // as integers.
    calls.push_back(FormatText("Text %s %s '%s' %d %d %d", Number(x).c_str(), Number(y).c_str(),
                               text.c_str(), direction, hAlign, vAlign));
}

void CRecordingDrawer::FillCircle(double cx, double cy, double r) {
    Record("FillCircle", {cx, cy, r});
}

void CRecordingDrawer::FrameCircle(double cx, double cy, double r) {
    Record("FrameCircle", {cx, cy, r});
}

void CRecordingDrawer::FillRect(double left, double top, double right, double bottom) {
    Record("FillRect", {left, top, right, bottom});
}

void CRecordingDrawer::DrawImage(double left, double top, double right, double bottom,
                                 const CComponentType& type, int orientation) {
    // The image is logged by its type's name rather than its pixels.
    calls.push_back(FormatText("DrawImage %s %s %s %s '%s' %d", Number(left).c_str(),
                               Number(top).c_str(), Number(right).c_str(), Number(bottom).c_str(),
                               type.name.c_str(), orientation));
}

void CRecordingDrawer::BeginPath() {
    inPath = 1;
    calls.emplace_back("BeginPath");
}

void CRecordingDrawer::EndPath() {
    inPath = 0;
    calls.emplace_back("EndPath");
}

void CRecordingDrawer::CloseFigure() {
    calls.emplace_back("CloseFigure");
}

void CRecordingDrawer::PaintPath(int stroke, int fill) {
    // penWidth rides along with each paint, so a test sees the width the path was painted with.
    calls.push_back(FormatText("PaintPath %d %d width %d", stroke, fill, penWidth));
}

std::string CRecordingDrawer::Log() const {
    std::string text;
    for (const std::string& call : calls) {
        // Every line, the last included, ends in a newline; with no calls the result is an empty
        // string.
        text += call;
        text += '\n';
    }
    return text;
}
