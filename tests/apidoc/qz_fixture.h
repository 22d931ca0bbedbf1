/* A header for the api.comments test: one function without a comment. */
#ifndef QZ_FIXTURE_H
#define QZ_FIXTURE_H

/* ---- A family ---- */

/* Width and height; 0 when not valid. */
QZ_API int32_t QZ_FixtureWidth(int32_t surface);
QZ_API int32_t QZ_FixtureHeight(int32_t surface);

QZ_API int32_t QZ_FixtureUndocumented(int32_t surface, int32_t other);

#endif
