// Render on the real device, offscreen, with Present's pacing off: every frame
// ends with a wait for the GPU, since the software rasteriser works on after
// the calls return and its work belongs to the frame. Render runs with and
// without the HUD's text over it, in the same turns.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/app.h"
#include "bench/benchmarks.h"
#include "bench/frame_cubes.h"
#include "bench/heap_count.h"
#include "bench/scene.h"
#include "game/constants.h"
#include "hud/hud.h"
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
constexpr double kHudTargetRatio = 1.05;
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
template <size_t N>
std::array<double, N> MeanMsInTurn(const std::array<const Frame*, N>& kinds) {
    for (int i = 0; i < kWarmUpFrames; ++i)
        for (const Frame* frame : kinds)
            (*frame)();
    std::array<Clock::duration, N> total{};
    for (int i = 0; i < kTimedFrames; ++i) {
        for (size_t k = 0; k < kinds.size(); ++k) {
            const size_t kind = (k + i) % kinds.size();
            const Clock::time_point start = Clock::now();
            (*kinds[kind])();
            total[kind] += Clock::now() - start;
        }
    }
    std::array<double, N> means{};
    for (size_t k = 0; k < kinds.size(); ++k)
        means[k] = Milliseconds(total[k]) / kTimedFrames;
    return means;
}

// The median, over many pairs of frames of the two kinds drawn back to back
// (each kind first in turn), of the measured frame's time over the reference
// one's: a shared machine whose load changes from moment to moment weighs on
// both frames of a pair alike, and a spike spoils one pair, not the figure.
double MedianRatioInPairs(const Frame& reference, const Frame& measured) {
    std::vector<double> ratios;
    for (int i = 0; i < kTimedFrames * kRepeats; ++i) {
        Clock::duration took[2];
        for (int k = 0; k < 2; ++k) {
            const int kind = (k + i) % 2;
            const Clock::time_point start = Clock::now();
            (kind == 0 ? reference : measured)();
            took[kind] = Clock::now() - start;
        }
        ratios.push_back(Milliseconds(took[1]) / Milliseconds(took[0]));
    }
    return Median(ratios);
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
    if (!hWnd || FAILED(InitD3D(hWnd)) || FAILED(InitGeometry()) || FAILED(InitHud(hWnd))) {
        std::fprintf(stderr, "no Direct3D device (SDL_VIDEODRIVER=%s)\n", std::getenv("SDL_VIDEODRIVER"));
        return false;
    }
    void (*const hud)() = g_pfnDrawOverlay;
    g_pfnDrawOverlay = nullptr;
    SetPresentPacing(g_pd3dDevice, false);
    RECT client{};
    GetClientRect(hWnd, &client);
    g_fAspect = static_cast<float>(client.right) / static_cast<float>(client.bottom);

    Game game(0, kBoardSize, 2);
    SetUpFrameScene(game);
    // All the HUD can show at once: both scores, a chain's multiplier beside
    // one, and the banner of a game that is over with the key under it.
    game.players[0].score = 34;
    game.players[1].score = 21;
    game.board[4][2].chain = 1;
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
    const Frame renderWithHud = [&] {
        g_pfnDrawOverlay = hud;
        game.gameOver = true;
        Render();
        FinishGpuWork();
        game.gameOver = false;
        g_pfnDrawOverlay = nullptr;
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

    std::vector<double> clearMs, plainMs, renderMs, hudMs, ratios, hudRatios;
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        const std::array<double, 4> ms = MeanMsInTurn<4>({&clearOnly, &plainGl, &render, &renderWithHud});
        clearMs.push_back(ms[0]);
        plainMs.push_back(ms[1]);
        renderMs.push_back(ms[2]);
        hudMs.push_back(ms[3]);
        ratios.push_back(ms[2] / ms[1]);
        hudRatios.push_back(ms[3] / ms[2]);
        std::printf(
            "  repeat %d: clear+present %.3f ms, plain GL %.3f ms, Render %.3f ms, with the HUD %.3f ms; "
            "Render/plain GL %.3f, with the HUD/without %.3f\n",
            repeat + 1, ms[0], ms[1], ms[2], ms[3], ratios.back(), hudRatios.back());
        std::fflush(stdout);
    }
    const double ratio = Median(ratios);
    rows->push_back({Format("Render, full board (%d cubes, %ldx%ld), ms a frame", cubes,
                            static_cast<long>(client.right), static_cast<long>(client.bottom)),
                     Format("%.3f", Median(renderMs)),
                     Format("plain GL %.3f; clear+present %.3f", Median(plainMs), Median(clearMs)),
                     Format("<= %.2fx plain GL (median ratio %.3fx)", kTargetRatio, ratio),
                     PassOrMiss(ratio <= kTargetRatio)});
    const double hudRatio = MedianRatioInPairs(render, renderWithHud);
    std::printf("Render with the HUD / without, median of %d pairs of frames: %.3f\n",
                kTimedFrames * kRepeats, hudRatio);
    rows->push_back({"Render with all the HUD's text (scores, x2, banner), ms a frame",
                     Format("%.3f", Median(hudMs)), Format("Render without text %.3f", Median(renderMs)),
                     Format("<= %.2fx without (median of pairs %.3fx; of repeats %.3fx)", kHudTargetRatio,
                            hudRatio, Median(hudRatios)),
                     PassOrMiss(hudRatio <= kHudTargetRatio)});

    const HeapCalls renderHeap = HeapCallsPerFrame(render);
    const HeapCalls hudHeap = HeapCallsPerFrame(renderWithHud);
    const HeapCalls plainHeap = HeapCallsPerFrame(plainGl);
    std::printf(
        "Heap calls a frame: Render %.2f new, %.2f malloc; with the HUD %.2f new, %.2f malloc; "
        "plain GL %.2f new, %.2f malloc\n",
        renderHeap.news, renderHeap.mallocs, hudHeap.news, hudHeap.mallocs, plainHeap.news,
        plainHeap.mallocs);
    rows->push_back({"operator new calls a Render frame", Format("%.2f", renderHeap.news),
                     Format("plain GL frame %.2f", plainHeap.news), "0", PassOrMiss(renderHeap.news == 0.0)});
    rows->push_back({"operator new calls a Render frame with all the HUD's text",
                     Format("%.2f", hudHeap.news), Format("Render without text %.2f", renderHeap.news), "0",
                     PassOrMiss(hudHeap.news == 0.0)});
    if (renderHeap.mallocs >= 0.0) {
        rows->push_back({"malloc calls a Render frame (whole process, GL driver included)",
                         Format("%.2f", renderHeap.mallocs), Format("plain GL frame %.2f", plainHeap.mallocs),
                         "none of its own (within 0.5 of the plain GL frame)",
                         PassOrMiss(renderHeap.mallocs - plainHeap.mallocs < 0.5)});
        // The program's own code takes nothing (operator new above, and no
        // malloc of its own); the GL driver takes a few for each draw.
        rows->push_back(
            {"malloc calls a Render frame with all the HUD's text (the driver's, for 1 upload and "
             "2 draws more)",
             Format("%.2f", hudHeap.mallocs), Format("Render without text %.2f", renderHeap.mallocs), "-",
             "-"});
    }
    g_pGame = nullptr;
    return true;
}
