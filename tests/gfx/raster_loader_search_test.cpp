// The raster library as libQZ_VM.so finds it at start-up: a copy of the VM
// library is loaded from a folder of its own, with or without a raster
// library beside it. The copy's search path is removed where a test needs the
// raster library to be absent, so the build's own raster library is not found.
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#include "qz_memory.h"

#include "tests/gfx/recording_raster/recorder_log.h"
#include "tests/sanitizer.h"

using namespace qz::test;

namespace fs = std::filesystem;

namespace {

// Turns the RUNPATH and RPATH entries of an ELF image's dynamic section into
// DT_DEBUG entries, which the loader ignores in a library.
template <typename Ehdr, typename Phdr, typename Dyn>
void DropSearchPath(std::string& image) {
  Ehdr header;
  std::memcpy(&header, image.data(), sizeof header);
  for (size_t k = 0; k < header.e_phnum; ++k) {
    Phdr segment;
    std::memcpy(&segment, image.data() + header.e_phoff + k * header.e_phentsize, sizeof segment);
    if (segment.p_type != PT_DYNAMIC) continue;
    for (size_t at = segment.p_offset; at + sizeof(Dyn) <= segment.p_offset + segment.p_filesz; at += sizeof(Dyn)) {
      Dyn entry;
      std::memcpy(&entry, image.data() + at, sizeof entry);
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag == DT_RUNPATH || entry.d_tag == DT_RPATH) {
        entry.d_tag = DT_DEBUG;
        std::memcpy(image.data() + at, &entry, sizeof entry);
      }
    }
  }
}

struct VmLibrary {
  void* handle;
  int32_t (*open)(int32_t);
  void (*close)();
  int32_t (*alloc)(int32_t);
  void (*pokeInt)(int32_t, int32_t, int32_t);
  int32_t (*peekInt)(int32_t, int32_t);
  void (*freeAll)();
};

template <typename F>
void Bind(void* handle, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(handle, name));
  ASSERT_NE(function, nullptr) << name;
}

class VmLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copy needs the platform library; loaded here, it is found by name.
    platform_ = dlopen(QZ_TEST_PLATFORM_LIB, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(platform_, nullptr) << dlerror();
    folder_ = fs::temp_directory_path() / ("qz-memory-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }

  void TearDown() override {
    if (vm_.handle) dlclose(vm_.handle);
    dlclose(platform_);
    fs::remove_all(folder_);
  }

  // Copies libQZ_VM.so into the folder, without its search path unless asked.
  void PlaceVm(bool keepSearchPath) {
    std::ifstream in(QZ_TEST_VM_LIB, std::ios::binary);
    std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(image.size(), sizeof(Elf32_Ehdr));
    if (!keepSearchPath) {
      if (image[EI_CLASS] == ELFCLASS64) {
        DropSearchPath<Elf64_Ehdr, Elf64_Phdr, Elf64_Dyn>(image);
      } else {
        DropSearchPath<Elf32_Ehdr, Elf32_Phdr, Elf32_Dyn>(image);
      }
    }
    std::ofstream(folder_ / "libQZ_VM.so", std::ios::binary) << image;
  }

  void PlaceRaster(const char* library) { fs::copy_file(library, RasterPath()); }

  std::string RasterPath() const { return folder_ / "libQZ_VGFX.so"; }

  // Loads the copy and binds the functions the tests call.
  void LoadVm() {
    vm_.handle = dlopen((folder_ / "libQZ_VM.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(vm_.handle, nullptr) << dlerror();
    Bind(vm_.handle, "VM_OpenMemoryManager", vm_.open);
    Bind(vm_.handle, "VM_CloseMemoryManager", vm_.close);
    Bind(vm_.handle, "VM_Alloc", vm_.alloc);
    Bind(vm_.handle, "VM_PokeInt", vm_.pokeInt);
    Bind(vm_.handle, "VM_PeekInt", vm_.peekInt);
    Bind(vm_.handle, "VM_FreeALLBanks", vm_.freeAll);
  }

  void ExpectBanksWork() {
    const int32_t bank = vm_.alloc(8);
    EXPECT_EQ(bank, 1);
    vm_.pokeInt(bank, 4, 1234);
    EXPECT_EQ(vm_.peekInt(bank, 4), 1234);
    vm_.freeAll();
  }

  bool RasterLoaded() const {
    void* handle = dlopen(RasterPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
  }

  void* platform_ = nullptr;
  fs::path folder_;
  VmLibrary vm_{};
};

}  // namespace

TEST_F(VmLibraryTest, RasterLibraryBesideTheVmLibraryIsLoaded) {
  PlaceVm(false);
  PlaceRaster(QZ_TEST_RECORDER_LIB);
  LoadVm();
  EXPECT_EQ(vm_.open(10), 1);
  EXPECT_TRUE(RasterLoaded());
  void* recorder = dlopen(RasterPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(reinterpret_cast<RecorderLogFn>(dlsym(recorder, "Recorder_Log"))()->calls, 0);
  dlclose(recorder);
  ExpectBanksWork();
  // A second start-up loads it again; shut-down releases it.
  EXPECT_EQ(vm_.open(10), 1);
  vm_.close();
  EXPECT_FALSE(RasterLoaded());
}

TEST_F(VmLibraryTest, NoRasterLibraryAnywhere) {
  PlaceVm(false);
  LoadVm();
  EXPECT_EQ(vm_.open(10), 0);
  ExpectBanksWork();
  vm_.close();
}

TEST_F(VmLibraryTest, OtherwiseTheLoaderSearchPathIsUsed) {
#ifdef QZ_UNDER_ASAN
  GTEST_SKIP() << "the sanitizer's dlopen hides the calling library's search path";
#endif

  PlaceVm(true);  // its search path names the build's library folder
  LoadVm();
  EXPECT_EQ(vm_.open(10), 1);
  ExpectBanksWork();
  vm_.close();
}

TEST_F(VmLibraryTest, ALibraryThatIsNotOursStopsTheLoading) {
  PlaceVm(true);  // our raster library on the search path is not tried
  PlaceRaster(QZ_TEST_FOREIGN_LIB);
  LoadVm();
  EXPECT_EQ(vm_.open(10), 0);
  EXPECT_FALSE(RasterLoaded());
  ExpectBanksWork();
  vm_.close();
}
