/*
 * Draws a quad as two triangles sharing the diagonal from corner 0 to corner 2, so the corners
 * must follow the outline in order.
 */
#include "engine/render/RenderDevice.h"

namespace engine {

void RenderDevice::drawQuad(TextureHandle texture, const std::array<Vec2, 4>& c,
                            const std::array<Vec2, 4>& uv, Color tint) {
    const Vertex v[6] = {{c[0], uv[0], tint}, {c[1], uv[1], tint}, {c[2], uv[2], tint},
                         {c[0], uv[0], tint}, {c[2], uv[2], tint}, {c[3], uv[3], tint}};
    drawTriangles(texture, v, 6);
}

}  // namespace engine
