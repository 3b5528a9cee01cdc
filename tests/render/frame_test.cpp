// What a frame draws and plays, seen through a recording device and recording
// sound buffers: every cube with its world transform and material, and every
// Play. Game states are set up through the model's public fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/globals.h"
#include "audio/audio.h"
#include "game/game.h"
#include "render/render.h"

namespace {

// One recorded cube: a snapshot of the transform and material that were current when the draw call
// came, not of later changes to them.
struct Draw {
    D3DXMATRIX world;
    D3DMATERIAL9 material;
};

// Records the cubes; any call can be made to fail.
class RecordingDevice : public IDirect3DDevice9 {
public:
    std::vector<Draw> draws;
    std::vector<std::string> calls;
    // Matched against the literal that each method passes to Result, so a test must spell the
    // method name exactly.
    std::string failing;  // the call that fails, if any
    int presents = 0;

    // Logs the call before deciding its outcome, so a failing call still shows up in calls. The
    // last error of 1234 is what the failure test expects to read back in the printed messages.
    HRESULT Result(const char* call) {
        calls.push_back(call);
        if (failing == call) {
            SetLastError(1234);
            return D3DERR_INVALIDCALL;
        }
        return D3D_OK;
    }

    HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return Result("SetRenderState"); }
    HRESULT SetLight(DWORD, const D3DLIGHT9*) override { return Result("SetLight"); }
    HRESULT LightEnable(DWORD, BOOL) override { return Result("LightEnable"); }
    HRESULT SetMaterial(const D3DMATERIAL9* m) override {
        // Stored before the result is known, so even a refused material becomes the current one.
        // The pointer is read at once and must not be null.
        material_ = *m;
        return Result("SetMaterial");
    }
    HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return Result("SetTexture"); }
    HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override {
        return Result("SetTextureStageState");
    }
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9*, UINT, UINT) override {
        return Result("SetStreamSource");
    }
    HRESULT SetIndices(IDirect3DIndexBuffer9*) override { return Result("SetIndices"); }
    HRESULT SetFVF(DWORD) override { return Result("SetFVF"); }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* m) override {
        // Only the world matrix is kept. View and projection matrices pass through the same method
        // and would otherwise overwrite the placement of the next cube.
        if (state == D3DTS_WORLD) world_ = *m;
        return Result("SetTransform");
    }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, int, UINT, UINT, UINT, UINT) override {
        // Recorded before Result runs, so a draw call made to fail still counts as a cube. This is
        // why the DrawIndexedPrimitive case of the failure test expects one cube, not none.
        draws.push_back({world_, material_});
        return Result("DrawIndexedPrimitive");
    }
    HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return Result("Clear"); }
    HRESULT BeginScene() override { return Result("BeginScene"); }
    HRESULT EndScene() override { return Result("EndScene"); }
    HRESULT Present(const RECT*, const RECT*, HWND, const RGNDATA*) override {
        // Counts attempts, including a Present that fails.
        ++presents;
        return Result("Present");
    }
    // The two Create methods refuse without going through Result, so they leave no trace in calls
    // and do not touch the last error.
    HRESULT CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9**, void**) override {
        return D3DERR_INVALIDCALL;
    }
    HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9**, void**) override {
        return D3DERR_INVALIDCALL;
    }

private:
    // What the next draw will record. Like real device state, both values last from draw to draw
    // and from frame to frame until they are set again.
    D3DXMATRIX world_{};
    D3DMATERIAL9 material_{};
};

// A copy that plays until told it ended.
class RecordingBuffer : public IDirectSoundBuffer {
public:
    int plays = 0;
    // Set by Play and cleared only by Stop or by a test, never by passing time. A second sound in
    // the same test therefore finds this copy busy.
    bool playing = false;

    HRESULT GetStatus(DWORD* status) override {
        *status = playing ? DSBSTATUS_PLAYING : 0;
        return S_OK;
    }
    HRESULT Play(DWORD, DWORD, DWORD) override {
        ++plays;
        playing = true;
        return S_OK;
    }
    HRESULT SetVolume(LONG) override { return S_OK; }
    HRESULT Stop() override {
        playing = false;
        return S_OK;
    }
    HRESULT Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DSERR_INVALIDCALL; }
};

D3DXMATRIX Translation(float x, float y, float z) {
    D3DXMATRIX m;
    // The D3DX call returns the pointer it was given, so this copies the local matrix out by value
    // before it goes out of scope.
    return *D3DXMatrixTranslation(&m, x, y, z);
}

D3DXMATRIX Scaling(float s) {
    D3DXMATRIX m;
    return *D3DXMatrixScaling(&m, s, s, s);
}

// The world transform DrawCube gives orientation o at placement p.
D3DXMATRIX World(int o, const D3DXMATRIX& p) {
    D3DXMATRIX r;
    // With Direct3D's row vectors the left factor acts first: the cube is turned to its
    // orientation, then scaled and moved by p. A scale inside p thus follows the world's axes,
    // whatever the orientation.
    return *OrientationMatrix(&r, o) * p;
}

// Compares all sixteen elements within an absolute 0.00001, which leaves room for rounding when
// rotations and products are built in another order.
void ExpectMatrixNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], 1e-5f) << "at [" << i << "][" << j << "]";
}

void ExpectColour(const D3DMATERIAL9& m, float r, float g, float b, float a) {
    // Diffuse and ambient must agree, alpha included; the other members of the material are not
    // compared.
    for (const D3DCOLORVALUE& c : {m.Diffuse, m.Ambient}) {
        EXPECT_FLOAT_EQ(c.r, r);
        EXPECT_FLOAT_EQ(c.g, g);
        EXPECT_FLOAT_EQ(c.b, b);
        EXPECT_FLOAT_EQ(c.a, a);
    }
}

class FrameTest : public testing::Test {
protected:
    FrameTest() : game(0, 7, 2) {
        // Replaces whatever the constructor put on the board. Every cell gets orientation 10, so a
        // test that only changes a state to OCCUPIED can expect a die in orientation 10.
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y)
                game.board[x][y] = Cell{FREE, 10, false, 0.0f, 0};
        // Tests place due times around this value. A due time of 0 lies in the past, and one of
        // 9000 is still 4000 ms away.
        game.now = 5000;
        g_pGame = &game;
        g_pd3dDevice = &device;
        // Only the clunk copies record by default. The other effects have no buffers until a test
        // installs its own, which that test must also remove.
        for (int i = 0; i < EFFECT_COPIES; ++i) {
            g_pClunkBuffers[i] = &clunks[i];
            g_pSlideBuffers[i] = nullptr;
            g_pZapBuffers[i] = nullptr;
        }
        g_pGameOverBuffer = nullptr;
    }

    // Members are destroyed after this body has run, so the globals let go of the game, the device
    // and the buffers while these still exist.
    ~FrameTest() override {
        g_pd3dDevice = nullptr;
        for (auto& buffer : g_pClunkBuffers)
            buffer = nullptr;
        g_pGame = nullptr;
    }

    // Appends straight to the queue, past the game's rules, so the test must also give the cells
    // and players the states that fit the event. Cubes of events are expected in the order they
    // were queued.
    void Queue(int kind, int due, int x, int y, int a, int b) {
        game.events.push_back({kind, due, x, y, a, b});
    }

    // The cubes of one frame after the slab, the dice and the players at rest.
    std::vector<Draw> Render() {
        // Only the draws are cleared here. The calls and presents keep adding up over frames until
        // a test resets them.
        device.draws.clear();
        ::Render();
        // Returned as a copy, so a later frame does not change the result a test is still holding.
        return device.draws;
    }

    Game game;
    RecordingDevice device;
    RecordingBuffer clunks[EFFECT_COPIES];
};

TEST_F(FrameTest, AQuietBoardDrawsTheSlabTheDiceAndTheReadyPlayers) {
    game.board[0][0].state = OCCUPIED;
    game.board[3][4].state = OCCUPIED;
    game.board[1][1].state = OCCUPIED;
    game.players[1].ready = false;  // drawn only by its move's event, and none is queued

    const std::vector<Draw> draws = Render();

    // The slab, three dice and the one ready player.
    ASSERT_EQ(draws.size(), 1u + 3u + 1u);
    D3DXMATRIX slab;
    D3DXMatrixScaling(&slab, 7.0f, 1.0f, 7.0f);
    // The slab is one unit high and centred at -0.5, so its top lies at height 0, where the dice
    // stand.
    ExpectMatrixNear(draws[0].world, World(23, slab * Translation(0.0f, -0.5f, 0.0f)));
    // Cell (x, y) is centred at (x - 3, 3 - y) on the 7 by 7 board, so a growing y comes nearer to
    // negative z.
    ExpectMatrixNear(draws[1].world, World(10, Translation(-3.0f, 0.5f, 3.0f)));  // cell (0, 0)
    ExpectMatrixNear(draws[3].world, World(10, Translation(0.0f, 0.5f, -1.0f)));  // cell (3, 4)
    // The player in cell (1, 1) stands on a die one unit high. Its own half-size cube has its
    // centre 0.25 above its feet, which gives 1.25.
    ExpectMatrixNear(draws[4].world, World(0, Scaling(0.5f) * Translation(-2.0f, 1.25f, 2.0f)));
    EXPECT_EQ(device.presents, 1);
    for (const RecordingBuffer& clunk : clunks)
        EXPECT_EQ(clunk.plays, 0);
}

// Player p is the half-size die in orientation 4p: one pip on top for the
// first player, two for the second; turned to its facing.
TEST_F(FrameTest, PlayersAtRestStandOnWhatIsUnderThemAndFaceTheirWay) {
    // The expected y is the height of the footing plus 0.25: 0 on the floor, 1 on a resting die,
    // and the cell's own height on a sinking or rising one, as in 0.6 + 0.25 = 0.85. The rolling
    // and sliding cases carry a height of 0.9 to show that it is ignored.
    struct Case {
        int state;
        float height;
        bool smashed;
        int facing;
        float y;
        float turn;  // about the vertical axis
    } cases[] = {
        {FREE, 0.0f, false, UP, 0.25f, 0.0f},
        {OCCUPIED, 0.0f, false, DOWN, 1.25f, 3.1415927f},
        {OCCUPIED, 0.0f, true, LEFT, 0.25f, -1.5707964f},  // under the die that came down on it
        {SINKING, 0.6f, false, RIGHT, 0.85f, 1.5707964f},
        {RISING, 0.3f, false, UP, 0.55f, 0.0f},
        {ROLLING_IN, 0.9f, false, UP, 0.25f, 0.0f},  // a die is rolling into its cell
        {SLIDING_IN, 0.9f, false, UP, 0.25f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " smashed " << c.smashed);
        // Cell (5, 5) lies under the second player. The first player's cell (1, 1) stays free, so
        // its cube must be the same in each case.
        game.board[5][5] = Cell{c.state, 3, false, c.height, 0};
        game.players[1].smashed = c.smashed;
        game.players[1].facing = c.facing;

        const std::vector<Draw> draws = Render();

        // The slab and two players, plus the die if it is at rest. A die in another state is drawn
        // by its event, and none is queued here.
        ASSERT_EQ(draws.size(), 3u + (c.state == OCCUPIED ? 1u : 0u));
        D3DXMATRIX turn;
        D3DXMatrixRotationY(&turn, c.turn);
        // The players come last, so counting from the back finds them whether or not a die was
        // drawn.
        ExpectMatrixNear(draws.back().world, World(4, turn * Scaling(0.5f) * Translation(2.0f, c.y, -2.0f)));
        ExpectMatrixNear(draws[draws.size() - 2].world,
                         World(0, Scaling(0.5f) * Translation(-2.0f, 0.25f, 2.0f)));
    }
}

TEST_F(FrameTest, SinkingDiceTakeTheColourOfTheirPlayerAndFadeBelowHalfHeight) {
    game.players[0].ready = game.players[1].ready = false;
    // A height of exactly 0.5 is still opaque, while 0.49 is drawn at half alpha. Player 7 is
    // neither of the two and leaves the die white.
    struct Case {
        int player;
        float height;
        float r, g, b, a;
    } cases[] = {
        {0, 0.9f, 1.0f, 0.4f, 0.4f, 1.0f}, {1, 0.9f, 0.4f, 0.4f, 1.0f, 1.0f},
        {0, 0.5f, 1.0f, 0.4f, 0.4f, 1.0f}, {0, 0.49f, 1.0f, 0.4f, 0.4f, 0.5f},
        {1, 0.2f, 0.4f, 0.4f, 1.0f, 0.5f}, {7, 0.9f, 1.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << " height " << c.height);
        // Without this the events of the previous case would add their cubes to this frame.
        game.events.clear();
        game.board[2][3] = Cell{SINKING, 17, false, c.height, 0};
        game.board[4][3] = Cell{OCCUPIED, 8, false, 0.0f, 0};
        // The last value names the player whose colour the die takes.
        Queue(SINK, 9000, 2, 3, 0, c.player);
        // Drawn after the sinking die, and white again.
        Queue(ROLL, game.now + 300, 4, 3, 0, UP);
        // No longer at rest, so the die is drawn once, by its roll event, and not a second time
        // with the resting dice.
        game.board[4][3].state = ROLLING_OUT;

        const std::vector<Draw> draws = Render();

        ASSERT_EQ(draws.size(), 3u);
        // The height is that of the die's top above the slab: at 0.9 the centre lies at 0.4.
        ExpectMatrixNear(draws[1].world, World(17, Translation(-1.0f, c.height - 0.5f, 0.0f)));
        ExpectColour(draws[1].material, c.r, c.g, c.b, c.a);
        // The material stays set on the device between draws, so this fails if the tint of the
        // sinking die leaks into the next one.
        ExpectColour(draws[2].material, 1.0f, 1.0f, 1.0f, 1.0f);
    }
}

TEST_F(FrameTest, ARisingDieShowsItsBeamOnlyInTheFirstHundredMilliseconds) {
    game.players[0].ready = game.players[1].ready = false;
    // The cell holds orientation 0 while the event below says 21. Expecting 21 shows that the die
    // is drawn from the event.
    game.board[6][0] = Cell{RISING, 0, false, 0.05f, 0};
    struct Case {
        int sinceStart;
        size_t cubes;
    } cases[] = {{0, 3}, {99, 3}, {100, 2}, {2000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sinceStart << " ms into the rise");
        game.events.clear();
        // A rise lasts 3000 ms, so its start is found from its due time. For 99 ms the event is
        // due at 7901, which puts the start at 4901.
        Queue(RISE, game.now + 3000 - c.sinceStart, 6, 0, 21, 0);

        const std::vector<Draw> draws = Render();

        ASSERT_EQ(draws.size(), c.cubes);
        if (c.cubes == 3) {
            D3DXMATRIX beam;
            // Ten units high and centred at 5, the beam reaches from the slab's top at 0 up to 10.
            D3DXMatrixScaling(&beam, 0.2f, 10.0f, 0.2f);
            ExpectMatrixNear(draws[1].world, World(21, beam * Translation(3.0f, 5.0f, 3.0f)));
        }
        ExpectMatrixNear(draws.back().world, World(21, Translation(3.0f, 0.05f - 0.5f, 3.0f)));
        ExpectColour(draws.back().material, 1.0f, 1.0f, 1.0f, 0.5f);
    }
}

TEST_F(FrameTest, MovingThingsArePlacedByTheTimeSinceTheirMoveBegan) {
    game.players[1].ready = false;
    // Neither cell of the roll counts as a resting die, so the cubes after the slab all come from
    // the three events.
    game.board[1][1] = Cell{ROLLING_OUT, 0, false, 0.0f, 0};
    game.board[1][0].state = ROLLING_IN;
    game.players[0].ready = false;
    // The rider is expected below without the quarter turn that RIGHT would give, so its stored
    // facing must not show during its own roll.
    game.players[0].facing = RIGHT;
    for (unsigned elapsed : {0u, 150u, 300u}) {
        SCOPED_TRACE(testing::Message() << elapsed << " ms into the roll");
        game.events.clear();
        // A roll takes 300 ms. With 150 elapsed it is due at 5150; with 300 it is due right now
        // and must still be drawn.
        const int due = game.now + 300 - static_cast<int>(elapsed);
        Queue(RIDE_ROLL, due, 1, 1, 0, UP);
        Queue(ROLL, due, 1, 1, 0, UP);
        Queue(CARRY_ROLL, due, 1, 1, 1, UP);

        const std::vector<Draw> draws = Render();

        ASSERT_EQ(draws.size(), 4u);
        D3DXMATRIX rider = Translation(-2.0f, 0.25f, 2.0f);
        // The expected motion comes from the renderer's own helpers, so this checks the elapsed
        // time, direction and starting point given to them, not the shape of the path.
        ApplyRideOffset(UP, elapsed, &rider);
        ExpectMatrixNear(draws[1].world, World(0, Scaling(0.5f) * rider));
        D3DXMATRIX die = Translation(-2.0f, 0.5f, 2.0f);
        ApplyRollTransform(UP, elapsed, &die);
        ExpectMatrixNear(draws[2].world, World(0, die));
        // The carried player keeps its own facing.
        D3DXMATRIX carried = Translation(-2.0f, 0.25f, 2.0f);
        ApplyRideOffset(UP, elapsed, &carried);
        ApplyFacing(game.players[1].facing, &carried);
        ExpectMatrixNear(draws[3].world, World(4, Scaling(0.5f) * carried));
    }
    // At the start of the roll the die is where it rested.
    game.events.clear();
    Queue(ROLL, game.now + 300, 1, 1, 0, UP);
    ExpectMatrixNear(Render()[1].world, World(0, Translation(-2.0f, 0.5f, 2.0f)));
}

TEST_F(FrameTest, ASoundEventPlaysOnceUnlessTheClockStoodStill) {
    // Must come before the event is queued, because an update with time in it would remove the
    // event before it could be heard.
    game.Update(16);
    Queue(LANDED, 0, 3, 3, 0, 0);

    Render();
    EXPECT_EQ(clunks[0].plays, 1);

    game.Update(0);  // two turns in one millisecond: the event is still queued
    Render();
    EXPECT_EQ(clunks[0].plays, 1);
    EXPECT_EQ(clunks[1].plays, 1);  // the first copy is still playing

    game.Update(16);
    Render();
    // The update removed the event, so the total stays at two. Summing three copies also catches a
    // play that went to the next free one.
    EXPECT_EQ(clunks[0].plays + clunks[1].plays + clunks[2].plays, 2);
}

TEST_F(FrameTest, EachSoundEventPlaysItsOwnEffect) {
    // These live only as long as this test, and the fixture does not clear their globals, so the
    // last line must. Only EXPECT checks are used before it, as an ASSERT would return early.
    RecordingBuffer slide, zap, gameOver;
    g_pSlideBuffers[0] = &slide;
    g_pZapBuffers[0] = &zap;
    g_pGameOverBuffer = &gameOver;
    const struct {
        int kind;
        RecordingBuffer* played;
    } cases[] = {{LANDED, &clunks[0]}, {SLIDE_START, &slide}, {RISE_START, &zap}, {GAME_OVER, &gameOver}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "event kind " << c.kind);
        game.events.clear();
        Queue(c.kind, 0, 2, 2, 0, UP);

        Render();

        // Checks the silent buffers too, so an event that plays an extra effect fails.
        for (const RecordingBuffer* buffer : {&clunks[0], &slide, &zap, &gameOver}) {
            EXPECT_EQ(buffer->plays, buffer == c.played ? 1 : 0);
        }
        c.played->plays = 0;
    }
    g_pSlideBuffers[0] = g_pZapBuffers[0] = g_pGameOverBuffer = nullptr;
}

TEST_F(FrameTest, AFailedCallIsReportedAndEndsTheFrameAsItShould) {
    // With no players, dice or events, the slab is the only cube, so a failing draw call is
    // reported once.
    game.players[0].ready = game.players[1].ready = false;
    // A failure before the scene starts ends the frame at once. One in the set-up inside the scene
    // still ends the scene but presents nothing. A refused BeginScene skips the drawing and still
    // presents, and a failed draw is reported while the frame runs to its end.
    struct Case {
        const char* failing;
        const char* printed;
        size_t cubes;
        int presents;
        bool sceneEnded;
    } cases[] = {
        {"Clear", "g_pd3dDevice->Clear failed: 1234\n", 0, 0, false},
        {"SetMaterial", "g_pd3dDevice->SetMaterial failed: 1234\n", 0, 0, false},
        {"BeginScene", "", 0, 1, false},
        {"SetTexture", "g_pd3dDevice->SetTexture failed: 1234\n", 0, 0, true},
        {"SetTextureStageState", "g_pd3dDevice->SetTextureStageState failed: 1234\n", 0, 0, true},
        {"SetStreamSource", "g_pd3dDevice->SetStreamSource failed: 1234\n", 0, 0, true},
        {"SetIndices", "g_pd3dDevice->SetIndices failed: 1234\n", 0, 0, true},
        {"SetFVF", "g_pd3dDevice->SetFVF failed: 1234\n", 0, 0, true},
        {"EndScene", "", 1, 1, true},
        {"Present", "g_pd3dDevice->Present failed: 1234\n", 1, 1, true},
        {"DrawIndexedPrimitive", "DrawCube failed: 1234\n", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        device.failing = c.failing;
        device.calls.clear();
        device.presents = 0;

        testing::internal::CaptureStdout();
        const std::vector<Draw> draws = Render();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);

        EXPECT_EQ(draws.size(), c.cubes);
        EXPECT_EQ(device.presents, c.presents);
        // Looks for the attempt, so an EndScene that was itself made to fail counts as well.
        const bool sceneEnded =
            std::find(device.calls.begin(), device.calls.end(), "EndScene") != device.calls.end();
        EXPECT_EQ(sceneEnded, c.sceneEnded);
    }
}

}  // namespace
