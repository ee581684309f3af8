/*
 * Queues canvas calls as steps, each with a copy of the pen, brush and font current at the call,
 * and plays them back in order on a canvas given later. Point lists and texts sit in side lists
 * that a step refers to by index, so the steps and both lists are cleared together.
 */
#include "TCanvasRecording.h"

#include <utility>

TCanvasRecording::TCanvasRecording(const ICanvas &target)
    : m_target(target), m_width(target.Width()), m_height(target.Height()),
      m_keepsSubpixelPositions(target.KeepsSubpixelPositions())
{
    Restart();
}

void TCanvasRecording::Restart()
{
    m_steps.clear();
    m_polylines.clear();
    m_texts.clear();
    // The target is held by reference and read here and for text measurement, so it must outlive
    // the recording.
    Pen = m_target.Pen;
    Brush = m_target.Brush;
    Font = m_target.Font;
}

// Each step sets only what it draws with: the target then holds at every step what it would
// hold had the steps been drawn on it directly.
void TCanvasRecording::ReplayOnto(ICanvas &target)
{
    for (const Step &step : m_steps) {
        switch (step.kind) {
        case StepKind::MoveTo:
            target.MoveTo(step.x1, step.y1);
            break;
        case StepKind::LineTo:
            target.Pen = step.pen;
            target.LineTo(step.x1, step.y1);
            break;
        case StepKind::Polyline:
            target.Pen = step.pen;
            // The stored points are moved out, so a recording needs a Restart and fresh steps
            // before it is replayed again.
            target.Polyline(std::move(m_polylines[step.item]));
            break;
        case StepKind::Rectangle:
            target.Pen = step.pen;
            target.Brush = step.brush;
            target.Rectangle(step.x1, step.y1, step.x2, step.y2);
            break;
        case StepKind::TextOut:
            target.Brush = step.brush;
            target.Font = step.font;
            target.TextOut(step.x1, step.y1, m_texts[step.item]);
            break;
        }
    }
    // A pen, brush or font set after the last step belongs to no step and would be lost without
    // this.
    target.Pen = Pen;
    target.Brush = Brush;
    target.Font = Font;
}

void TCanvasRecording::Add(StepKind kind, int x1, int y1, int x2, int y2, std::size_t item)
{
    m_steps.push_back({kind, Pen, Brush, Font, x1, y1, x2, y2, item});
}

void TCanvasRecording::MoveTo(int x, int y)
{
    Add(StepKind::MoveTo, x, y);
}

void TCanvasRecording::LineTo(int x, int y)
{
    Add(StepKind::LineTo, x, y);
}

void TCanvasRecording::Polyline(std::vector<TCanvasPoint> points)
{
    m_polylines.push_back(std::move(points));
    Add(StepKind::Polyline, 0, 0, 0, 0, m_polylines.size() - 1);
}

void TCanvasRecording::Rectangle(int x1, int y1, int x2, int y2)
{
    Add(StepKind::Rectangle, x1, y1, x2, y2);
}

void TCanvasRecording::TextOut(int x, int y, const std::string &text)
{
    m_texts.push_back(text);
    Add(StepKind::TextOut, x, y, 0, 0, m_texts.size() - 1);
}

int TCanvasRecording::TextWidth(const std::string &text) const
{
    return m_target.TextWidth(text);
}

int TCanvasRecording::TextHeight(const std::string &text) const
{
    return m_target.TextHeight(text);
}
