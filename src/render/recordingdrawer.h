#pragma once

#include "render/drawer.h"

#include <string>
#include <vector>

// A drawer for tests: logs every call with its arguments as one line of text, such as
// "MoveTo 0 25" or "Text 10 20 'R1' 0 3 2". Numbers are written with up to ten significant
// digits; the operations that change inPath do so as any drawer must.
class CRecordingDrawer : public CDrawer {
  public:
    CRecordingDrawer() = default;
    ~CRecordingDrawer() = default;

    void FrameRect(double left, double top, double right, double bottom) override;
    void LineTo(double x, double y) override;
    void PolylineTo(const double* coordinates, int count) override;
    void PolyBezierTo(const double* coordinates, int count) override;
    void MoveTo(double x, double y) override;
    void Text(double x, double y, const std::string& text, int direction, int hAlign,
              int vAlign) override;
    void FillCircle(double cx, double cy, double r) override;
    void FrameCircle(double cx, double cy, double r) override;
    void FillRect(double left, double top, double right, double bottom) override;
    void DrawImage(double left, double top, double right, double bottom, const CComponentType& type,
                   int orientation) override;
    void BeginPath() override;
    void EndPath() override;
    void CloseFigure() override;
    void PaintPath(int stroke, int fill) override;

    const std::vector<std::string>& Calls() const { return calls; }
    // Every call, one per line.
    std::string Log() const;
    void Clear() { calls.clear(); }

  private:
    void Record(const std::string& name, std::initializer_list<double> values);

    std::vector<std::string> calls;
};
