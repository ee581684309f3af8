#pragma once

#include "ICanvas.h"

#include <cstdint>
#include <string>
#include <vector>

// Takes down what is drawn on it, to be drawn later onto the canvas it stands in for, in the same
// order and with the pen, brush and font each step had. Several recordings can be made at once
// on threads of their own and replayed one after the other, so that the picture is the one that
// drawing them in turn gives. It starts with the target's pen, brush and font; replaying leaves
// the target with the recording's last ones. Text is measured on the target canvas, so text is
// recorded only where that canvas may be read from several threads.
class TCanvasRecording : public ICanvas
{
public:
    explicit TCanvasRecording(const ICanvas &target);

    // Forgets the steps and takes the target's pen, brush and font again; keeps the memory.
    void Restart();
    // Draws the steps onto the target canvas.
    void ReplayOnto(ICanvas &target);

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    bool KeepsSubpixelPositions() const override { return m_keepsSubpixelPositions; }

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Polyline(std::vector<TCanvasPoint> points) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const std::string &text) override;
    int TextWidth(const std::string &text) const override;
    int TextHeight(const std::string &text) const override;

private:
    enum class StepKind : std::uint8_t { MoveTo, LineTo, Polyline, Rectangle, TextOut };

    // The pen, brush and font the step was drawn with; a polyline or a text is kept aside,
    // at `item` of its list.
    struct Step
    {
        StepKind kind;
        TPen pen;
        TBrush brush;
        TFont font;
        int x1;
        int y1;
        int x2;
        int y2;
        std::size_t item;
    };

    void Add(StepKind kind, int x1, int y1, int x2 = 0, int y2 = 0, std::size_t item = 0);

    const ICanvas &m_target;
    int m_width;
    int m_height;
    bool m_keepsSubpixelPositions;
    std::vector<Step> m_steps;
    std::vector<std::vector<TCanvasPoint>> m_polylines;
    std::vector<std::string> m_texts;
};
