// The raster library's entries by their decorated names, written apart from
// the library's own list: the loader's table and the library's exports are
// both checked against it.
#ifndef QZ_TESTS_VGFX_ENTRY_NAMES_H
#define QZ_TESTS_VGFX_ENTRY_NAMES_H

namespace qz::test {

inline constexpr const char* kRasterEntries[] = {
    "_VGFX_SetBuffer@12",
    "_VGFX_SetSrcBuffer@12",
    "_VGFX_SetSrcBlendBuffer@12",
    "_VGFX_SetBufferViewPort@16",
    "_VGFX_FastDot@16",
    "_VGFX_Point@8",
    "_VGFX_FastPoint@8",
    "_VGFX_PixelRunLength@20",
    "_VGFX_PeekPixelStrip@16",
    "_VGFX_Box@24",
    "_VGFX_ShadeBox@32",
    "_VGFX_Circle@20",
    "_VGFX_Ellipse@24",
    "_VGFX_WriteLine@24",
    "_VGFX_QuadT@80",
    "_VGFX_Draw_Shape_Span_Buffer@16",
    "_VGFX_Blit@32",
    "_VGFX_BlitFX@48",
    "_VGFX_FillRect_Fade@8",
    "_VGFX_FillRect_GreyScale@4",
    "_VGFX_FillRect_PhongMap@24",
    "_VGFX_FillRect_Light@20",
    "_VGFX_MirrorRect@12",
    "_VGFX_Dot@12",
    "_VGFX_DrawModeLine@24",
    "_VGFX_Triangle@28",
    "_VGFX_TriangleG@36",
    "_VGFX_TriangleT@48",
    "_VGFX_TriangleFX@52",
    "_VGFX_Quad@36",
    "_VGFX_QuadG@48",
    "_VGFX_QuadFX@84",
    "_VGFX_TriangleStrip@12",
    "_VGFX_TriangleStripG@8",
    "_VGFX_TriangleStripT@8",
    "_VGFX_QuadStrip@12",
    "_VGFX_QuadStripT@8",
    "_VGFX_StateChanges@0",
    "_QZ_Rnd@4",
};

}  // namespace qz::test

#endif  // QZ_TESTS_VGFX_ENTRY_NAMES_H
