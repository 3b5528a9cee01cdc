// One frame: the slab, the resting dice, the players at rest, then everything
// in motion drawn from its pending event. Sound events are played on the way.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/globals.h"
#include "audio/audio.h"
#include "game/constants.h"
#include "render/player_colors.h"
#include "render/render.h"

void (*g_pfnDrawOverlay)();

namespace {

constexpr unsigned kBeamMs = 100;
constexpr float kPlayerScale = 0.5f;

void ReportFailure(const char* call) {
    printf("g_pd3dDevice->%s failed: %i\n", call, (int)GetLastError());
}

// Diffuse and ambient always change together and hold equal values.
void SetColour(D3DMATERIAL9* mtrl, float r, float g, float b, float a) {
    mtrl->Diffuse = {r, g, b, a};
    mtrl->Ambient = mtrl->Diffuse;
}

// A colour's channels as the material's, 0 to 1.
void SetColour(D3DMATERIAL9* mtrl, D3DCOLOR color) {
    const auto channel = [color](int shift) { return static_cast<float>(color >> shift & 0xFF) / 255.0f; };
    SetColour(mtrl, channel(16), channel(8), channel(0), channel(24));
}

void SetAlpha(D3DMATERIAL9* mtrl, float a) {
    mtrl->Diffuse.a = a;
    mtrl->Ambient.a = a;
}

// Centre height of a player figure standing on a cell in this state.
float StanceHeight(const Cell& cell, bool smashed) {
    if (smashed) return 0.25f;
    switch (cell.state) {
        case OCCUPIED:
            return 1.25f;
        case SINKING:
        case RISING:
            return cell.height + 0.25f;
        default:
            // On the ground; also while a die is being pushed or rolled into the
            // player's cell, until it lands and smashes them.
            return 0.25f;
    }
}

D3DXMATRIX ScaledAt(float sx, float sy, float sz, float x, float y, float z) {
    const D3DXVECTOR3 scaling(sx, sy, sz);
    const D3DXVECTOR3 translation(x, y, z);
    D3DXMATRIX m;
    D3DXMatrixTransformation(&m, nullptr, nullptr, &scaling, nullptr, nullptr, &translation);
    return m;
}

D3DXMATRIX At(float x, float y, float z) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// The texture, stage states and cube buffers every draw of the frame uses.
bool BindPipeline() {
    if (FAILED(g_pd3dDevice->SetTexture(0, g_pTexture))) {
        ReportFailure("SetTexture");
        return false;
    }
    const struct {
        D3DTEXTURESTAGESTATETYPE type;
        DWORD value;
    } stages[] = {
        {D3DTSS_COLOROP, D3DTOP_MODULATE},
        {D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
        {D3DTSS_ALPHAOP, D3DTOP_BLENDDIFFUSEALPHA},
    };
    for (const auto& stage : stages) {
        if (FAILED(g_pd3dDevice->SetTextureStageState(0, stage.type, stage.value))) {
            ReportFailure("SetTextureStageState");
            return false;
        }
    }
    if (FAILED(g_pd3dDevice->SetStreamSource(0, g_pVB, 0, sizeof(CubeVertex)))) {
        ReportFailure("SetStreamSource");
        return false;
    }
    if (FAILED(g_pd3dDevice->SetIndices(g_pIB))) {
        ReportFailure("SetIndices");
        return false;
    }
    if (g_pd3dDevice->SetFVF(D3DFVF_CUBEVERTEX) != 0) {
        ReportFailure("SetFVF");
        return false;
    }
    return true;
}

class Frame {
public:
    Frame(const Game& game, D3DMATERIAL9* mtrl) : game_(game), mtrl_(mtrl), c_((game.boardSize - 1) / 2.0f) {}

    void DrawBoard() {
        const float n = static_cast<float>(game_.boardSize);
        const D3DXMATRIX slab = ScaledAt(n, 1.0f, n, 0.0f, -0.5f, 0.0f);
        DrawCube(23, &slab);  // the six on top, stretched over the whole board

        for (int x = 0; x < game_.boardSize; ++x) {
            for (int y = 0; y < game_.boardSize; ++y) {
                const Cell& cell = game_.board[x][y];
                if (cell.state != OCCUPIED) continue;
                const D3DXMATRIX temp = At(WorldX(x), 0.5f, WorldZ(y));
                DrawCube(cell.orientation, &temp);
            }
        }
    }

    void DrawPlayersAtRest() {
        for (int p = 0; p < game_.playerCount; ++p) {
            const Player& player = game_.players[p];
            if (!player.ready) continue;
            const float y = StanceHeight(game_.board[player.x][player.y], player.smashed);
            D3DXMATRIX temp =
                ScaledAt(kPlayerScale, kPlayerScale, kPlayerScale, WorldX(player.x), y, WorldZ(player.y));
            ApplyFacing(player.facing, &temp);
            DrawCube(4 * p, &temp);
        }
    }

    void DrawEvent(const Event& e) {
        switch (e.kind) {
            case ROLL:
            case SLIDE: {
                D3DXMATRIX temp = At(WorldX(e.x), 0.5f, WorldZ(e.y));
                if (e.kind == ROLL)
                    ApplyRollTransform(e.b, Elapsed(e), &temp);
                else
                    ApplySlideOffset(e.b, Elapsed(e), &temp);
                DrawCube(game_.board[e.x][e.y].orientation, &temp);
                break;
            }
            case RISE:
                DrawRise(e);
                break;
            case SINK:
                DrawSink(e);
                break;
            case WALK:
            case CARRY_SLIDE:
            case RIDE_ROLL:
            case CARRY_ROLL:
                DrawMovingPlayer(e);
                break;
            case GAME_OVER:
                PlayEffect(EFFECT_GAME_OVER);
                break;
            case RISE_START:
                PlayEffect(EFFECT_ZAP);
                break;
            case SLIDE_START:
                PlayEffect(EFFECT_SLIDE);
                break;
            case LANDED:
                PlayEffect(EFFECT_CLUNK);
                break;
            default:
                break;
        }
    }

private:
    float WorldX(int x) const { return x - c_; }
    float WorldZ(int y) const { return c_ - y; }

    // Milliseconds since the move of this event began.
    unsigned Elapsed(const Event& e) const {
        return static_cast<unsigned>(kMoveMs) -
               (static_cast<unsigned>(e.due) - static_cast<unsigned>(game_.now));
    }

    void DrawRise(const Event& e) {
        const Cell& cell = game_.board[e.x][e.y];
        const unsigned sinceStart = static_cast<unsigned>(kRiseMs) -
                                    (static_cast<unsigned>(e.due) - static_cast<unsigned>(game_.now));
        if (sinceStart < kBeamMs) {
            const D3DXMATRIX beam = ScaledAt(0.2f, 10.0f, 0.2f, WorldX(e.x), 5.0f, WorldZ(e.y));
            DrawCube(e.a, &beam);
        }
        if (cell.height < 0.5f) {
            SetAlpha(mtrl_, 0.5f);
            g_pd3dDevice->SetMaterial(mtrl_);
        }
        const D3DXMATRIX temp = At(WorldX(e.x), cell.height - 0.5f, WorldZ(e.y));
        DrawCube(e.a, &temp);
        SetAlpha(mtrl_, 1.0f);
        g_pd3dDevice->SetMaterial(mtrl_);
    }

    // Tinted by the player credited with the sinking die.
    void DrawSink(const Event& e) {
        const Cell& cell = game_.board[e.x][e.y];
        const D3DXMATRIX temp = At(WorldX(e.x), cell.height - 0.5f, WorldZ(e.y));
        if (e.b >= 0 && e.b < static_cast<int>(g_playerColors.size()))
            SetColour(mtrl_, g_playerColors[e.b].color);
        g_pd3dDevice->SetMaterial(mtrl_);
        if (cell.height < 0.5f) {
            SetAlpha(mtrl_, 0.5f);
            g_pd3dDevice->SetMaterial(mtrl_);
        }
        DrawCube(cell.orientation, &temp);
        SetColour(mtrl_, 1.0f, 1.0f, 1.0f, 1.0f);
        g_pd3dDevice->SetMaterial(mtrl_);
    }

    // A walker faces the way it walks; a carried player keeps its own facing.
    void DrawMovingPlayer(const Event& e) {
        D3DXMATRIX temp = At(WorldX(e.x), 0.25f, WorldZ(e.y));
        if (e.kind == WALK || e.kind == CARRY_SLIDE)
            ApplyWalkOffset(e.b, Elapsed(e), e.x, e.y, &temp);
        else
            ApplyRideOffset(e.b, Elapsed(e), &temp);
        const bool carried = e.kind == CARRY_SLIDE || e.kind == CARRY_ROLL;
        ApplyFacing(carried ? game_.players[e.a].facing : e.b, &temp);
        D3DXMATRIX temp2;
        D3DXMatrixScaling(&temp2, kPlayerScale, kPlayerScale, kPlayerScale);
        temp = temp2 * temp;
        DrawCube(4 * e.a, &temp);
    }

    const Game& game_;
    D3DMATERIAL9* mtrl_;
    const float c_;
};

}  // namespace

void Render() {
    if (FAILED(g_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 255),
                                   1.0f, 0))) {
        ReportFailure("Clear");
        return;
    }

    D3DMATERIAL9 mtrl;
    memset(&mtrl, 0, sizeof(mtrl));
    SetColour(&mtrl, 1.0f, 1.0f, 1.0f, 1.0f);
    if (FAILED(g_pd3dDevice->SetMaterial(&mtrl))) {
        ReportFailure("SetMaterial");
        return;
    }

    if (SUCCEEDED(g_pd3dDevice->BeginScene())) {
        SetCameraMatrices();
        if (!BindPipeline()) {
            // Close the scene anyway: a scene left open would make every
            // later BeginScene fail and the window would never be drawn again.
            g_pd3dDevice->EndScene();
            return;
        }
        const Game& game = *g_pGame;
        Frame frame(game, &mtrl);
        frame.DrawBoard();
        frame.DrawPlayersAtRest();
        for (const Event& e : game.events)
            frame.DrawEvent(e);
        if (g_pfnDrawOverlay) g_pfnDrawOverlay();
        g_pd3dDevice->EndScene();
    }

    if (FAILED(g_pd3dDevice->Present(nullptr, nullptr, nullptr, nullptr))) ReportFailure("Present");
}
