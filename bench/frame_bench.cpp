// Render on the real device, offscreen, with Present's pacing off: every frame
// ends with a wait for the GPU, since the software rasteriser works on after
// the calls return and its work belongs to the frame.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/app.h"
#include "bench/benchmarks.h"
#include "bench/frame_cubes.h"
#include "bench/heap_count.h"
#include "bench/scene.h"
#include "platform/d3d9_bench.h"
#include "platform/d3d9_ext.h"
#include "render/render.h"

namespace {

// The client size of the game's 800 x 600 window.
constexpr int kWidth = 784;
constexpr int kHeight = 561;
constexpr D3DCOLOR kBlue = D3DCOLOR_XRGB(0, 0, 255);
constexpr int kWarmUpFrames = 30;
constexpr int kTimedFrames = 150;
constexpr int kRepeats = 5;
constexpr int kCountedFrames = 100;
constexpr double kTargetRatio = 1.05;
// A channel further apart than this counts as a different pixel: the two
// pictures differ only where edges fall half a pixel apart.
constexpr int kPixelTolerance = 32;
constexpr double kMostDifferentPixels = 0.05;

using Frame = std::function<void()>;

LRESULT BenchWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

HWND CreateBenchWindow() {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof(WNDCLASSEX);
    wc.lpfnWndProc = BenchWindowProc;
    wc.lpszClassName = "RolvoBench";
    RegisterClassExA(&wc);
    return CreateWindowExA(0, "RolvoBench", "Rolvo bench", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight,
                           nullptr, nullptr, nullptr, nullptr);
}

// The mean milliseconds of a frame of each kind. The kinds take turns frame
// by frame, so that a change in the load of a shared machine falls on all of
// them alike.
std::array<double, 3> MeanMsInTurn(const std::array<const Frame*, 3>& kinds) {
    for (int i = 0; i < kWarmUpFrames; ++i)
        for (const Frame* frame : kinds)
            (*frame)();
    std::array<Clock::duration, 3> total{};
    for (int i = 0; i < kTimedFrames; ++i) {
        for (size_t k = 0; k < kinds.size(); ++k) {
            const size_t kind = (k + i) % kinds.size();
            const Clock::time_point start = Clock::now();
            (*kinds[kind])();
            total[kind] += Clock::now() - start;
        }
    }
    std::array<double, 3> means{};
    for (size_t k = 0; k < kinds.size(); ++k)
        means[k] = Milliseconds(total[k]) / kTimedFrames;
    return means;
}

struct HeapCalls {
    double news;
    double mallocs;  // negative when not counted
};

HeapCalls HeapCallsPerFrame(const Frame& frame) {
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();
    const long news = NewCalls();
    const long mallocs = MallocCalls();
    for (int i = 0; i < kCountedFrames; ++i)
        frame();
    return {static_cast<double>(NewCalls() - news) / kCountedFrames,
            mallocs < 0 ? -1.0 : static_cast<double>(MallocCalls() - mallocs) / kCountedFrames};
}

std::vector<D3DCOLOR> BackBuffer() {
    std::vector<D3DCOLOR> pixels;
    int width = 0, height = 0;
    ReadBackBuffer(g_pd3dDevice, &pixels, &width, &height);
    return pixels;
}

double ShareOfDifferentPixels(const std::vector<D3DCOLOR>& a, const std::vector<D3DCOLOR>& b) {
    if (a.size() != b.size() || a.empty()) return 1.0;
    size_t different = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>(a[i] >> shift & 0xff) - static_cast<int>(b[i] >> shift & 0xff)) >
                kPixelTolerance) {
                ++different;
                break;
            }
        }
    }
    return static_cast<double>(different) / a.size();
}

}  // namespace

bool RunFrameBenchmarks(std::vector<Row>* rows) {
    HWND hWnd = CreateBenchWindow();
    if (!hWnd || FAILED(InitD3D(hWnd)) || FAILED(InitGeometry())) {
        std::fprintf(stderr, "no Direct3D device (SDL_VIDEODRIVER=%s)\n", std::getenv("SDL_VIDEODRIVER"));
        return false;
    }
    SetPresentPacing(g_pd3dDevice, false);
    RECT client{};
    GetClientRect(hWnd, &client);
    g_fAspect = static_cast<float>(client.right) / static_cast<float>(client.bottom);

    Game game(0, 7, 2);
    SetUpFrameScene(game);
    g_pGame = &game;
    const FrameCubes recorded = RecordFrameCubes();
    const int cubes = static_cast<int>(recorded.cubes.size());
    PlainGlRenderer* plain = CreatePlainGlRenderer(g_pd3dDevice, g_pTexture, g_pVB, g_pIB);
    if (!plain) return false;

    const Frame clearOnly = [] {
        g_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
        g_pd3dDevice->Present(nullptr, nullptr, nullptr, nullptr);
        FinishGpuWork();
    };
    const Frame plainGl = [&] {
        DrawPlainGlFrame(plain, kBlue, recorded.view, recorded.projection, recorded.cubes.data(), cubes);
        FinishGpuWork();
    };
    const Frame render = [] {
        Render();
        FinishGpuWork();
    };

    // The yardstick must show what Render shows, or the comparison means nothing.
    render();
    const std::vector<D3DCOLOR> rendered = BackBuffer();
    plainGl();
    const double different = ShareOfDifferentPixels(rendered, BackBuffer());
    std::printf(
        "Frame: %ldx%ld client, %d cubes a frame; the plain GL picture differs in %.2f%% of the pixels\n",
        static_cast<long>(client.right), static_cast<long>(client.bottom), cubes, different * 100.0);
    if (different > kMostDifferentPixels) {
        std::fprintf(stderr, "the plain GL frame does not show the same picture as Render\n");
        return false;
    }

    std::vector<double> clearMs, plainMs, renderMs, ratios;
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        const std::array<double, 3> ms = MeanMsInTurn({&clearOnly, &plainGl, &render});
        clearMs.push_back(ms[0]);
        plainMs.push_back(ms[1]);
        renderMs.push_back(ms[2]);
        ratios.push_back(ms[2] / ms[1]);
        std::printf(
            "  repeat %d: clear+present %.3f ms, plain GL %.3f ms, Render %.3f ms, Render/plain GL %.3f\n",
            repeat + 1, ms[0], ms[1], ms[2], ratios.back());
        std::fflush(stdout);
    }
    const double ratio = Median(ratios);
    rows->push_back({Format("Render, full board (%d cubes, %ldx%ld), ms a frame", cubes,
                            static_cast<long>(client.right), static_cast<long>(client.bottom)),
                     Format("%.3f", Median(renderMs)),
                     Format("plain GL %.3f; clear+present %.3f", Median(plainMs), Median(clearMs)),
                     Format("<= %.2fx plain GL (median ratio %.3fx)", kTargetRatio, ratio),
                     PassOrMiss(ratio <= kTargetRatio)});

    const HeapCalls renderHeap = HeapCallsPerFrame(render);
    const HeapCalls plainHeap = HeapCallsPerFrame(plainGl);
    std::printf("Heap calls a frame: Render %.2f new, %.2f malloc; plain GL %.2f new, %.2f malloc\n",
                renderHeap.news, renderHeap.mallocs, plainHeap.news, plainHeap.mallocs);
    rows->push_back({"operator new calls a Render frame", Format("%.2f", renderHeap.news),
                     Format("plain GL frame %.2f", plainHeap.news), "0", PassOrMiss(renderHeap.news == 0.0)});
    if (renderHeap.mallocs >= 0.0) {
        rows->push_back({"malloc calls a Render frame (whole process, GL driver included)",
                         Format("%.2f", renderHeap.mallocs), Format("plain GL frame %.2f", plainHeap.mallocs),
                         "none of its own (within 0.5 of the plain GL frame)",
                         PassOrMiss(renderHeap.mallocs - plainHeap.mallocs < 0.5)});
    }
    g_pGame = nullptr;
    return true;
}
