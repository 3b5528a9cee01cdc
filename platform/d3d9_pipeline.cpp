/*
 * Turns Direct3D 9 state calls and indexed triangle draws into OpenGL calls. A setter checks its
 * value, records it in the device's fields and either changes GL at once or raises colorChanged,
 * transformChanged or streamChanged for the next draw. DrawIndexedPrimitive checks the buffer
 * ranges, binds the stream again if needed, has UpdateUniforms send what changed, and draws.
 * Several setters skip GL when the value equals the record, so code that changes GL elsewhere must
 * restore what the fields describe or raise the matching flag.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/d3d9_internal.h"

namespace {

constexpr DWORD kFvfXyzTex1 = D3DFVF_XYZ | D3DFVF_TEX1;
// Three floats of position and two of texture coordinates, 20 bytes; a stride may be larger.
constexpr UINT kVertexSize = 5 * sizeof(float);

HRESULT NotImplemented(const char* call, DWORD what, DWORD value) {
    char text[96];
    std::snprintf(text, sizeof text, "%s(%lu, %lu) is not implemented", call,
                  static_cast<unsigned long>(what), static_cast<unsigned long>(value));
    return D3D9FailWithLog(D3DERR_INVALIDCALL, ERROR_NOT_SUPPORTED, text);
}

HRESULT InvalidCall() {
    return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
}

float Saturate(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// Row vectors make a act first. With a moving x by 2 and b scaling x by 3, out.m[3][0] is 2 x 3 =
// 6. The sums build up in out, so it has to start at zero.
D3DMATRIX Product(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX out = {};
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) {
            for (int j = 0; j < 4; ++j) {
                out.m[i][j] += a.m[i][k] * b.m[k][j];
            }
        }
    }
    return out;
}

}  // namespace

// Leaves *factor alone when it returns false, so a caller that ignores the result must give factor
// a value first.
bool BlendFactor(DWORD blend, GLenum* factor) {
    switch (blend) {
        case D3DBLEND_ZERO:
            *factor = GL_ZERO;
            return true;
        case D3DBLEND_ONE:
            *factor = GL_ONE;
            return true;
        case D3DBLEND_SRCALPHA:
            *factor = GL_SRC_ALPHA;
            return true;
        case D3DBLEND_INVSRCALPHA:
            *factor = GL_ONE_MINUS_SRC_ALPHA;
            return true;
        default:
            return false;
    }
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
    switch (State) {
        case D3DRS_CULLMODE:
            if (Value != D3DCULL_NONE && Value != D3DCULL_CW && Value != D3DCULL_CCW) {
                return NotImplemented("SetRenderState", State, Value);
            }
            if (Value != cullMode) {
                if (Value == D3DCULL_NONE) {
                    glDisable(GL_CULL_FACE);
                } else {
                    if (cullMode == D3DCULL_NONE) {
                        glEnable(GL_CULL_FACE);
                    }
                    // Front faces are clockwise, as in Direct3D.
                    glCullFace(Value == D3DCULL_CCW ? GL_BACK : GL_FRONT);
                }
                cullMode = Value;
            }
            return D3D_OK;
        case D3DRS_AMBIENT:
            // Or-ing keeps a flag that an earlier change raised: setting the same ambient twice
            // before a draw must not lower it.
            colorChanged = colorChanged || Value != ambient;
            ambient = Value;
            return D3D_OK;
        case D3DRS_ALPHABLENDENABLE:
            if (Value != TRUE && Value != FALSE) {
                return NotImplemented("SetRenderState", State, Value);
            }
            if (Value != alphaBlendEnable) {
                Value ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
                alphaBlendEnable = Value;
            }
            return D3D_OK;
        case D3DRS_SRCBLEND:
        case D3DRS_DESTBLEND: {
            GLenum factor;
            if (!BlendFactor(Value, &factor)) {
                return NotImplemented("SetRenderState", State, Value);
            }
            DWORD& current = State == D3DRS_SRCBLEND ? srcBlend : destBlend;
            if (Value != current) {
                current = Value;
                // GL takes both factors in one call, so the pair is rebuilt from the records,
                // whichever of the two changed. The initial values serve if a record holds a
                // factor BlendFactor does not map.
                GLenum src = GL_ONE, dest = GL_ZERO;
                BlendFactor(srcBlend, &src);
                BlendFactor(destBlend, &dest);
                glBlendFunc(src, dest);
            }
            return D3D_OK;
        }
        case D3DRS_ZENABLE:
            if (Value != D3DZB_TRUE && Value != D3DZB_FALSE) {
                return NotImplemented("SetRenderState", State, Value);
            }
            if (Value != zEnable) {
                Value ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
                zEnable = Value;
            }
            return D3D_OK;
    }
    return NotImplemented("SetRenderState", State, Value);
}

HRESULT Device::SetLight(DWORD Index, const D3DLIGHT9* pLight) {
    if (Index >= kLights || !pLight) {
        return InvalidCall();
    }
    if (pLight->Type != D3DLIGHT_DIRECTIONAL) {
        return NotImplemented("SetLight", Index, pLight->Type);
    }
    const D3DVECTOR& d = pLight->Direction;
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) {
        return InvalidCall();
    }
    lights[Index].light = *pLight;
    colorChanged = colorChanged || lights[Index].enabled;
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD Index, BOOL Enable) {
    if (Index >= kLights) {
        return InvalidCall();
    }
    // Type doubles as the mark of a light that was set, since SetLight stores directional ones
    // only.
    Light& slot = lights[Index];
    // Enabling a light that was never set makes Direct3D's default light: white
    // and directional, with no ambient part.
    if (slot.light.Type != D3DLIGHT_DIRECTIONAL) {
        slot.light = D3DLIGHT9{};
        slot.light.Type = D3DLIGHT_DIRECTIONAL;
        slot.light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        slot.light.Direction = {0.0f, 0.0f, 1.0f};
    }
    // Compared before the slot is overwritten, and as truth values, so that an Enable of 2 counts
    // the same as TRUE.
    colorChanged = colorChanged || slot.enabled != (Enable != FALSE);
    slot.enabled = Enable != FALSE;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* pMaterial) {
    if (!pMaterial) {
        return InvalidCall();
    }
    material = *pMaterial;
    colorChanged = true;
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) {
    if (Stage != 0) {
        return NotImplemented("SetTexture", Stage, 0);
    }
    // Every texture comes from this layer.
    Texture* next = static_cast<Texture*>(static_cast<IDirect3DTexture9*>(pTexture));
    if (next != texture) {
        // Null unbinds. No reference is taken, and DrawScreenQuads reads texture->name later, so
        // the texture has to stay alive while it is set.
        glBindTexture(GL_TEXTURE_2D, next ? next->name : 0);
        texture = next;
    }
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) {
    bool supported = false;
    if (Stage == 0) {
        switch (Type) {
            case D3DTSS_COLOROP:
                supported = Value == D3DTOP_MODULATE;
                break;
            case D3DTSS_COLORARG1:
                supported = Value == D3DTA_TEXTURE;
                break;
            // At stage 0 the current colour is the diffuse one.
            case D3DTSS_COLORARG2:
                supported = Value == D3DTA_DIFFUSE || Value == D3DTA_CURRENT;
                break;
            case D3DTSS_ALPHAOP:
                supported = Value == D3DTOP_SELECTARG1 || Value == D3DTOP_BLENDDIFFUSEALPHA;
                if (supported) {
                    // The one stage state that is kept, because UpdateUniforms works it into the
                    // alpha it sends; the others are only checked.
                    colorChanged = colorChanged || Value != alphaOp;
                    alphaOp = Value;
                }
                break;
        }
    }
    if (!supported) {
        return NotImplemented("SetTextureStageState", Type, Value);
    }
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                UINT Stride) {
    if (StreamNumber != 0) {
        return NotImplemented("SetStreamSource", StreamNumber, Stride);
    }
    stream = static_cast<VertexBuffer*>(pStreamData);
    streamOffset = OffsetInBytes;
    streamStride = Stride;
    // Binding waits for the draw, because the attribute offsets may depend on its BaseVertexIndex.
    // A null stream is accepted here and refused there.
    streamChanged = true;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* pIndexData) {
    // The device's own vertex array has to be bound here, or the index buffer would attach to
    // another one.
    IndexBuffer* next = static_cast<IndexBuffer*>(pIndexData);
    if (next != indices) {
        // Part of the vertex array's state.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, next ? next->name : 0);
        indices = next;
    }
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD FVF) {
    if (FVF != kFvfXyzTex1) {
        return NotImplemented("SetFVF", FVF, 0);
    }
    fvf = FVF;
    return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
    if (!pMatrix) {
        return InvalidCall();
    }
    switch (State) {
        case D3DTS_WORLD:
            world = *pMatrix;
            break;
        case D3DTS_VIEW:
            view = *pMatrix;
            break;
        case D3DTS_PROJECTION:
            projection = *pMatrix;
            break;
        default:
            return NotImplemented("SetTransform", State, 0);
    }
    transformChanged = true;
    return D3D_OK;
}

// Direct3D lighting of a vertex with no normal: the diffuse and specular terms
// vanish, leaving emissive + ambient, each channel clamped; the vertex alpha a
// is the material's diffuse alpha. With the texel's alpha of 1, SELECTARG1
// gives 1 and BLENDDIFFUSEALPHA 1 x a + a x (1 - a).
void Device::UpdateUniforms() {
    // glUniform calls reach the program in use, so the device's program has to be current whenever
    // this runs.
    if (transformChanged) {
        D3DMATRIX wvp = Product(Product(world, view), projection);
        // GL reads the rows as columns, so its M * v is Direct3D's v * M.
        glUniformMatrix4fv(wvpLocation, 1, GL_FALSE, &wvp.m[0][0]);
        transformChanged = false;
    }
    if (colorChanged) {
        // Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0x00804020 gives about 0.50,
        // 0.25 and 0.13.
        float light[3] = {(ambient >> 16 & 0xff) / 255.0f, (ambient >> 8 & 0xff) / 255.0f,
                          (ambient & 0xff) / 255.0f};
        for (const Light& slot : lights) {
            if (slot.enabled) {
                // The sum may pass 1 and is clamped only after the material: 0.7 + 0.5 with a
                // material of 0.5 gives 0.6, where clamping first would give 0.5.
                light[0] += slot.light.Ambient.r;
                light[1] += slot.light.Ambient.g;
                light[2] += slot.light.Ambient.b;
            }
        }
        const D3DCOLORVALUE& ma = material.Ambient;
        const D3DCOLORVALUE& me = material.Emissive;
        // Clamped first because the formula below bends back above 1: a = 0.5 gives 0.75 and a = 1
        // gives 1, but 1.5 would give 0.75 again.
        const float a = Saturate(material.Diffuse.a);
        const float alpha = alphaOp == D3DTOP_BLENDDIFFUSEALPHA ? a + a * (1.0f - a) : 1.0f;
        glUniform4f(diffuseLocation, Saturate(me.r + ma.r * light[0]), Saturate(me.g + ma.g * light[1]),
                    Saturate(me.b + ma.b * light[2]), alpha);
        colorChanged = false;
    }
}

// MinVertexIndex and NumVertices are only a hint in Direct3D; the indices
// themselves are checked instead.
HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE Type, int BaseVertexIndex, UINT, UINT, UINT startIndex,
                                     UINT primCount) {
    if (Type != D3DPT_TRIANGLELIST) {
        return NotImplemented("DrawIndexedPrimitive", Type, primCount);
    }
    // GL takes a stride of 0 as tightly packed, so it is refused with the other short ones.
    // Refusing a primCount of 0 leaves the scan below at least three indices.
    if (!inScene || !indices || !stream || fvf != kFvfXyzTex1 || !texture || primCount == 0 ||
        streamStride < kVertexSize) {
        return InvalidCall();
    }
    // GL must not read past either buffer: the indices must lie inside the
    // index buffer and the vertices they name inside the stream.
    size_t first = startIndex, count = 3 * static_cast<size_t>(primCount);
    // data.size() counts bytes: startIndex 6 and two triangles need indices 6 to 11, so (6 + 6) x
    // 2 = 24 bytes.
    if ((first + count) * sizeof(uint16_t) > indices->data.size()) {
        return InvalidCall();
    }
    uint16_t lowest = UINT16_MAX, highest = 0;
    for (size_t k = first; k < first + count; ++k) {
        uint16_t index;
        std::memcpy(&index, &indices->data[k * sizeof index], sizeof index);
        lowest = std::min(lowest, index);
        highest = std::max(highest, index);
    }
    int64_t firstVertex = static_cast<int64_t>(BaseVertexIndex) + lowest;
    // One past the last byte read. The last vertex counts 20 bytes and not a whole stride: base
    // 10, highest 3 and stride 24 at offset 0 end at 13 x 24 + 20 = 332. 64 bits keep a negative
    // base from wrapping.
    int64_t end =
        streamOffset + (static_cast<int64_t>(BaseVertexIndex) + highest) * streamStride + kVertexSize;
    if (firstVertex < 0 || end > static_cast<int64_t>(stream->data.size())) {
        return InvalidCall();
    }
    // The base goes either into the draw call or into the attribute offsets; attributeBase and the
    // last argument of DrawIndexedTriangles add up to BaseVertexIndex both ways. The first way
    // needs no new binding when only the base changes.
    const int attributeBase = kDrawsFromBaseVertex ? 0 : BaseVertexIndex;
    // A buffer offset cannot be negative: offset 0, base -2 and stride 20 give -40, even when the
    // indices start at 2.
    if (streamOffset + static_cast<int64_t>(attributeBase) * streamStride < 0) {
        return D3D9FailWithLog(D3DERR_INVALIDCALL, ERROR_NOT_SUPPORTED,
                               std::string("a base vertex before the stream's start on ") + kGlName);
    }
    if (streamChanged || attributeBase != streamBase) {
        BindStream(attributeBase);
    }
    UpdateUniforms();
    DrawIndexedTriangles(static_cast<GLsizei>(3 * primCount),
                         static_cast<GLsizeiptr>(startIndex) * static_cast<GLsizeiptr>(sizeof(uint16_t)),
                         BaseVertexIndex - attributeBase);
    return D3D_OK;
}

// Position and texture coordinates of the stream, starting at its vertex
// baseVertex.
void Device::BindStream(int baseVertex) {
    // A negative base wraps in the unsigned arithmetic and comes out right once added, as the draw
    // has checked that the sum is not negative: 100 + -2 x 20 = 60.
    const uintptr_t first = streamOffset + static_cast<uintptr_t>(baseVertex) * streamStride;
    glBindBuffer(GL_ARRAY_BUFFER, stream->name);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, streamStride, reinterpret_cast<const void*>(first));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, streamStride,
                          reinterpret_cast<const void*>(first + 3 * sizeof(float)));
    streamBase = baseVertex;
    streamChanged = false;
}
