// The raster entry table and loading one raster library file: every entry of
// our raster library resolves, a recording library sees the calls made
// through the table, a missing entry is a no-op, and a library that is not
// ours is released with nothing resolved.
#include "gfx/raster_loader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "gfx/raster_entries.h"
#include "tests/gfx/recording_raster/recorder_log.h"
#include "tests/vgfx/entry_names.h"

using namespace qz::gfx;
using namespace qz::test;

namespace {

int32_t ResolvedEntries() {
  int32_t count = 0;
#define QZ_COUNT_ENTRY(prefix, name, bytes) count += Raster.name != nullptr;
  QZ_RASTER_ENTRIES(QZ_COUNT_ENTRY)
#undef QZ_COUNT_ENTRY
  return count;
}

bool Loaded(const char* file) {
  void* handle = dlopen(file, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

class RasterLoaderTest : public ::testing::Test {
 protected:
  void TearDown() override { RasterUnload(); }
};

}  // namespace

TEST(RasterEntries, DecoratedNamesAndTheirElfForms) {
  struct Case {
    const char* decorated;
    const char* elf;
  };
  for (const Case c :
       {Case{"_VGFX_SetBuffer@12", "VGFX_SetBuffer"}, Case{"_QZ_Rnd@4", "QZ_Rnd"},
        Case{"_VGFX_Draw_Shape_Span_Buffer@16", "VGFX_Draw_Shape_Span_Buffer"}, Case{"VGFX_Plain", "VGFX_Plain"}}) {
    EXPECT_EQ(ElfEntryName(c.decorated), c.elf);
  }
  const std::set<std::string_view> names(kRasterEntryNames, kRasterEntryNames + kRasterEntryCount);
  EXPECT_EQ(kRasterEntryCount, 39);
  EXPECT_EQ(names.size(), 39u);
  for (const char* name : qz::test::kRasterEntries) {
    EXPECT_EQ(names.count(name), 1u) << name;
  }
}

TEST_F(RasterLoaderTest, OurRasterLibraryProvidesEveryEntry) {
  ASSERT_EQ(RasterLoadFrom(QZ_TEST_VGFX_LIB), 1);
  EXPECT_EQ(ResolvedEntries(), kRasterEntryCount);
  EXPECT_EQ(RasterCall(Raster.Rnd, 1), 0);  // the only value of a range of one
  RasterUnload();
  EXPECT_EQ(ResolvedEntries(), 0);
}

TEST_F(RasterLoaderTest, CallsReachTheRecorderAndMissingEntriesDoNothing) {
  ASSERT_EQ(RasterLoadFrom(QZ_TEST_RECORDER_LIB), 1);
  EXPECT_EQ(ResolvedEntries(), 3);
  void* recorder = dlopen(QZ_TEST_RECORDER_LIB, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(recorder, nullptr);
  const RecorderLog* log = reinterpret_cast<RecorderLogFn>(dlsym(recorder, "Recorder_Log"))();
  dlclose(recorder);

  EXPECT_EQ(RasterCall(Raster.Box, 1, 2, 30, 40, 0xFF00FF, 2), 1);
  EXPECT_STREQ(log->lastEntry, "VGFX_Box");
  EXPECT_EQ(log->args[2], 30);
  EXPECT_EQ(log->args[4], 0xFF00FF);
  int32_t pixels[4];
  RasterCall(Raster.SetBuffer, static_cast<void*>(pixels), 16, 4);
  EXPECT_STREQ(log->lastEntry, "VGFX_SetBuffer");
  EXPECT_EQ(log->args[0], reinterpret_cast<intptr_t>(pixels));
  EXPECT_EQ(RasterCall(Raster.Rnd, 10), 9);
  EXPECT_EQ(log->calls, 3);

  // Entries the library lacks stay null: calling them does nothing.
  EXPECT_EQ(Raster.Circle, nullptr);
  EXPECT_EQ(RasterCall(Raster.Circle, 5, 5, 3, 0, 0), 0);
  RasterCall(Raster.SetSrcBuffer, static_cast<void*>(pixels), 16, 4);
  const int32_t strip[6] = {};
  EXPECT_EQ(RasterCall(Raster.TriangleStrip, strip, 3, 0), 0);
  EXPECT_EQ(log->calls, 3);

  RasterUnload();
  EXPECT_EQ(ResolvedEntries(), 0);
  EXPECT_FALSE(Loaded(QZ_TEST_RECORDER_LIB));
  EXPECT_EQ(RasterCall(Raster.Box, 1, 2, 3, 4, 5, 6), 0);
}

TEST_F(RasterLoaderTest, ALibraryExportingInitLibIsNotOurs) {
  EXPECT_EQ(RasterLoadFrom(QZ_TEST_FOREIGN_LIB), 0);
  EXPECT_EQ(ResolvedEntries(), 0);
  EXPECT_FALSE(Loaded(QZ_TEST_FOREIGN_LIB));
}

TEST_F(RasterLoaderTest, AMissingFileLoadsNothing) {
  ASSERT_EQ(RasterLoadFrom(QZ_TEST_RECORDER_LIB), 1);
  // A failed load also drops the library loaded before.
  EXPECT_EQ(RasterLoadFrom("/nonexistent/libQZ_VGFX.so"), 0);
  EXPECT_EQ(RasterLoadFrom(nullptr), 0);
  EXPECT_EQ(ResolvedEntries(), 0);
  EXPECT_FALSE(Loaded(QZ_TEST_RECORDER_LIB));
}
