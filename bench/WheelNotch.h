#pragma once
// One notch of the wheel over a pane, down and up in turn: the scroll with the repaint it asks
// for, which is the program's own work, or that and Qt's paint and present of the window too,
// which is what a turn of the wheel costs the process; and their references, memcpy of the strip
// a notch uncovers and of the whole pane. Offscreen, Qt moves the window's pixels in this
// process, where under X the server moves them: the figures that count are those taken under X
// (QT_QPA_PLATFORM=xcb, as under Xvfb).

#include "platform/View.h"

#include "MemcpyReference.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdint>

enum class NotchEnds { Painted, Presented };

inline void turnWheelNotches(benchmark::State& state, CScrollView* view, NotchEnds ends) {
    CRect client;
    view->GetClientRect(&client);
    const CPoint middle(client.Width() / 2, client.Height() / 2);
    const CPoint start = view->GetScrollPosition();
    view->OnMouseWheel(0, -WHEEL_DELTA, middle);
    const bool scrolled = view->GetScrollPosition() != start;
    view->OnMouseWheel(0, WHEEL_DELTA, middle);
    QApplication::processEvents();
    int notch = 0;
    for (auto _ : state) {
        if (!scrolled) {
            state.SkipWithError("a notch does not scroll the pane");
            break;
        }
        view->OnMouseWheel(0, short(++notch & 1 ? -WHEEL_DELTA : WHEEL_DELTA), middle);
        if (ends == NotchEnds::Presented)
            QApplication::processEvents();
        benchmark::ClobberMemory();
    }
    QApplication::processEvents();
    state.counters["client_w"] = client.Width();
    state.counters["client_h"] = client.Height();
}

// memcpy of rows full rows of the client: the strip a notch that scrolls by rows uncovers, or
// the whole pane.
inline void copyClientRows(benchmark::State& state, const CScrollView* view, int rows) {
    CRect client;
    view->GetClientRect(&client);
    copyBytes(state, std::size_t(client.Width()) * std::size_t(rows) * sizeof(std::uint32_t));
}
